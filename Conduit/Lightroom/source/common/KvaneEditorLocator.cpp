#include "KvaneEditorLocator.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ZarvelFileUtils.h"

namespace {

std::string sBridgeProgram;

bool IsRunnableFile(const std::string& path)
{
    const int bits = FileExists(path);
    return (bits & kZarvelFileIsFile) != 0 && (bits & kZarvelFileExecutable) != 0;
}

std::string FolderOf(const std::string& path)
{
    std::string folder = path;
    RemoveLastPathComponent(folder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The folders beside the bridge: its executable's, and the one holding
// its bundle (<folder>/<Name>.app/Contents/Linux/<program>).
std::string FindBesideBridge(const std::string& bridgeProgram)
{
    if (bridgeProgram.empty())
        return {};
    const std::string programFolder = FolderOf(bridgeProgram);
    std::string candidate = programFolder + "/" + kKvaneEditorProgramName;
    if (IsRunnableFile(candidate))
        return candidate;
    const std::string marker = "/Contents/Linux";
    if (programFolder.size() > marker.size() &&
        programFolder.compare(programFolder.size() - marker.size(), marker.size(), marker) == 0) {
        const std::string bundleFolder = FolderOf(programFolder.substr(0, programFolder.size() - marker.size()));
        candidate = bundleFolder + "/" + kKvaneEditorProgramName;
        if (IsRunnableFile(candidate))
            return candidate;
    }
    return {};
}

std::string FindOnPath(const std::string& pathVariable)
{
    std::istringstream folders(pathVariable);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry and a relative one would depend on the working
        // folder of whoever started the bridge.
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + kKvaneEditorProgramName;
        if (IsRunnableFile(candidate))
            return candidate;
    }
    return {};
}

} // namespace

std::string KvaneReadPathLine(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string line;
    std::getline(in, line, '\n');
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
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

void KvaneSetBridgeProgram(const std::string& path)
{
    sBridgeProgram = path;
}

std::string KvaneFindEditor()
{
    const char* pathVariable = std::getenv("PATH");
    return KvaneLocateEditor(sBridgeProgram, pathVariable != nullptr ? pathVariable : "");
}
