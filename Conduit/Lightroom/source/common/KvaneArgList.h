#pragma once

#include <string>

// The bridge's command line once checked: one verb and its arguments, held
// for the run by a single process-wide instance.
class KvaneArgList {
public:
    // Created on first call; never null.
    static KvaneArgList& SharedInstance();
    // Deletes the instance; the next SharedInstance makes a fresh one.
    static void Destroy();
    // Whether an instance exists.
    static bool Exists();

    void FactoryDefaults();

    void SetSessionID(const char* text) { m_sessionID = text; }
    void SetMessage(const char* text) { m_message = text; }
    void SetImagePath(const char* text) { m_imagePath = text; }
    void SetPresetPath(const char* text) { m_presetPath = text; }
    void SetSmartObjectImagePath(const char* text) { m_smartObjectImagePath = text; }
    void SetXMLOutputPath(const char* text) { m_xmlOutputPath = text; }

    const char* SessionID() const { return m_sessionID.c_str(); }
    const char* GetMessage() const { return m_message.c_str(); }
    const char* ImagePath() const { return m_imagePath.c_str(); }
    const char* PresetPath() const { return m_presetPath.c_str(); }
    const char* SmartObjectImagePath() const { return m_smartObjectImagePath.c_str(); }
    const char* XMLOutputPath() const { return m_xmlOutputPath.c_str(); }

    // Writes every field to the event log between two marker lines.
    void DebugDump() const;

    bool m_showUI = false;
    bool m_editAsSmartObject = false; // never set from the command line

private:
    KvaneArgList() { FactoryDefaults(); }

    std::string m_sessionID;
    std::string m_message;
    std::string m_imagePath;
    std::string m_presetPath;
    std::string m_smartObjectImagePath;
    std::string m_xmlOutputPath;
};
