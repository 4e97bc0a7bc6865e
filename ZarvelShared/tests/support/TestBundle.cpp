/*
 * Loads the test module on demand and sets the process's language variables for look-ups.
 */
#include "support/TestBundle.h"

#include <dlfcn.h>

#include <cstdlib>

std::string TestBundlePath() { return KV_TEST_BUNDLE_PATH; }

const void* LoadTestBundle()
{
    // The static runs its initialiser once, so a failed load is remembered too: later calls return
    // null without trying again.
    static const void* anchor = [] () -> const void* {
        const std::string module = TestBundlePath() + "/Contents/Linux/TestBundle";
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return nullptr;
        using AnchorFunction = const void* (*)();
        auto function = reinterpret_cast<AnchorFunction>(dlsym(handle, "TestBundleAnchor"));
        return function != nullptr ? function() : nullptr;
    }();
    return anchor;
}

bool UseTestBundleInEnglish()
{
    unsetenv("LANGUAGE");
    setenv("LANG", "C.UTF-8", 1);
    return LoadTestBundle() != nullptr;
}
