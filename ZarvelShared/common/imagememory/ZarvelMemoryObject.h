#pragma once

#include "ZarvelExport.h"

// Contiguous rows of pixels that a tile can show without owning them. The
// tile holds one counted reference and asks for the base address while it
// reads or writes, giving it back afterwards. Nothing in the system makes
// one yet; the interface is what a tile needs of such an object.
class ZARVEL_EXPORT ZarvelMemoryObject {
public:
    ZarvelMemoryObject() = default;
    ZarvelMemoryObject(const ZarvelMemoryObject&) = delete;
    ZarvelMemoryObject& operator=(const ZarvelMemoryObject&) = delete;

    void retain() { ++m_refCount; }
    // Drops a reference; the object deletes itself at zero.
    void release();
    int refCount() const { return m_refCount; }

    // The base of the contiguous rows, or null when they cannot be had.
    virtual unsigned char* lockBase() = 0;
    // Gives back an address obtained from lockBase.
    virtual void unlockBase() = 0;

protected:
    // Objects are made with one reference, held by their maker.
    virtual ~ZarvelMemoryObject() = default;

private:
    int m_refCount = 1;
};
