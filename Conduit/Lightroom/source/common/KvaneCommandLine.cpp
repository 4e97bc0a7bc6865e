#include "KvaneCommandLine.h"

#include <cstring>
#include <string>

#include "KvaneArgList.h"
#include "ZarvelErrors.h"

namespace {

constexpr int kMinimumArguments = 3;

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
    if (argc < kMinimumArguments) {
        ZarvelErrors::LogEntry("KvanePalette::main> Incorrect number of arguments! Got %d, should be at least %d\n",
                               argc, kMinimumArguments);
        return kZarvelBadArgument;
    }
    KvaneArgList& args = KvaneArgList::SharedInstance();
    args.SetSessionID(argv[1]);
    args.SetMessage(argv[2]);
    const KvaneVerb* verb = FindVerb(argv[2]);
    if (verb == nullptr) {
        ZarvelErrors::LogEntry("KvanePalette::main> The verb \"%s\" is not valid!\n", argv[2]);
        return kZarvelBadArgument;
    }
    if (argc != verb->count) {
        ZarvelErrors::LogEntry("KvanePalette::main> Incorrect number of arguments for %s verb! Got %d, should be %d\n",
                               verb->name, argc, verb->count);
        return kZarvelBadArgument;
    }
    const std::string name = verb->name;
    if (name == "GET_SETTINGS" || name == "GET_PRESET_LIST") {
        args.SetXMLOutputPath(argv[3]);
    } else if (name == "TOUCH_IMAGE") {
        args.SetImagePath(argv[3]);
    } else {
        args.m_showUI = std::strcmp(argv[3], "true") == 0;
        args.SetImagePath(argv[4]);
        args.SetPresetPath(argv[5]);
        args.SetSmartObjectImagePath(argv[6]);
    }
    return 0;
}
