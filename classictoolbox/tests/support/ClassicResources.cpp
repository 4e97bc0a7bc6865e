/*
 * Lays out a folder of test resources, one .bin file per type and id, and keeps it current until
 * the destructor puts the previous folder back. Every writer ends in writeText, which creates the
 * type's subfolder itself, so the writers need no set-up call and no fixed order.
 */
#include "ClassicResources.h"

#include <filesystem>

#include "TkClassicUpdate.h"
#include "TkSettings.h"
#include "ZarvelResourceContext.h"

// m_folder is built from m_home, so m_home must stay declared before it in the class.
ClassicResources::ClassicResources()
    : m_folder(m_home.path() + "/Product.plugin/Contents/Resources"), m_previous(ZarvelResourceContext::Current())
{
    std::filesystem::create_directories(m_folder);
    ZarvelResourceContext::SetCurrent(m_folder);
}

ClassicResources::~ClassicResources()
{
    ZarvelResourceContext::SetCurrent(m_previous);
}

void ClassicResources::write(const std::string& type, int id, const std::vector<uint8_t>& bytes) const
{
    writeText(type, id, std::string(bytes.begin(), bytes.end()));
}

void ClassicResources::writeText(const std::string& type, int id, const std::string& text) const
{
    std::filesystem::create_directories(m_folder + "/" + type);
    WriteFileText(m_folder + "/" + type + "/" + std::to_string(id) + ".bin", text);
}

void ClassicResources::writeStringList(int id, const std::vector<std::string>& items) const
{
    // A big-endian 16-bit count, then each item as one length byte and its characters: {"ABC"}
    // becomes 00 01 03 41 42 43. An item must therefore fit in 255 bytes.
    std::string list;
    list += static_cast<char>(items.size() >> 8);
    list += static_cast<char>(items.size() & 0xff);
    for (const std::string& item : items) {
        list += static_cast<char>(item.size());
        list += item;
    }
    writeText("STR#", id, list);
}

void ClassicResources::writeUpdateResources(const std::string& feed) const
{
    TbSettingsRec settings;
    settings.setMinimumProductVersion(300);
    // Comes after the setter so that the checksum is taken over the stored version.
    SetChecksum(&settings);
    write("Sett", TbSettingsRec::kResourceId, std::vector<uint8_t>(settings.bytes.begin(), settings.bytes.end()));
    writeStringList(kProductCodeListId, {"ABC"});
    write("vers", 1, {3, 0x09});
    writeStringList(kUpdateStringsListId, {feed, "0", "up to date", "unreachable"});
}
