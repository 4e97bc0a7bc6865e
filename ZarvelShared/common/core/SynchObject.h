#pragma once

#include "ZarvelExport.h"

// Base of the system's synchronisation objects: platform resources are
// made by Allocate and dropped by Deallocate, so that an object can be
// embedded before it is usable.
class ZARVEL_EXPORT SynchObject {
public:
    virtual ~SynchObject() = default;
    // 0, or the failure's code.
    [[nodiscard]] virtual int Allocate() = 0;
    virtual void Deallocate() = 0;
    // True when a unit was taken within timeout milliseconds.
    [[nodiscard]] virtual bool Lock(unsigned timeout) = 0;
    virtual void Unlock(unsigned count) = 0;
};
