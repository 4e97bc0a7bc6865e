/*
 * Formats the bridge's settings and preset list as XML text and writes such a text to a file. The
 * caller fills an answer struct, passes it to the matching text function and hands the result to
 * KvaneWriteAnswerFile. Building the text touches no file, so only the last step can report an
 * error.
 */
#include "KvaneXmlAnswers.h"

#include <array>
#include <span>

#include "KvaneXmlText.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

// The position in each of these tables is the stored number, so inserting or reordering a text
// changes what existing values mean. Edit-with 4, the default, gives "PhotoshopCS5".
constexpr std::array kEditModeTexts = {"EditOriginal", "EditCopyWithAdjustments", "EditAsSmartObject"};
constexpr std::array kFileFormatTexts = {"PSD", "TIFF"};
constexpr std::array kColorSpaceTexts = {"AdobeRGB", "ProPhotoRGB", "sRGB"};
constexpr std::array kBitDepthTexts = {"8", "16"};
constexpr std::array kEditWithTexts = {"PhotoshopCS2", "PhotoshopCS3",    "PhotoshopCS4", "PhotoshopCS4_64",
                                       "PhotoshopCS5", "PhotoshopCS5_64", "Unknown"};

// The text of a value in its map; empty outside it.
const char* MappedText(std::span<const char* const> texts, int value)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index. An unknown
    // value still gets its element, with nothing in it.
    return value >= 0 && static_cast<size_t>(value) < texts.size() ? texts[static_cast<size_t>(value)] : "";
}

const char* FlagText(bool on)
{
    return on ? "true" : "false";
}

// Escapes nothing itself: free text must go through KvaneXmlEscaped first, while the table and
// flag texts need no escaping. A flag comes out as "   <ShowUI>false</ShowUI>" and a line feed.
void AppendElement(std::string& out, const char* name, const std::string& escapedText)
{
    out += std::string("   <") + name + ">" + escapedText + "</" + name + ">\n";
}

} // namespace

std::string KvaneSettingsAnswerText(const KvaneSettingsAnswer& answer)
{
    std::string out = "<KalvaneConduit>\n";
    AppendElement(out, "PresetFPN", KvaneXmlEscaped(answer.presetPath));
    AppendElement(out, "DefaultPresetFPN", KvaneXmlEscaped(answer.defaultPresetPath));
    AppendElement(out, "SessionID", KvaneXmlEscaped(answer.sessionID));
    AppendElement(out, "EditMode", MappedText(kEditModeTexts, answer.editMode));
    AppendElement(out, "FileFormat", MappedText(kFileFormatTexts, answer.fileFormat));
    AppendElement(out, "ColorSpace", MappedText(kColorSpaceTexts, answer.colorSpace));
    AppendElement(out, "BitDepth", MappedText(kBitDepthTexts, answer.bitDepth));
    AppendElement(out, "EditWithApp", MappedText(kEditWithTexts, answer.editWith));
    AppendElement(out, "StackWithOriginal", FlagText(answer.stackWithOriginal));
    AppendElement(out, "UsePreset", FlagText(answer.usePreset));
    AppendElement(out, "ShowUI", FlagText(answer.showUI));
    AppendElement(out, "EditAsSmartObject", FlagText(answer.editAsSmartObject));
    out += "</KalvaneConduit>\n";
    return out;
}

std::string KvanePresetListAnswerText(const KvanePresetListAnswer& answer)
{
    // These attributes are escaped but not shortened; the 1023-byte cut of KvaneXmlName applies to
    // the category and preset names below.
    std::string out = "<KalvanePresets basePath=\"" + KvaneXmlEscaped(answer.basePath) + "\" defaultPreset=\"" +
                      KvaneXmlEscaped(answer.defaultPreset) + "\" presetSuffix=\"" +
                      KvaneXmlEscaped(answer.presetSuffix) + "\" presetSeparator=\"" +
                      KvaneXmlEscaped(answer.separator) + "\">\n";
    for (const KvaneAnswerCategory& category : answer.categories) {
        // A category without presets is still written, as an element with no Preset inside.
        out += "   <Category name=\"" + KvaneXmlName(category.name) + "\">\n";
        for (const std::string& preset : category.presetNames)
            out += "      <Preset name=\"" + KvaneXmlName(preset) + "\"></Preset>\n";
        out += "   </Category>\n";
    }
    out += "</KalvanePresets>\n";
    return out;
}

// An empty path is refused before SaveToFile is tried, and both failures give the same code.
int KvaneWriteAnswerFile(const std::string& path, const std::string& text)
{
    // SaveToFile logs why the file could not be written.
    if (path.empty() || !SaveToFile(path, text.data(), text.size()))
        return ZARVEL_LOGGED(kZarvelMissingFile);
    return 0;
}
