#pragma once

#include <string>

#include "PSEntryPoint.h"
#include "ZarvelPluginInterface.h"

// One loaded plug-in bundle: <Name>.plugin/Contents/{Info.plist,
// Linux/<exe>, Resources/PiPL/<id>.bin}. The module is opened by its
// absolute path with local binding; every property-list file of the
// bundle, in ascending id order, may declare one entry. A bundle that
// cannot be opened is logged and simply has no entries.
class PSPlugin {
public:
    // Folder of the property lists inside Resources, one file a resource.
    static constexpr const char* kPiPLFolder = "PiPL";

    PSPlugin() = default;
    explicit PSPlugin(const char* bundlePath);
    ~PSPlugin();
    PSPlugin(const PSPlugin&) = delete;
    PSPlugin& operator=(const PSPlugin&) = delete;

    void Load(const char* bundlePath);
    bool IsLoaded() const { return m_module != nullptr; }
    const std::string& BundlePath() const { return m_bundlePath; }

    const PSEntryPoint* GetEntryPoint(uint32_t kind) const;
    const PSEntryPoint* GetEntryPoint(const char* name) const;

    // The address of a function of the module, or none.
    void* FunctionAddress(const std::string& symbol) const;

    // The bundle's place as the plug-ins suite hands it out: its absolute
    // path, NUL-terminated; all zero when the path does not fit.
    const SPPlatformFileSpecification& FileSpecification() const { return m_fileSpec; }

    // A filter entry: the result is left as it was when the entry has no
    // address. An automation entry: 1 without a call when it has none.
    static void CallFilterPlugin(const PSEntryPoint& entry, int16_t selector, FilterRecord* record, intptr_t* data,
                                 int16_t* result);
    static SPErr CallAutomationPlugin(const PSEntryPoint& entry, const char* caller, const char* selector,
                                      void* message);
    static void* GetEntryPointAddress(const PSEntryPoint& entry);

    // The plug-ins and access suites of the loaded bundles.
    static const SPPluginsSuite& PluginsSuite();
    static const SPAccessSuite& AccessSuite();

private:
    void Unload();

    void* m_module = nullptr;  // from dlopen
    std::string m_bundlePath;
    SPPlatformFileSpecification m_fileSpec{};
};
