/*
 * Decides which editor program the bridge launches, and words the message shown when there is
 * none. The search and the message both start from the preference file. If that file exists, it
 * alone decides; otherwise the folders beside the bridge are tried, then those of PATH. The
 * message works out its folders again through the same helpers as the search, so a change to the
 * search order must be made in both. KvaneSetBridgeProgram has to run before KvaneFindEditor or
 * KvaneEditorNotFound for the folders beside the bridge to count.
 */
#include "KvaneEditorLocator.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "ZarvelFileUtils.h"

namespace {

// Empty until KvaneSetBridgeProgram is called; until then FoldersBesideBridge yields nothing and
// only the preference file and PATH can find the editor.
std::string sBridgeProgram;

// A path and then some: the preference file holds one line.
constexpr size_t kLargestPathFile = 64 * 1024;

bool IsRunnableFile(const std::string& path)
{
    const int bits = FileExists(path);
    // Both bits are needed: a folder with the program's name, or a file without execute
    // permission, does not count.
    return (bits & kZarvelFileIsFile) != 0 && (bits & kZarvelFileExecutable) != 0;
}

std::string FolderOf(const std::string& path)
{
    std::string folder = path;
    RemoveLastPathComponent(folder);
    // Trailing slashes go so that the suffix test in FoldersBesideBridge can match, but a lone "/"
    // is kept as the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The folders beside the bridge: its executable's, and the one holding
// its bundle (<folder>/<Name>.app/Contents/Linux/<program>).
std::vector<std::string> FoldersBesideBridge(const std::string& bridgeProgram)
{
    if (bridgeProgram.empty())
        return {};
    // For "/opt/Kal.app/Contents/Linux/bridge" the first folder is "/opt/Kal.app/Contents/Linux".
    // Cutting the marker leaves "/opt/Kal.app", whose folder "/opt" is added second. An executable
    // outside a bundle gives just its own folder.
    const std::string programFolder = FolderOf(bridgeProgram);
    std::vector<std::string> folders{programFolder};
    const std::string marker = "/Contents/Linux";
    if (programFolder.size() > marker.size() &&
        programFolder.compare(programFolder.size() - marker.size(), marker.size(), marker) == 0)
        folders.push_back(FolderOf(programFolder.substr(0, programFolder.size() - marker.size())));
    return folders;
}

std::string FindBesideBridge(const std::string& bridgeProgram)
{
    for (const std::string& folder : FoldersBesideBridge(bridgeProgram))
        if (const std::string candidate = folder + "/" + kKvaneEditorProgramName; IsRunnableFile(candidate))
            return candidate;
    return {};
}

std::string Joined(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += (text.empty() ? "" : ", ") + folder;
    return text;
}

// The folders of PATH that are looked in. An empty entry and a relative
// one would depend on the working folder of whoever started the bridge.
std::vector<std::string> PathFolders(const std::string& pathVariable)
{
    std::vector<std::string> folders;
    std::istringstream entries(pathVariable);
    // "/usr/bin::bin:/opt/x" gives "/usr/bin" and "/opt/x": the empty entry and the relative "bin"
    // are dropped, and the order is kept because the first match wins.
    for (std::string folder; std::getline(entries, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
    return folders;
}

std::string FindOnPath(const std::string& pathVariable)
{
    for (const std::string& folder : PathFolders(pathVariable))
        if (const std::string candidate = folder + "/" + kKvaneEditorProgramName; IsRunnableFile(candidate))
            return candidate;
    return {};
}

} // namespace

std::string KvaneReadPathLine(const std::string& file)
{
    // Read as a whole file: a pipe or device in its place is refused, not
    // waited on.
    const ZarvelWholeFile read = ReadWholeFile(file, kLargestPathFile);
    if (read.status != ZarvelWholeFileStatus::kOk)
        return {};
    // Without a newline, find returns npos and substr takes the whole content, so a file lacking a
    // final line end still works.
    std::string line = read.bytes.substr(0, read.bytes.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // "~/bin/kalvane" becomes the home folder plus "/bin/kalvane", since substr(1) keeps the
    // slash. "~name/x" is left as it stands.
    if (line.size() >= 2 && line[0] == '~' && line[1] == '/')
        line = SpecialFolderPath(kZarvelHomeFolder) + line.substr(1);
    return line;
}

std::string KvaneEditorPathFile()
{
    std::string path;
    static_cast<void>(GetPreferencesFolderPath(path));
    AppendPathComponent(path, kKvaneEditorPathFile);
    return path;
}

std::string KvaneLocateEditor(const std::string& bridgeProgram, const std::string& pathVariable)
{
    const std::string preferenceFile = KvaneEditorPathFile();
    // Existence decides, not content: an empty or unreadable preference file also ends the search
    // here with no result.
    if (FileExists(preferenceFile) != 0) {
        // The user named the program: no other one stands in for it.
        const std::string named = KvaneReadPathLine(preferenceFile);
        if (IsRunnableFile(named))
            return named;
        return {};
    }
    if (std::string beside = FindBesideBridge(bridgeProgram); !beside.empty())
        return beside;
    if (std::string onPath = FindOnPath(pathVariable); !onPath.empty())
        return onPath;
    return {};
}

// Checks the file system anew instead of taking a result from KvaneLocateEditor, so it is meant to
// be called right after a failed search with the same two arguments.
std::string KvaneEditorNotFoundText(const std::string& bridgeProgram, const std::string& pathVariable)
{
    const std::string preferenceFile = KvaneEditorPathFile();
    const std::string notFound = std::string("the ") + kKvaneEditorProgramName + " program could not be found: ";
    if (FileExists(preferenceFile) != 0) {
        const std::string named = KvaneReadPathLine(preferenceFile);
        const std::string what =
            named.empty() ? std::string("no program") : "\"" + named + "\", which is not a program that can be run";
        return notFound + "the preference file \"" + preferenceFile + "\" names " + what + "; write the full path of " +
               kKvaneEditorProgramName + " on its first line, or remove the file to have it looked for beside the " +
               "bridge and on PATH";
    }
    std::vector<std::string> folders = FoldersBesideBridge(bridgeProgram);
    // Appended in search order, beside the bridge first. A folder that is both beside the bridge
    // and on PATH is listed twice.
    for (std::string& folder : PathFolders(pathVariable))
        folders.push_back(std::move(folder));
    return notFound + "it is in none of " +
           (folders.empty() ? std::string("the folders looked in (PATH is empty)") : Joined(folders)) +
           "; write its full path on the first line of the preference file \"" + preferenceFile +
           "\", or put it beside the bridge or on PATH";
}

void KvaneSetBridgeProgram(const std::string& path)
{
    sBridgeProgram = path;
}

std::string KvaneFindEditor()
{
    // getenv returns null when PATH is unset, and a std::string must not be built from null, so an
    // unset PATH is treated as an empty one.
    const char* pathVariable = std::getenv("PATH");
    return KvaneLocateEditor(sBridgeProgram, pathVariable != nullptr ? pathVariable : "");
}

std::string KvaneEditorNotFound()
{
    const char* pathVariable = std::getenv("PATH");
    return KvaneEditorNotFoundText(sBridgeProgram, pathVariable != nullptr ? pathVariable : "");
}
