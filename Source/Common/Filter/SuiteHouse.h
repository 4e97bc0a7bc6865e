#pragma once

#include "ZarvelPluginInterface.h"

// The current host call of the filter, published by its entry at the start
// of every call for the models, controllers, views and the launch code.
// The record pointer stays after the call; readers use it only while a call
// runs.
class SuiteHouse {
public:
    static FilterRecord* m_pFilterRecord;
    static SPPluginRef m_plugInRef;
};
