/*
 * Gives the bridges stateless helpers for paths, folders and modification times, partly direct
 * system calls and partly steps built on the shared library. The helpers that return int give 0
 * for success and -1 for failure.
 */
#include "KvaneBridgeFileUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ZarvelFileUtils.h"

int GetBaseApplicationSupportFolderPath(std::string& path)
{
    path = SpecialFolderPath(kZarvelUserApplicationSupportFolder);
    // An account without its XDG data folder yet gets it private.
    static_cast<void>(MakeFolders(path, 0700));
    AppendPathComponent(path, "Zarvel Software");
    // 0 when the folder is there afterwards, made now or found.
    static_cast<void>(CreateFolder(path));
    return (FileExists(path) & kZarvelFileIsFolder) != 0 ? 0 : -1;
}

int RenameFile(const std::string& oldPath, const std::string& newPath)
{
    return std::rename(oldPath.c_str(), newPath.c_str());
}

int RemoveFile(const std::string& path)
{
    return unlink(path.c_str());
}

void GetFileNameFromFullPath(const std::string& path, std::string& name, char separator)
{
    // A path that ends in the separator gives an empty name, which CopyFile refuses.
    const size_t last = path.rfind(separator);
    name = last == std::string::npos ? path : path.substr(last + 1);
}

bool DeleteFolder(const std::string& path)
{
    return DeleteCategoryFolder(path);
}

std::time_t GetContentsModTime(const std::string& path)
{
    std::time_t newest = GetFileModTime(path);
    std::vector<std::string> files, folders;
    // When the path cannot be listed, its own time is the answer.
    if (!GetFolderContents(path, files, nullptr, &folders))
        return newest;
    for (const std::string& file : files)
        newest = std::max(newest, GetFileModTime(path + "/" + file));
    for (const std::string& folder : folders)
        newest = std::max(newest, GetContentsModTime(path + "/" + folder));
    return newest;
}

int CopyFile(const std::string& sourcePath, const std::string& destinationPath)
{
    std::string name, folder = destinationPath;
    GetFileNameFromFullPath(destinationPath, name, '/');
    RemoveLastPathComponent(folder);
    if (sourcePath.empty() || name.empty() || (FileExists(sourcePath) & kZarvelFileIsFile) == 0)
        return -1;
    // The folder and name are joined without adding a separator, so the folder text must still end
    // in one.
    const std::string target = folder + name;
    const std::string beside = folder + "." + name + ".copying";
    std::error_code error;
    std::filesystem::copy_file(sourcePath, beside, std::filesystem::copy_options::overwrite_existing, error);
    // The rename is tried only after a complete copy. Both names lie in the same folder, so the
    // target changes in one step, and after a failure the old target is still whole.
    if (error || std::rename(beside.c_str(), target.c_str()) != 0) {
        unlink(beside.c_str());
        return -1;
    }
    return 0;
}
