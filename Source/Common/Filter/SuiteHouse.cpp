/*
 * Defines the shared host-call pointers, both null until set elsewhere.
 */
#include "SuiteHouse.h"

FilterRecord* SuiteHouse::m_pFilterRecord = nullptr;
SPPluginRef SuiteHouse::m_plugInRef = nullptr;
