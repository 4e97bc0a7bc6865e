/*
 * Reads properties of the host's documents: depth, mode, size, format, path, identifiers and
 * flags. A query builds a reference to one property, usually of the active document, lets the host
 * fill a result descriptor, and reads the value back under the same key. An int result of 0 means
 * success, and the out values are to be used only then.
 */
#include "HostDocumentQueries.h"

#include <array>
#include <cmath>
#include <climits>
#include <utility>

#include "HostActionFrame.h"
#include "HostActionSupport.h"

namespace {

// Gets the property key of the active document into result.
void GetDocumentProperty(AutoDesc& result, DescriptorKeyID key)
{
    GetPropertyOf(result, key, PutTargetDocument);
}

int GetDocumentBoolean(DescriptorKeyID key, unsigned char& out)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetDocumentProperty(result, key);
        Boolean value = 0;
        ThrowIfError(CallHost(Desc().GetBoolean, result.get(), key, &value));
        out = value ? 1 : 0;
    });
}

// A unit float of the active document, written straight from the answer.
int GetCurrentDocumentProperty(unsigned key, unsigned& unit, double& value)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetDocumentProperty(result, key);
        DescriptorUnitID readUnit = 0;
        ThrowIfError(CallHost(Desc().GetUnitFloat, result.get(), key, &readUnit, &value));
        unit = readUnit;
    });
}

// Pixels of a side given in pixels or in points at the resolution,
// rounded half up; false for any other unit or a size no int holds.
bool SideInPixels(unsigned unit, double value, double resolution, int& pixels)
{
    // Adding 0.5 and then cutting the fraction does the rounding for positive sizes. 144 points at
    // a resolution of 300 give 300 * 144 / 72 + 0.5 = 600.5, so 600 pixels.
    double sum = 0;
    if (unit == unitPixels)
        sum = value + 0.5;
    else if (unit == unitPoints)
        sum = resolution * value / 72.0 + 0.5;
    else
        return false;
    // The cast to int is undefined for a value outside int's range, so NaN, infinities and sizes
    // too large are refused first. The limits lie one beyond INT_MIN and INT_MAX because the cast
    // drops the fraction: INT_MAX + 0.5 still fits.
    if (!std::isfinite(sum) || sum <= double(INT_MIN) - 1.0 || sum >= double(INT_MAX) + 1.0)
        return false;
    pixels = static_cast<int>(sum);
    return true;
}

// bytes is the depth in bits divided by 8. imageMode is a bit position, not a mask, and must stay
// below the width of unsigned.
struct ModeRow {
    uint32_t mode;
    int bytes;
    int imageMode;
};

// The host's colour mode and bytes per channel to its image-mode number.
constexpr std::array<ModeRow, 12> kModeRows = {{
    {"Gryc"_4cc, 1, 1},
    {"RGBC"_4cc, 1, 3},
    {"ECMY"_4cc, 1, 4},
    {"Dtn "_4cc, 1, 8},
    {"LbCl"_4cc, 1, 9},
    {"Gryc"_4cc, 2, 10},
    {"RGBC"_4cc, 2, 11},
    {"LbCl"_4cc, 2, 12},
    {"ECMY"_4cc, 2, 13},
    {"Dtn "_4cc, 2, 15},
    {"RGBC"_4cc, 4, 16},
    {"Gryc"_4cc, 4, 17},
}};

}  // namespace

int GetImageDepth(int& depth)
{
    return GetIntegerProperty("Dpth"_4cc, PutTargetDocument, depth);
}

int GetIsDirty(unsigned char& dirty)
{
    return GetDocumentBoolean("IsDr"_4cc, dirty);
}

int GetDocumentHasSelection(unsigned char& hasSelection)
{
    return GetDocumentBoolean("fsel"_4cc, hasSelection);
}

int GetDocumentFormat(std::string& format)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetDocumentProperty(result, "Fmt "_4cc);
        std::array<char, 256> text{};
        ThrowIfError(CallHost(Desc().GetString, result.get(), "Fmt "_4cc, text.data(), uint32_t{text.size()}));
        // Ends the text within the array even when the host used all 256 bytes; a longer format
        // name is cut.
        text.back() = '\0';
        format = text.data();
    });
}

int GetCurrentDocumentID(int& id)
{
    id = -1;
    return GetIntegerProperty("DocI"_4cc, PutTargetDocument, id);
}

int GetDocumentID(int index, int& id)
{
    // Set before the query so that a failure leaves -1 and not the identifier from an earlier
    // call.
    id = -1;
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        PutPropertyElement(reference, "DocI"_4cc);
        ThrowIfError(CallHost(Ref().PutIndex, reference.get(), "Dcmn"_4cc, static_cast<uint32_t>(index)));
        GetInto(result, reference);
        int32_t value = 0;
        ThrowIfError(CallHost(Desc().GetInteger, result.get(), "DocI"_4cc, &value));
        id = value;
    });
}

int GetDocumentCount(int& count)
{
    count = 0;
    return GetIntegerProperty("NmbD"_4cc, PutApplication, count);
}

int GetDocumentPath(std::string& path)
{
    AliasHandle alias;
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetDocumentProperty(result, "FilR"_4cc);
        ThrowIfError(CallHost(Desc().GetAlias, result.get(), "FilR"_4cc, &alias.get()));
        ThrowIfError(ResolveAliasPath(alias, path));
    });
}

int GetDocumentMode(unsigned& mask)
{
    mask = 0;
    return RunHostAction([&] {
        DescriptorEnumTypeID type = 0;
        DescriptorEnumID mode = 0;
        {
            AutoDesc result(AutoDesc::Start::Empty);
            GetDocumentProperty(result, "Md  "_4cc);
            ThrowIfError(CallHost(Desc().GetEnumerated, result.get(), "Md  "_4cc, &type, &mode));
        }
        int32_t depth = 0;
        {
            AutoDesc result(AutoDesc::Start::Empty);
            GetDocumentProperty(result, "Dpth"_4cc);
            ThrowIfError(CallHost(Desc().GetInteger, result.get(), "Dpth"_4cc, &depth));
        }
        // 8, 16 and 32 bits give 1, 2 and 4. A depth of 1 gives 0, which no row has, so mask stays
        // 0 while the call still succeeds.
        const int bytes = depth / 8;
        // 'RGBC' at 16 bits finds the row with 11 and sets mask to 1u << 11, or 2048. No pair of
        // mode and bytes is listed twice, so at most one row applies.
        for (const ModeRow& row : kModeRows)
            if (row.mode == mode && row.bytes == bytes)
                mask = 1u << row.imageMode;
    });
}

int GetDocumentSize(int& width, int& height, double& resolution)
{
    unsigned resolutionUnit = 0, widthUnit = 0, heightUnit = 0;
    double widthValue = 0, heightValue = 0;
    // The resolution comes first because a side given in points cannot be turned into pixels
    // without it.
    if (const int result = GetCurrentDocumentProperty("Rslt"_4cc, resolutionUnit, resolution))
        return result;
    if (const int result = GetCurrentDocumentProperty("Wdth"_4cc, widthUnit, widthValue))
        return result;
    if (const int result = GetCurrentDocumentProperty("Hght"_4cc, heightUnit, heightValue))
        return result;
    // The formula in SideInPixels needs a density per inch, so a resolution in another unit is
    // refused.
    if (resolutionUnit != unitResolution)
        return kHostActionFailed;
    if (!SideInPixels(widthUnit, widthValue, resolution, width))
        return kHostActionFailed;
    if (!SideInPixels(heightUnit, heightValue, resolution, height))
        return kHostActionFailed;
    return 0;
}
