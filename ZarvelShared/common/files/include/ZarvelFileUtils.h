#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "ZarvelEventCodes.h"
#include "ZarvelExport.h"

// Folders and whole files. Paths are POSIX paths in UTF-8.

// Special-folder types (four-character codes) and where they live:
constexpr int32_t kZarvelApplicationSupportFolder = ZarvelFourCC("asup");     // $XDG_DATA_HOME
constexpr int32_t kZarvelUserApplicationSupportFolder = ZarvelFourCC("UASF"); // $XDG_DATA_HOME
constexpr int32_t kZarvelPreferencesFolder = ZarvelFourCC("pref");            // $XDG_CONFIG_HOME
constexpr int32_t kZarvelLogsFolder = ZarvelFourCC("logs");                   // $XDG_STATE_HOME
constexpr int32_t kZarvelDesktopFolder = ZarvelFourCC("desk");                // the XDG desktop folder
constexpr int32_t kZarvelHomeFolder = ZarvelFourCC("cusr");                   // $HOME

// Results of FileExists: 0 when the path does not exist, else one kind
// ORed with the permission bits that apply to the current user (the
// owner's when the user owns the item, else the group's when one of the
// user's groups is the item's group, else the others').
enum ZarvelFileExistsBits : int {
    kZarvelFileExecutable = 1,
    kZarvelFileWritable = 2,
    kZarvelFileReadable = 4,
    kZarvelFileIsFile = 8,
    kZarvelFileIsFolder = 16,
};

// --- Special and product folders --------------------------------------------

// The folder of a type, not created; one "/" appended when trailingSlash is
// set. False, with the path unchanged, for a type that has no folder.
ZARVEL_EXPORT bool GetSpecialFolderPath(std::string& path, int32_t folderType, bool trailingSlash);
// The same folder without the trailing "/"; empty text for a type that has
// no folder.
ZARVEL_EXPORT std::string SpecialFolderPath(int32_t folderType);

// The folder a path names its item in: "." for a bare name, "/" for an
// item of the root.
ZARVEL_EXPORT std::string FolderOfPath(const std::string& path);

// Creates every missing folder of an absolute path with the given mode.
// True when the whole path exists as a folder afterwards.
ZARVEL_EXPORT bool MakeFolders(const std::string& path, unsigned mode);

// The product's folders below the special folders, "Zarvel Software" then
// "Kalvane 3" and the folder's own level; each missing level is created
// with mode 0755 (and the XDG base folder with 0700 when the account has
// none yet). They answer 0 when the folder is there afterwards, made now
// or found, and -1 when it could not be made; the path is whole either way.
ZARVEL_EXPORT int GetApplicationSupportFolderPath(std::string& path);
ZARVEL_EXPORT int GetPreferencesFolderPath(std::string& path);
ZARVEL_EXPORT int GetStackPresetFolderPath(std::string& path);  // "Presets"
ZARVEL_EXPORT int GetBatchPresetFolderPath(std::string& path);  // "Batch Presets"

// The host's settings folder in the preferences folder (not created):
// "Adobe Photoshop CS<digit> Settings", the digit being the major version
// (bits 8 to 15 of the packed version) minus 7. False when the major version
// gives no single digit.
ZARVEL_EXPORT bool GetPhotoshopSettingsFolder(std::string& path, int packedHostVersion);

// Appends the folder that holds the plug-in bundle of the module at
// moduleAddress (libZarvelShared's own when null): the module's path up to
// the last "/" before its first ".plugin". False when the module's path
// cannot be had or holds no ".plugin" after its first character.
ZARVEL_EXPORT bool GetPluginFolderPath(std::string& path, const void* moduleAddress = nullptr);

// --- Paths --------------------------------------------------------------------

// Appends one "/" unless the path is empty or ends in one, then component.
ZARVEL_EXPORT void AppendPathComponent(std::string& path, const std::string& component);
// Drops one trailing "/", then everything after the last "/" (which stays);
// a path without a slash becomes empty.
ZARVEL_EXPORT void RemoveLastPathComponent(std::string& path);
// The text after the last "/", or the whole path.
ZARVEL_EXPORT void GetFileNameFromFullPath(const std::string& path, std::string& name);

// --- Folder listings ------------------------------------------------------------
//
// Both list the folder's direct entries in the order the file system gives
// them, unsorted, and append to the lists (nothing is cleared). Skipped:
// names beginning with ".", folders the user may not list (read and search
// permission), and bundles when sub-folders are asked for. A symbolic link
// is listed as a file and never followed into a folder.
//
// Named pipes, devices and sockets are listed only without an extension
// (a caller that lists everything says what each item is); with one, the
// caller reads the files as that kind of data, so only regular files and
// links to them are listed.
//
// With an extension, only files whose text after their last "." (not the
// first character) equals it ignoring case are listed. GetFolderContents
// lists them without the dot and extension ("A.KVPE" as "A").
// GetFolderContentsFullPaths lists the full path of the real file, with its
// real extension ("<folder>/A.KVPE"), so that every listed path opens as it
// stands on a case-sensitive file system.

// False when the path is not a folder that can be read; files and folders
// met before a read error stay in the lists. folders may be null: then
// sub-folders are ignored.
ZARVEL_EXPORT bool GetFolderContents(const std::string& folder, std::vector<std::string>& files,
                                     const char* extension, std::vector<std::string>* folders);

// Appends folder + "/" + name for each listed file, then, when recursive,
// the paths of each sub-folder in listing order (depth first). The result
// is that of the folder itself; a failed listing leaves the list as it was,
// a sub-folder that cannot be listed adds nothing.
ZARVEL_EXPORT bool GetFolderContentsFullPaths(const std::string& folder, std::vector<std::string>& list, bool recursive,
                                              const char* extension);
// As GetFolderContentsFullPaths, with each folder's files, then its
// sub-folders, in name order (NameOrderLess): the order a file browser
// shows them in.
ZARVEL_EXPORT bool GetFolderContentsFullPathsInNameOrder(const std::string& folder, std::vector<std::string>& list,
                                                         bool recursive, const char* extension);
// True when name a comes before name b as a file browser sorts them: by
// the user's locale's collation, runs of digits by their value ("IMG_2"
// before "IMG_10"), accented letters with their base letters; names that
// still tie by their bytes.
ZARVEL_EXPORT bool NameOrderLess(std::string_view a, std::string_view b);

// --- Files -------------------------------------------------------------------------

// See ZarvelFileExistsBits; links are followed.
ZARVEL_EXPORT int FileExists(const std::string& path);
// What an item that is not a regular file is, for messages: "a folder",
// "a named pipe (FIFO)", "a device", "a socket"; empty for a regular file.
ZARVEL_EXPORT std::string NotAFileKind(unsigned mode);
// Opens a regular file to read (links followed, close-on-exec), refusing
// any other kind before anything can block: a named pipe without a writer
// or a device is never waited on. The descriptor, with blocking reads, or
// -1 with errno set: the open's, or ENODEV for an item of another kind,
// which kind then names.
[[nodiscard]] ZARVEL_EXPORT int OpenRegularFile(const std::string& path, std::string* kind = nullptr);
// Seconds since the epoch; 0 when the path does not exist.
ZARVEL_EXPORT std::time_t GetFileModTime(const std::string& path);
// One folder with mode 0755 (less the umask): 0, or -1 (errno set).
ZARVEL_EXPORT int CreateFolder(const std::string& path);
// Removes the folder and everything in it. Links inside are removed, never
// followed; a path that is itself a link is refused. True on success.
ZARVEL_EXPORT bool DeleteCategoryFolder(const std::string& path);
// fopen with the standard modes.
ZARVEL_EXPORT std::FILE* FOpen(const std::string& path, const char* mode);

// Replaces the file with exactly size bytes: they are written to a
// temporary file in the same folder, flushed to disk and renamed over the
// path, so a failed or interrupted save leaves the old file whole and no
// temporary file behind. An existing file keeps its permissions.
[[nodiscard]] ZARVEL_EXPORT bool SaveToFile(const std::string& path, const void* buffer, size_t size);

// Reads a whole regular file into a new array that the caller deletes as
// an array (no terminator is added; a 0-byte file gives an empty array). On
// failure buffer is null, size 0 and the result false.
[[nodiscard]] ZARVEL_EXPORT bool LoadFromFile(const std::string& path, char*& buffer, size_t& size);

// What ReadWholeFile found.
enum class ZarvelWholeFileStatus {
    kOk,
    kNoFile,
    kOpenFailed,
    kNotRegular,
    kTooSmall,
    kTooLarge,
    kReadFailed,
    kNoMemory,
};

struct ZarvelWholeFile {
    ZarvelWholeFileStatus status = ZarvelWholeFileStatus::kOk;
    int error = 0;      // errno of a failed open or read
    std::string kind;   // what the item is, when status is kNotRegular (NotAFileKind)
    std::string bytes;  // the contents, when status is kOk
};

// Reads a whole regular file of minBytes to maxBytes bytes, opened with
// OpenRegularFile: a named pipe or a device is refused, never waited on. A file that
// grows past maxBytes while it is read is too large; one that shrinks is
// read as it now is. Nothing is logged: each reader reports in its own terms.
[[nodiscard]] ZARVEL_EXPORT ZarvelWholeFile ReadWholeFile(const std::string& path, size_t maxBytes,
                                                          size_t minBytes = 0);

// --- 16-bit text --------------------------------------------------------------------

// Appends at most count units, stopping early at a zero unit, as UTF-8
// (surrogate pairs joined, a lone surrogate becomes U+FFFD). out is not
// cleared.
ZARVEL_EXPORT void UTF16to8(std::string& out, const char16_t* text, size_t count);
// Decodes UTF-8 into out and ends it with a zero unit; a four-byte form
// becomes a surrogate pair, a byte that begins no complete form is skipped.
// out needs one unit per input byte plus the terminator.
ZARVEL_EXPORT void UTF8to16(char16_t* out, const char* text);
