/*
 * Keeps the bridge's command line in one object for the whole process, owned by a pointer private
 * to this code. ParseKvaneCommandLine fills it through the setters, and KvaneBridgeMain destroys
 * it when the run ends. The getters hand out pointers into the object's own strings, so a pointer
 * holds only until that field is set again or the object is destroyed.
 */
#include "KvaneArgList.h"

#include <memory>

#include "ZarvelErrors.h"

namespace {

std::unique_ptr<KvaneArgList> sArgList;

const char* FlagText(bool on)
{
    return on ? "TRUE" : "FALSE";
}

} // namespace

KvaneArgList& KvaneArgList::SharedInstance()
{
    // Plain new is used because the constructor is private and out of reach of std::make_unique.
    if (!sArgList)
        sArgList.reset(new KvaneArgList());
    return *sArgList;
}

// References obtained from SharedInstance dangle after this; with no instance it does nothing.
void KvaneArgList::Destroy()
{
    sArgList.reset();
}

bool KvaneArgList::Exists()
{
    return sArgList != nullptr;
}

void KvaneArgList::FactoryDefaults()
{
    m_showUI = false;
    m_editAsSmartObject = false;
    m_sessionID.clear();
    m_message.clear();
    m_imagePath.clear();
    m_presetPath.clear();
    m_smartObjectImagePath.clear();
    m_xmlOutputPath.clear();
}

void KvaneArgList::DebugDump() const
{
    constexpr const char* kPrefix = "KvaneArgList::DebugDump> ";
    ZarvelErrors::LogEntry("%s---- begin ----\n", kPrefix);
    ZarvelErrors::LogEntry("%sSessionID = %s\n", kPrefix, SessionID());
    ZarvelErrors::LogEntry("%sMessage = %s\n", kPrefix, GetMessage());
    ZarvelErrors::LogEntry("%sImagePath = %s\n", kPrefix, ImagePath());
    ZarvelErrors::LogEntry("%sPresetPath = %s\n", kPrefix, PresetPath());
    ZarvelErrors::LogEntry("%sSmartObjectImagePath = %s\n", kPrefix, SmartObjectImagePath());
    ZarvelErrors::LogEntry("%sXMLOutputPath = %s\n", kPrefix, XMLOutputPath());
    ZarvelErrors::LogEntry("%sShowUI = %s\n", kPrefix, FlagText(m_showUI));
    ZarvelErrors::LogEntry("%sEditAsSmartObject = %s\n", kPrefix, FlagText(m_editAsSmartObject));
    ZarvelErrors::LogEntry("%s---- end ----\n", kPrefix);
}
