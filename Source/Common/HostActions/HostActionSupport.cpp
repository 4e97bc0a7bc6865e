/*
 * Builds layer references, reads host text as UTF-8 and carries file paths in host handles. An
 * alias here is just the bytes of an absolute path with no terminator: CreateAliasFromPath writes
 * them and ResolveAliasPath checks and reads them back. Failures come back as codes, but CallHost
 * and the suite getters can still throw, so callers need a handler such as RunHostAction.
 */
#include "HostActionSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "HostActionFrame.h"
#include "ZarvelUnicode.h"

namespace {

constexpr int kMemFull = -108;
constexpr int kBufferUnavailable = -148;
constexpr int kFileNotFound = -43;
constexpr int kFolderNotFound = -120;
// Names, titles and paths: far below this many UTF-16 units.
constexpr uint32_t kMaxTextUnits = 1u << 20;

}  // namespace

int PutLayerID(PIActionReference reference, int layer)
{
    // A negative layer, such as -1, means the target layer; 0 and 1 mean the background; 2 and up
    // are sent as layer identifiers.
    if (layer < 0)
        return CallHost(Ref().PutEnumerated, reference, "Lyr "_4cc, "Ordn"_4cc, "Trgt"_4cc);
    if (layer <= 1)
        return CallHost(Ref().PutProperty, reference, "Lyr "_4cc, "Bckg"_4cc);
    return CallHost(Ref().PutIdentifier, reference, "Lyr "_4cc, static_cast<uint32_t>(layer));
}

int GetUTF8String(PIActionDescriptor descriptor, DescriptorKeyID key, std::string& out)
{
    // The suite that releases the ZString is had before there is one.
    const ASZStringSuite& zs = HostActionSuites::ZString();
    ZStringHolder zstring;
    if (const SPErr err = CallHost(Desc().GetZString, descriptor, key, zstring.Receive()))
        return err;
    if (!zstring.get())
        return kHostActionFailed;
    const uint32_t length = CallHost(zs.LengthAsUnicodeCString, zstring.get());
    if (length > kMaxTextUnits)
        return kHostActionFailed;
    // One unit more than asked for, whether or not the host counts the
    // terminator, and the host told to keep within it.
    std::vector<uint16_t> units;
    // Caught here so that running out of memory gives its own code; RunHostAction would make it
    // -1.
    try {
        units.assign(size_t{length} + 1, 0);
    } catch (const std::bad_alloc&) {
        return kBufferUnavailable;
    }
    if (const SPErr err = CallHost(zs.AsUnicodeCString, zstring.get(), units.data(),
                                   length + 1, Boolean{true}))
        return err;
    units.back() = 0;
    const std::u16string text(units.begin(), units.end());
    ZarvelUnicode::AppendUTF8(out, text.c_str(), text.size());
    return 0;
}

// Only the parent folder has to exist, so a file not yet written can be named; alias is set only
// on success, and the caller then owns the handle.
int CreateAliasFromPath(const char* path, Handle& alias)
{
    if (!path)
        return kHostActionFailed;
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return kHostActionFailed;
    const std::string_view leaf(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..")
        return kHostActionFailed;
    // For "/a.png" the slash is the first character and the parent would be empty, so the root is
    // named outright.
    const std::string parent = slash == path ? std::string("/") : std::string(path, slash);

    std::unique_ptr<char, decltype(&std::free)> folder(realpath(parent.c_str(), nullptr), &std::free);
    if (!folder)
        return errno == ENOTDIR ? kFolderNotFound : errno == ENOENT ? kFileNotFound : kHostActionFailed;
    struct stat info {};
    if (stat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode))
        return kFolderNotFound;

    std::string full(folder.get());
    // The root already ends in a slash; adding one would give "//a.png".
    if (full != "/")
        full.push_back('/');
    full.append(slash + 1);
    // PATH_MAX counts the terminator, so a path of exactly that length is refused.
    if (full.size() >= PATH_MAX)
        return kHostActionFailed;

    const PSHandleSuite2& handles = HostActionSuites::Handle();
    Handle made = CallHost(handles.New, static_cast<int32_t>(full.size()));
    if (!made)
        return kMemFull;
    void* bytes = nullptr;
    Boolean wasLocked = false;
    CallHost(handles.SetLock, made, Boolean{true}, &bytes, &wasLocked);
    if (!bytes) {
        // Not yet handed to the caller, so nobody else would free it.
        CallHost(handles.Dispose, made);
        return kMemFull;
    }
    std::memcpy(bytes, full.data(), full.size());
    CallHost(handles.SetLock, made, Boolean{false}, static_cast<void**>(nullptr), &wasLocked);
    alias = made;
    return 0;
}

int ResolveAliasPath(Handle alias, std::string& path)
{
    if (!alias)
        return kHostActionFailed;
    const PSHandleSuite2& handles = HostActionSuites::Handle();
    const int32_t size = CallHost(handles.GetSize, alias);
    if (size <= 0 || size >= PATH_MAX)
        return kHostActionFailed;
    void* bytes = nullptr;
    Boolean wasLocked = false;
    CallHost(handles.SetLock, alias, Boolean{true}, &bytes, &wasLocked);
    if (!bytes)
        return kHostActionFailed;
    // Copied while locked, as the pointer is good only until the unlock.
    std::string named(static_cast<const char*>(bytes), static_cast<size_t>(size));
    CallHost(handles.SetLock, alias, Boolean{false}, static_cast<void**>(nullptr), &wasLocked);
    // stat stops at a zero byte, so with one inside it would check a shorter path than the one
    // returned.
    if (named.find('\0') != std::string::npos || named.front() != '/')
        return kHostActionFailed;
    struct stat info {};
    // Unlike on creation, the file itself must exist by now.
    if (stat(named.c_str(), &info) != 0)
        return kFileNotFound;
    path = std::move(named);
    return 0;
}

AliasHandle::~AliasHandle()
{
    if (!m_handle)
        return;
    try {
        CallHost(HostActionSuites::Handle().Dispose, m_handle);
    } catch (...) {
        // The suite is gone with what it made.
    }
}
