/*
 * Converts a variation to and from property-list text. Save writes eight entries and hands over
 * the text only when every step worked; Load reads the same eight keys, then narrows and clamps
 * the values into a local record before it replaces the target. Both directions share the key
 * names, so changing one makes earlier recorded data unreadable.
 */
#include "KVWizardData.h"

#include <cstring>

#include "KVSettingRange.h"
#include "ZarvelPlist.h"

namespace KVWizardData {
namespace {

constexpr const char* kBrightnessKey = "kWizardBrightnessKey";
constexpr const char* kColorAmountKey = "kWizardColorAmountKey";
constexpr const char* kSharpnessKey = "kWizardSharpnessAmountKey";
constexpr const char* kColorTypeKey = "kWizardColorTypeKey";
constexpr const char* kRDiffKey = "kWizardRDiffKey";
constexpr const char* kGDiffKey = "kWizardGDiffKey";
constexpr const char* kBDiffKey = "kWizardBDiffKey";
constexpr const char* kOpacityKey = "DravikOpacity";

constexpr KVSettingRange kPercent{-100, 100, 0};
constexpr KVSettingRange kSharpness{0, 300, 0};
constexpr KVSettingRange kOpacity{0, 100, 0};
constexpr const char kColorLetters[] = "RGBCMY";

// False both for an absent key and for a value that cannot be read as an integer; Load treats the
// two alike.
bool Read(ZarvelPlistView root, const char* key, int64_t& value)
{
    ZarvelPlistView item;
    return root.find(key, item) == ZarvelPlistStatus::kOk && item.readInt64(value) == ZarvelPlistStatus::kOk;
}

// The low eight bits, as the byte fields are written.
int8_t LowByte(int64_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)); }

// Works on the low byte, so 338 = 256 + 82 gives R; a byte that is none of the six letters becomes
// 0.
char ColorLetter(int64_t value)
{
    const char letter = static_cast<char>(LowByte(value));
    return letter != 0 && std::strchr(kColorLetters, letter) != nullptr ? letter : 0;
}

} // namespace

int Save(const tagWizardData& data, std::string& xml)
{
    ZarvelPlist root = ZarvelPlist::Dictionary();
    const auto put = [&root](const char* key, ZarvelPlist&& value) {
        return root.set(key, std::move(value)) == ZarvelPlistStatus::kOk;
    };
    // Signed bytes go out as unsigned ones: -5 is stored as 251, and LowByte turns 251 back into
    // -5.
    const auto byte = [](int8_t value) { return ZarvelPlist::UInt8(static_cast<uint8_t>(value)); };
    // The chain stops at the first entry that cannot be set, and xml is then left untouched.
    const bool made = put(kBrightnessKey, ZarvelPlist::Int32(data.brightness)) &&
                      put(kColorAmountKey, ZarvelPlist::Int32(data.colorAmount)) &&
                      put(kSharpnessKey, ZarvelPlist::Int32(data.sharpnessAmount)) &&
                      put(kColorTypeKey, byte(static_cast<int8_t>(data.colorType))) &&
                      put(kRDiffKey, byte(data.rDiff)) && put(kGDiffKey, byte(data.gDiff)) &&
                      put(kBDiffKey, byte(data.bDiff)) && put(kOpacityKey, ZarvelPlist::Int32(data.dravikOpacity));
    std::string text;
    if (!made || root.toXml(text) != ZarvelPlistStatus::kOk)
        return kCannotCreate;
    xml = std::move(text);
    return 0;
}

int Load(std::string_view bytes, tagWizardData& target)
{
    ZarvelPlist root;
    if (ZarvelPlist::FromXml(bytes, root) != ZarvelPlistStatus::kOk || !root.isDictionary())
        return kMalformed;
    int64_t brightness, amount, sharpness, type, r, g, b, opacity;
    if (!Read(root, kBrightnessKey, brightness) || !Read(root, kColorAmountKey, amount) ||
        !Read(root, kSharpnessKey, sharpness) || !Read(root, kColorTypeKey, type) || !Read(root, kRDiffKey, r) ||
        !Read(root, kGDiffKey, g) || !Read(root, kBDiffKey, b) || !Read(root, kOpacityKey, opacity))
        return kMalformed;
    tagWizardData data;
    data.brightness = kPercent.clamp(brightness);
    data.colorAmount = kPercent.clamp(amount);
    data.sharpnessAmount = kSharpness.clamp(sharpness);
    data.colorType = ColorLetter(type);
    // The byte is reinterpreted before the clamp: 251 becomes -5 and stays, while 150 becomes -106
    // and is clamped to -100.
    data.rDiff = static_cast<int8_t>(kPercent.clamp(LowByte(r)));
    data.gDiff = static_cast<int8_t>(kPercent.clamp(LowByte(g)));
    data.bDiff = static_cast<int8_t>(kPercent.clamp(LowByte(b)));
    data.dravikOpacity = kOpacity.clamp(opacity);
    target = data;
    return 0;
}

} // namespace KVWizardData
