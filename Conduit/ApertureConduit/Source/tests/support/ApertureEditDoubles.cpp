/*
 * Test doubles for the photo host's edit manager and for the image runs, with a writer of preset
 * files beside them. The manager hands out a table of plain callbacks whose context is the object
 * itself, so each call through the table reads or counts on that object. The runs log a call first
 * and then answer from what the test has set.
 */
#include "support/ApertureEditDoubles.h"

#include <filesystem>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

RecordingEditManager& ManagerOf(void* context)
{
    return *static_cast<RecordingEditManager*>(context);
}

} // namespace

// The table keeps this object's address as its context, so the object must stay where it was built
// and outlive every use of the table.
RecordingEditManager::RecordingEditManager(std::vector<std::string> paths)
    : m_paths(std::move(paths)), m_table{KVApertureEditManager::kVersion,
                                         this,
                                         [](void* c) { return static_cast<int32_t>(ManagerOf(c).m_paths.size()); },
                                         [](void* c, int32_t index) -> const char* {
                                             // An index outside the list makes at() throw instead
                                             // of reading past the end.
                                             const std::string& path =
                                                 ManagerOf(c).m_paths.at(static_cast<size_t>(index));
                                             // The pointer belongs to the string in m_paths and
                                             // holds only while that list is unchanged.
                                             return path.empty() ? nullptr : path.c_str();
                                         },
                                         [](void* c) { ++ManagerOf(c).m_ended; },
                                         [](void* c) { ++ManagerOf(c).m_cancelled; }}
{
}

int32_t RecordingImageRuns::ApplyPreset(const std::string& image, const std::string& preset)
{
    m_calls.push_back({"apply", image, preset});
    return Answer(image);
}

int32_t RecordingImageRuns::Edit(const std::string& image, const std::string* preset)
{
    // A null preset is logged as "", the same as an empty one.
    m_calls.push_back({"edit", image, preset ? *preset : ""});
    // A set edit answer wins over the failing image: with m_editAnswer 5, editing the failing
    // image gives 5, not -1.
    return m_editAnswer != 0 ? m_editAnswer : Answer(image);
}

int32_t RecordingImageRuns::ApplyLastEdit(const std::string& image)
{
    m_calls.push_back({"apply-last-edit", image, ""});
    return Answer(image);
}

std::string WriteTestPreset(const std::string& category, const std::string& name, const std::string& author,
                            const std::string& description, const std::string& previewBase64)
{
    std::string folder;
    static_cast<void>(GetStackPresetFolderPath(folder));
    folder += "/" + category;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".kvpe";
    // The texts go into the XML unescaped, so callers pass text that is already valid there.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "<key>author</key><string>" +
                       author + "</string>\n<key>description</key><string>" + description + "</string>\n";
    if (!previewBase64.empty())
        text += "<key>previewImage</key><data>" + previewBase64 + "</data>\n";
    WriteFileText(path, text + "</dict>\n</plist>\n");
    return path;
}
