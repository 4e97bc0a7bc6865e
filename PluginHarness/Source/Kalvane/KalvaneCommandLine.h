#pragma once

#include <string>
#include <vector>

// What the user asked kalvane to do, read from its arguments.
struct KalvaneCommand {
    enum class Verb { kNone, kHelp, kVersion, kApply, kEdit, kBatch, kCopy };
    Verb verb = Verb::kNone;
    std::string preset;               // apply: a preset name or file
    std::vector<std::string> images;  // apply, edit; copy: input then output
    std::string output;               // apply: -o
    bool inPlace = false;             // apply: --in-place, each image replaced
    bool versions = false;            // edit: the images go to the edit plug-in
    std::string displayProfile;       // edit: the preview's display profile for this run
    std::string settings;             // batch: a settings file, or empty
    std::string error;                // a usage error, for the user
};

KalvaneCommand ParseKalvaneCommand(const std::vector<std::string>& arguments);

// Hands edit's display profile to the preview for this run. The message
// naming a chosen profile (this run's or the preference's) that cannot be
// read, empty when there is none.
std::string UseDisplayProfile(const KalvaneCommand& command);

// The text of --help: every verb and option.
const char* KalvaneHelpText();
// The short usage: one line a verb.
const char* KalvaneUsageText();
