#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ActionDescriptor.h"
#include "DescriptorText.h"
#include "HostDocumentModel.h"
#include "ZarvelPluginInterface.h"

// A host for the tests of the action functions. It becomes their basic
// suite while it lives and hands out the emulated host's descriptor,
// reference, ZString and handle suites and inter-plug-in registry, with
// control and UI-hooks suites of its own,
// which records every string-identifier look-up, get and play as a line
// of text and answers from a scripted document model:
//   id "layerSection"
//   get ['Prpr' prop 'LyrI' > 'Lyr ' 'Ordn' 'Trgt']
//   play 'slct' mode 2 {null: #Act ['Lyr ' id 5]}
// One lives at a time.
class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    HostDocumentModel model;
    // The host calls, in order.
    std::vector<std::string> calls;
    // The play options of the plays, in order.
    std::vector<int32_t> playOptions;

    // The nth play of the event (from 1), or every play of it (0), is
    // refused with code and changes nothing.
    void FailPlay(DescriptorEventID event, SPErr code, int occurrence = 0);
    // The nth get (from 1), or every get (0), of this property (or of this
    // class, without a property) answers code.
    void FailGet(uint32_t propertyOrClass, SPErr code, int occurrence = 0);
    // The basic suite refuses the suite of that name.
    void RefuseSuite(const char* name) { m_refused.insert(name); }
    // A ZString suite that counts UTF-16 units without the terminator and,
    // asked without the size check, writes the whole text and its
    // terminator whatever the buffer's size.
    void UseZStringLengthWithoutTerminator() { m_lengthWithoutTerminator = true; }
    // What the last AsUnicodeCString was given: buffer units, size check.
    std::optional<std::pair<uint32_t, bool>> lastUnicodeCopy;

    // The result descriptor a successful play of the event answers (an
    // empty one for events not listed).
    std::map<DescriptorEventID, ActionDescriptorRecord> playResults;
    // What the UI-hooks suite answers as the calling plug-in's name.
    std::string pluginName = "Kalvane 3";

    // Calls of one kind ("play", "get", "id", "suspend") in order.
    std::vector<std::string> CallsOf(const std::string& kind) const;
    std::string Text(uint32_t code) const { return DescriptorText(model.stringIDs.Names()).Code(code); }

    static RecordingHost* Current();
    SPBasicSuite* BasicSuite();

    // The control suite's procedures.
    SPErr Play(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo);
    SPErr Get(PIActionDescriptor* result, PIActionReference reference);
    SPErr StringIDToTypeID(const char* stringID, DescriptorTypeID* typeID);
    // Records "suspend <reference> \"<name>\"" and runs the procedure.
    SPErr SuspendHistory(PIActionReference reference, PIActionSuspendProc proc, void* data, ASZString name);
    SPErr PluginName(SPPluginRef plugin, ASZString* name);
    SPErr TypeIDToStringID(DescriptorTypeID typeID, char* stringID, uint32_t length);
    SPErr AcquireSuite(const char* name, int32_t version, const void** suite);
    uint32_t LengthAsUnicodeCString(ASZString zstring);
    SPErr AsUnicodeCString(ASZString zstring, uint16_t* units, uint32_t size, Boolean check);

private:
    std::map<DescriptorEventID, std::pair<SPErr, int>> m_playFailures;
    std::map<DescriptorEventID, int> m_playCounts;
    std::map<uint32_t, std::pair<SPErr, int>> m_getFailures;
    std::map<uint32_t, int> m_getCounts;
    std::set<std::string> m_refused;
    bool m_lengthWithoutTerminator = false;
};
