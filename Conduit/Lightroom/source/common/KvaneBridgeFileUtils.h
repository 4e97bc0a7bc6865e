#pragma once

#include <ctime>
#include <string>

// The file operations the bridges offer beside the shared library's
// (ZarvelFileUtils.h): free functions on UTF-8 paths that keep no state.
// The presets folder is the shared library's GetStackPresetFolderPath.

// The user's application-support folder joined with "Zarvel Software",
// created with mode 0755: 0 when it was made, -1 when it was already there
// or could not be made; the path is whole either way.
int GetBaseApplicationSupportFolderPath(std::string& path);
// rename and unlink: the system call's result.
int RenameFile(const std::string& oldPath, const std::string& newPath);
int RemoveFile(const std::string& path);
// The text after the last separator; the whole path when it holds none.
void GetFileNameFromFullPath(const std::string& path, std::string& name, char separator);
// Removes the folder and its contents (links removed, never followed).
bool DeleteFolder(const std::string& path);
// The newest modification time of the path and of everything listed
// below it (files, and sub-folders recursively; names beginning with "."
// and bundles are not listed); an item that cannot be examined counts as 0.
std::time_t GetContentsModTime(const std::string& path);
// Copies the source into the destination's folder under the destination's
// name, replacing an item of that name whole (a copy beside it renamed
// over it): 0, or -1 when a path cannot be used or the copy fails.
int CopyFile(const std::string& sourcePath, const std::string& destinationPath);
