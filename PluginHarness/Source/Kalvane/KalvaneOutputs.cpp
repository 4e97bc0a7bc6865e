#include "KalvaneOutputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "ImageIO/ImageFile.h"
#include "ZarvelFileUtils.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat about {};
    return stat(path.c_str(), &about) == 0 && S_ISDIR(about.st_mode);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a path will name once written: an existing file by its device and
// inode (hard links and symbolic links included), anything else by its
// path with the folders' links resolved.
std::string Destination(const std::string& path)
{
    struct stat about {};
    if (stat(path.c_str(), &about) == 0)
        return "file " + std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino);
    std::error_code ignored;
    return "path " + std::filesystem::weakly_canonical(path, ignored).string();
}

// The first corrected name beside image that neither exists nor is taken
// by an earlier image of the call.
std::string FreeName(const std::string& image, std::set<std::string>& taken)
{
    for (int n = 1;; ++n) {
        const std::string name = ImageFile::CorrectedName(image, n);
        struct stat about {};
        if (lstat(name.c_str(), &about) != 0 && taken.insert(Destination(name)).second)
            return name;
    }
}

// Refuses two results for one file, and a result over an input: another
// one, or its own under another name (a hard link, a symbolic link),
// which only --in-place replaces. Files are compared by identity.
std::string Clash(const std::vector<KalvaneOutput>& outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        const KalvaneOutput& a = outputs[i];
        const std::string aOut = a.output.empty() ? a.image : a.output;
        const std::string aDestination = Destination(aOut);
        for (size_t j = 0; j < outputs.size(); ++j) {
            if (j == i)
                continue;
            const KalvaneOutput& b = outputs[j];
            const std::string bOut = b.output.empty() ? b.image : b.output;
            if (j > i && Destination(bOut) == aDestination)
                return a.image + " and " + b.image + " would both be written to " + aOut + "; nothing was written";
            if (Destination(b.image) == aDestination)
                return "the result of " + a.image + " would be written over the input " + b.image +
                       "; nothing was written";
        }
        if (!a.output.empty() && aDestination == Destination(a.image))
            return "the result of " + a.image + " would be written over that file itself (" + a.output +
                   " is the same file); nothing was written; give --in-place to replace it";
    }
    return {};
}

} // namespace

std::vector<KalvaneOutput> PlanKalvaneOutputs(const KalvaneCommand& command, std::string& error)
{
    const bool apply = command.verb == KalvaneCommand::Verb::kApply;
    const bool toOutput = apply && !command.output.empty();
    if (toOutput) {
        if (const std::string kind = ImageFile::NotAFile(command.output); !kind.empty() && !IsFolder(command.output)) {
            error = "-o " + command.output + ": is " + kind + "; give a file name or an existing folder";
            return {};
        }
        if (command.images.size() > 1 && !IsFolder(command.output)) {
            error = "-o " + command.output + ": with several images, give an existing folder";
            return {};
        }
        // A file is written in the kind its name says: a name that says
        // none is refused, not written in another kind under it.
        if (const std::string unknown = ImageFile::UnknownKindOfName(command.output);
            !unknown.empty() && !IsFolder(command.output)) {
            error = "-o " + unknown + ", or an existing folder";
            return {};
        }
    }
    const bool intoFolder = toOutput && IsFolder(command.output);
    std::set<std::string> taken;
    std::vector<KalvaneOutput> outputs;
    for (const std::string& image : command.images) {
        KalvaneOutput planned;
        planned.image = image;
        if (intoFolder) {
            planned.output = command.output + "/" + BaseName(image);
        } else if (toOutput) {
            // The output file is written in the kind its name says.
            planned.output = command.output;
            planned.saveAs = ImageFile::FormatOfName(command.output);
        } else if (apply && !command.inPlace) {
            planned.output = FreeName(image, taken);
            planned.outputIsNew = true;
        }
        outputs.push_back(std::move(planned));
    }
    if (error = Clash(outputs); !error.empty())
        return {};
    return outputs;
}

std::vector<std::string> KalvaneOutputFolders(const std::vector<KalvaneOutput>& outputs)
{
    std::set<std::string> seen;
    std::vector<std::string> folders;
    for (const KalvaneOutput& planned : outputs) {
        const std::string target = planned.output.empty() ? planned.image : planned.output;
        std::error_code ignored;
        // In place, the file a link names is what is written, in its folder.
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ignored);
        for (const std::string& folder : {FolderOfPath(target), resolved.parent_path().string()})
            if (!folder.empty() && seen.insert(folder).second)
                folders.push_back(folder);
    }
    return folders;
}
