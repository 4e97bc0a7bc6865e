/*
 * Checks the program's arguments and stores them in KvaneArgList for the rest of the run. The verb
 * table drives the lookup, the exact count and the usage text alike. The checks run from general
 * to specific, and each failure is logged, told to the user and returned as kZarvelBadArgument.
 */
#include "KvaneCommandLine.h"

#include <cstring>
#include <string>

#include "KvaneArgList.h"
#include "KvaneBridgeMain.h"
#include "KvaneXmlText.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

constexpr int kMinimumArguments = 3;

// "GET_SETTINGS ANSWER.xml, PROCESS_IMAGE true|false IMAGE ..., ...".
std::string Usage()
{
    std::string text;
    for (const KvaneVerb& verb : kKvaneVerbs)
        text += std::string(text.empty() ? "" : ", ") + verb.name + " " + verb.arguments;
    return text;
}

const KvaneVerb* FindVerb(const char* name)
{
    for (const KvaneVerb& verb : kKvaneVerbs)
        if (std::strcmp(verb.name, name) == 0)
            return &verb;
    return nullptr;
}

} // namespace

int ParseKvaneCommandLine(int argc, const char* const* argv)
{
    // This must come first: it guarantees that argv[1] and argv[2] exist.
    if (argc < kMinimumArguments) {
        ZarvelErrors::LogEntry("KvanePalette::main> Incorrect number of arguments! Got %d, should be at least %d\n",
                               argc, kMinimumArguments);
        KvaneTellUser("expected a session and a verb with its arguments (" + Usage() + "); got " +
                      std::to_string(argc - 1) + " argument" + (argc == 2 ? "" : "s"));
        return kZarvelBadArgument;
    }
    KvaneArgList& args = KvaneArgList::SharedInstance();
    // Session and verb are stored before the verb is checked, so they stay set even when it is
    // refused.
    args.SetSessionID(argv[1]);
    args.SetMessage(argv[2]);
    const KvaneVerb* verb = FindVerb(argv[2]);
    if (verb == nullptr) {
        ZarvelErrors::LogEntry("KvanePalette::main> The verb \"%s\" is not valid!\n", argv[2]);
        KvaneTellUser(std::string("the verb \"") + argv[2] + "\" (the second argument) is not one of the verbs, " +
                      "spelt exactly: " + Usage());
        return kZarvelBadArgument;
    }
    // An exact match guarantees the arguments read below, up to argv[6] for a count of 7.
    if (argc != verb->count) {
        ZarvelErrors::LogEntry("KvanePalette::main> Incorrect number of arguments for %s verb! Got %d, should be %d\n",
                               verb->name, argc, verb->count);
        // The program, session and verb make up 3 of the count, so PROCESS_IMAGE with 7 takes 4
        // arguments, and a count of 4 gives the singular "1 argument".
        KvaneTellUser(std::string(verb->name) + " takes " + std::to_string(verb->count - 3) + " argument" +
                      (verb->count == 4 ? "" : "s") + " after the verb (" + verb->arguments + "); got " +
                      std::to_string(argc - 3));
        return kZarvelBadArgument;
    }
    // The last branch serves PROCESS_IMAGE by elimination. A verb added to the table needs a
    // branch of its own, or it would land there and be read as having four arguments.
    const std::string name = verb->name;
    if (name == "GET_SETTINGS" || name == "GET_PRESET_LIST") {
        args.SetXMLOutputPath(argv[3]);
    } else if (name == "TOUCH_IMAGE") {
        args.SetImagePath(argv[3]);
    } else {
        // Only the exact text "true" turns this on; "TRUE" or "1" counts as false and is not
        // refused.
        args.m_showUI = std::strcmp(argv[3], "true") == 0;
        args.SetImagePath(argv[4]);
        // A preset as an answer wrote it stands for the bytes of its file's
        // name, unless it names a file as it is.
        args.SetPresetPath(FileExists(argv[5]) != 0 ? argv[5] : KvaneXmlTextBytes(argv[5]).c_str());
        args.SetSmartObjectImagePath(argv[6]);
    }
    return 0;
}
