/*
 * Gives a test its own temporary home and puts the environment back afterwards. The ScopedTestHome
 * constructor makes the folder and points the XDG variables below it through ScopedEnvironment,
 * which saves each old value before overwriting it. On destruction the folder goes first, then the
 * member restores the variables. The environment belongs to the whole process, so overlapping
 * scopes must end in reverse order.
 */
#include "ScopedTestHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// Marks a variable that did not exist, which an empty string could not, since a variable may be
// set but empty.
constexpr const char* kUnset = "\x01";
constexpr const char* kVariables[] = {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
} // namespace

ScopedTestHome::ScopedTestHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
    // In the order of kVariables, which the loop pairs by index; the folders themselves are not
    // created here.
    const std::string folders[] = {state(), config(), data()};
    for (size_t i = 0; i < std::size(kVariables); ++i)
        m_variables.Set(kVariables[i], folders[i]);
}

ScopedTestHome::~ScopedTestHome()
{
    RemoveTree(m_path);
}

void ScopedTestHome::KeepUpdateChecksOnLoopback() const
{
    // The constructor only names this folder, and a file stream creates no missing folders.
    std::filesystem::create_directories(config());
    // Port 1 of the loopback address: refused at once.
    WriteFileText(config() + "/com.zarvelsoftware.zarveltoolbox2.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\">\n<dict>\n"
                  "\t<key>kAutoUpdateURLKey</key>\n\t<string>http://127.0.0.1:1/feed</string>\n"
                  "</dict>\n</plist>\n");
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    const char* old = std::getenv(name.c_str());
    m_saved.emplace_back(name, old != nullptr ? old : kUnset);
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so a variable set twice ends as it was before both.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
        if (saved->second == kUnset)
            unsetenv(saved->first.c_str());
        else
            setenv(saved->first.c_str(), saved->second.c_str(), 1);
    }
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    // Without owner rights a folder cannot be emptied; they are added to the top one only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened reads as empty text.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
