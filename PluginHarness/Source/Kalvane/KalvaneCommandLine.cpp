/*
 * Turns the argument list into one KalvaneCommand and holds the usage texts. ParseKalvaneCommand
 * chooses by the first argument and passes the whole list to ParseApply or ParseImages, which
 * start reading at index 1; batch is parsed on the spot. Parsing opens no file and prints nothing:
 * a usage mistake comes back as text in the command's error field. UseDisplayProfile is the
 * separate step that puts a parsed profile choice into effect.
 */
#include "KalvaneCommandLine.h"

#include "ZarvelDisplayProfile.h"

namespace {

using Verb = KalvaneCommand::Verb;

// Starts from a fresh command, so whatever was collected before the mistake is dropped and the
// verb stays kNone. Callers must therefore test error before they look at the verb.
KalvaneCommand Error(std::string text)
{
    KalvaneCommand command;
    command.error = std::move(text);
    return command;
}

// A lone "-" is too short to count as an option and is taken as a file name. "--" does count, so
// the parsers test for it first.
bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

bool IsHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-h";
}

KalvaneCommand Help()
{
    KalvaneCommand command;
    command.verb = Verb::kHelp;
    return command;
}

// Reads options and images in any order in one pass, and checks the combination only afterwards.
// "apply a.jpg -p Warm b.jpg" gives the images a.jpg and b.jpg with the preset Warm.
KalvaneCommand ParseApply(const std::vector<std::string>& arguments)
{
    KalvaneCommand command;
    command.verb = Verb::kApply;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--preset" || a == "-p" || a == "-o" || a == "--output")) {
            // The next argument is the value whatever it looks like, so "-p --in-place" names a
            // preset "--in-place". Advancing i keeps the value from being read again as an image,
            // and a repeated option overwrites the earlier value.
            if (i + 1 >= arguments.size())
                return Error(a + " needs a value");
            (a == "-o" || a == "--output" ? command.output : command.preset) = arguments[++i];
        } else if (!optionsEnded && a == "--in-place") {
            command.inPlace = true;
        } else if (!optionsEnded && IsHelp(a)) {
            // Help must be tested before IsOption, which would also match -h. It returns at once,
            // so it wins over anything wrong later in the line, but not over a mistake already
            // met.
            return Help();
        } else if (!optionsEnded && IsOption(a)) {
            return Error("apply: unknown option " + a);
        } else {
            // After "--" every argument lands here, even -h.
            command.images.push_back(a);
        }
    }
    // These checks wait for the end of the loop because the options may follow the images. An
    // empty value counts as not given, and only the first failing check is reported.
    if (command.preset.empty())
        return Error("apply: give the preset with --preset NAME or --preset FILE");
    if (command.images.empty())
        return Error("apply: give at least one image file");
    if (command.inPlace && !command.output.empty())
        return Error("apply: give either -o OUT or --in-place, not both");
    return command;
}

// Serves edit and copy: the verb decides whether the leading options are read and how many images
// are required.
KalvaneCommand ParseImages(const std::vector<std::string>& arguments, Verb verb)
{
    KalvaneCommand command;
    command.verb = verb;
    size_t first = 1;
    // edit's options come before the images. --versions: the images are
    // the versions a photo host selected; --display-profile: the preview's
    // display profile for this run.
    while (verb == Verb::kEdit && first < arguments.size()) {
        // first moves past each accepted option, by one here and by two for an option with a
        // value. For "edit --versions a.jpg" it ends at 2, the index of the image.
        if (arguments[first] == "--versions") {
            command.versions = true;
            ++first;
        } else if (arguments[first] == "--display-profile") {
            if (first + 1 >= arguments.size())
                return Error("edit: --display-profile needs a value");
            command.displayProfile = arguments[first + 1];
            first += 2;
        } else {
            // The first other argument ends edit's own options. In "edit a.jpg --versions" the
            // loop below then meets --versions and rejects it as unknown.
            break;
        }
    }
    bool optionsEnded = false;
    for (size_t i = first; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsHelp(a)) {
            return Help();
        } else if (!optionsEnded && IsOption(a)) {
            // arguments[0] is the verb as typed, so one message fits both edit and copy.
            return Error(arguments[0] + ": unknown option " + a);
        } else {
            command.images.push_back(a);
        }
    }
    if (verb == Verb::kEdit && command.images.empty())
        return Error("edit: give at least one image file");
    // Exactly two are required because the copy verb reads images[0] as the input and images[1] as
    // the output without checking the count again.
    if (verb == Verb::kCopy && command.images.size() != 2)
        return Error("copy: give one image file and the file to write");
    return command;
}

}  // namespace

std::string UseDisplayProfile(const KalvaneCommand& command)
{
    // The path is set before the check, which takes no path of its own and has to see this run's
    // choice. Without the option the setting is left untouched. A returned message is only a
    // warning: the edit verb prints it and carries on.
    if (!command.displayProfile.empty())
        ZarvelDisplayProfile::SetProfilePath(command.displayProfile);
    std::string message;
    ZarvelDisplayProfile::CheckChosenFile(message);
    return message;
}

KalvaneCommand ParseKalvaneCommand(const std::vector<std::string>& arguments)
{
    // For an empty list the program also prints the short usage text after this error.
    if (arguments.empty())
        return Error("no verb given; the verbs are apply, edit, batch and copy");
    const std::string& verb = arguments[0];
    if (IsHelp(verb) || verb == "help")
        return Help();
    if (verb == "--version" || verb == "-V") {
        KalvaneCommand command;
        command.verb = Verb::kVersion;
        return command;
    }
    if (verb == "apply")
        return ParseApply(arguments);
    if (verb == "edit")
        return ParseImages(arguments, Verb::kEdit);
    if (verb == "copy")
        return ParseImages(arguments, Verb::kCopy);
    if (verb == "batch") {
        // "--" is recognised only directly after the verb, and first is where a settings file
        // would stand. "batch -- -h" gives first = 2 and a settings file named "-h".
        const bool optionsEnded = arguments.size() > 1 && arguments[1] == "--";
        const size_t first = optionsEnded ? 2 : 1;
        if (!optionsEnded && arguments.size() > 1 && IsHelp(arguments[1]))
            return Help();
        // With first = 1, up to two arguments are accepted: the verb and one file.
        if (arguments.size() > first + 1)
            return Error("batch: give at most one settings file");
        KalvaneCommand command;
        command.verb = Verb::kBatch;
        // Otherwise settings stays empty, which the batch verb takes as a request for its window.
        // Both "batch" and "batch --" end up there.
        if (arguments.size() == first + 1) {
            if (!optionsEnded && IsOption(arguments[first]))
                return Error("batch: unknown option " + arguments[first]);
            command.settings = arguments[first];
        }
        return command;
    }
    return Error("unknown verb " + verb);
}

// Written by hand, apart from the parsers: a new or changed option, verb or exit status has to be
// entered here too.
const char* KalvaneHelpText()
{
    return R"(Usage: kalvane VERB [OPTIONS] [FILES]

Colour and tone correction of photographs. kalvane opens each image file
as a document, runs the Kalvane plug-ins on it and saves the result in the
file's own kind (TIFF, JPEG, PNG or Photoshop), keeping its ICC profile,
resolution and EXIF data. A file is replaced only once the new one is
complete: a failure or Ctrl-C leaves the original as it was.

Verbs:
  apply --preset NAME|FILE IMAGE... [-o OUT | --in-place]
        Apply a preset to each image without showing any window. NAME is a
        preset of your presets folder (any category); FILE is a preset file
        (.kvpe). Without -o the corrected copy of photo.jpg is written
        beside it as photo-kalvane.jpg (photo-kalvane-2.jpg and so on when
        that name is taken) and the original is kept; each written file is
        named on standard output. With -o the result goes to OUT (a file
        for one image, written in the kind its name ends in: .tif, .tiff,
        .jpg, .jpeg, .png, .psd or .psb; or an existing folder for
        several). With --in-place each image is replaced (a
        symbolic link stays a link: the file it names is replaced; a
        read-only file, and one with other hard links, is refused), keeping
        its owner, mode and attributes as far as you may set them. Outputs
        that would share a file or land on an input (its own too, under any
        name) are refused before anything is written.
  edit [--display-profile FILE] IMAGE...
        Open each image in turn in the Kalvane windows and save the result
        over the file when you apply; Cancel leaves the file as it was.
        Needs a display (DISPLAY or WAYLAND_DISPLAY). The preview is
        corrected for the display profile FILE (an ICC profile) in this
        run; without it, for the "Display Profile" preference of the
        Kalvane preferences, else the profile the desktop publishes (the
        X11 root window's _ICC_PROFILE), else sRGB. A profile that cannot
        be read is named on standard error and sRGB is used.
  edit --versions IMAGE...
        Hand the images to the edit plug-in (KalvaneApertureEdit.plugin) as
        the versions a photo host selected: its presets window applies a
        preset to all of them (asking first above 10), or opens the first in
        the Kalvane windows and gives the others the same result; Cancel
        leaves every file as it was. Exits with 130 when the session was
        cancelled or a run failed (the event log says which).
  batch [SETTINGS.kvbp]
        Run a saved batch from its settings file without any window, with
        its progress on standard error (Ctrl-C stops after the file in
        hand); a file the batch would overwrite stops it instead. Without
        a file: the batch window, where you prepare the batch, save its
        settings and run it with its progress panel. Needs a display.
  copy IMAGE OUT
        Open the image in the host and save it as OUT without running any
        plug-in (the kind of OUT follows its name: .tif, .jpg, .png, .psd).
        For checking files and timing.

Options:
  -h, --help       show this text
  -V, --version    show the version
  --               end of the options: what follows are files, even one
                   named like an option (-h)

A file changed by another program while kalvane worked on it is kept as
it is now, and the result is written beside it under a free name.

Plug-ins are looked for in the PlugIns folder beside the kalvane program
(KalvaneFilterStub.plugin and KalvaneBatch.plugin). Progress of long work
is shown on standard error; Ctrl-C cancels, and so do SIGTERM and SIGHUP,
removing what the run was writing.

Exit status: 0 done, 1 an image failed, 2 wrong usage, 3 a plug-in is
missing, 130 cancelled (128 + the signal: 143 for SIGTERM, 129 for SIGHUP).
)";
}

// The final newline matters, since the caller prints its hint about --help straight after this
// text.
const char* KalvaneUsageText()
{
    return R"(Usage: kalvane VERB [OPTIONS] [FILES]
  kalvane apply --preset NAME|FILE IMAGE... [-o OUT | --in-place]
  kalvane edit [--display-profile FILE] IMAGE...
  kalvane edit --versions IMAGE...
  kalvane batch [SETTINGS.kvbp]
  kalvane copy IMAGE OUT
)";
}
