/*
 * Converts colours for the plug-in by two routes: the ColorServices callback, which takes one
 * colour of four components, and the suite's functions, which take arrays. Grey and RGB end in
 * ConvertGrey on both routes, while only the callback reaches the CMYK tables, through Convert. A
 * static pointer names the colour world of the monitor conversion. It is not owned here, so
 * whoever sets it must withdraw it before that object is destroyed.
 */
#include "PSColorServices.h"

#include <algorithm>

#include "CmykTables.h"
#include "DocumentColourWorld.h"

namespace {

const DocumentColourWorld* sDocumentColourWorld = nullptr;

// RGB (c0..c2) to grey in c0, with the host's integer weights.
int16_t GreyOf(int32_t r, int32_t g, int32_t b)
{
    // The weights add up to 128, so the shift by 7 divides by their sum and 64 rounds: 255 in all
    // three gives 32704 >> 7 = 255.
    return static_cast<int16_t>((38 * r + 76 * g + 14 * b + 64) >> 7);
}

bool IsGreyPair(int32_t source, int32_t result)
{
    return (source == kColorSpaceRGB && result == kColorSpaceGray) ||
           (source == kColorSpaceGray && result == kColorSpaceRGB);
}

OSErr ConvertGrey(int32_t source, int32_t result, int32_t c[4])
{
    // Equal spaces succeed with the components untouched, whatever the space is, because this test
    // comes before the pair is checked.
    if (source == result)
        return 0;
    if (!IsGreyPair(source, result))
        return kFilterBadParameters;
    if (source == kColorSpaceRGB) {
        c[0] = GreyOf(c[0], c[1], c[2]);
        c[1] = c[2] = c[3] = 0;
    } else {
        c[1] = c[2] = c[0];
        c[3] = 0;
    }
    return 0;
}

// Through the host's tables, on the components' low bytes.
OSErr ConvertCmyk(int32_t source, int32_t result, int32_t c[4])
{
    const CmykTables& tables = CmykTables::Host();
    if (!tables.built)
        return kFilterBadParameters;
    // The output starts at zero, so a component the table does not write comes back as 0.
    uint8_t in[4], out[4] = {};
    for (int i = 0; i < 4; ++i)
        in[i] = static_cast<uint8_t>(c[i] & 0xFF);
    if (source == kColorSpaceCMYK)
        tables.CmykToRgb(in, out);
    else
        tables.RgbToCmyk(in, out);
    for (int i = 0; i < 4; ++i)
        c[i] = out[i];
    return 0;
}

OSErr Convert(int32_t source, int32_t result, int32_t c[4])
{
    if ((source == kColorSpaceRGB && result == kColorSpaceCMYK) ||
        (source == kColorSpaceCMYK && result == kColorSpaceRGB))
        return ConvertCmyk(source, result, c);
    // Pairs other than RGB with CMYK land here, where they are refused unless they are grey with
    // RGB or twice the same space.
    return ConvertGrey(source, result, c);
}

SPErr Convert8(int32_t sourceSpace, int32_t resultSpace, Color8* colors, int16_t count)
{
    if (!colors || count < 0)
        return kSPBadParameterError;
    for (int16_t i = 0; i < count; ++i) {
        // The three components sit at indices 1 to 3 of a Color8; index 0 is neither read nor
        // written.
        int32_t c[4] = {colors[i][1], colors[i][2], colors[i][3], 0};
        // The pair is the same for the whole array, so an unsupported one fails on the first
        // colour, before anything is changed. With a count of 0 it is not tested at all.
        if (ConvertGrey(sourceSpace, resultSpace, c) != 0)
            return kFilterBadParameters;
        for (int k = 0; k < 3; ++k)
            colors[i][k + 1] = static_cast<uint8_t>(std::clamp(c[k], 0, 255));
    }
    return kSPNoError;
}

SPErr Convert16(int32_t sourceSpace, int32_t resultSpace, uint16_t (*colors)[4], int16_t count)
{
    if (!colors || count < 0)
        return kSPBadParameterError;
    for (int16_t i = 0; i < count; ++i) {
        int32_t c[4] = {colors[i][0], colors[i][1], colors[i][2], colors[i][3]};
        if (ConvertGrey(sourceSpace, resultSpace, c) != 0)
            return kFilterBadParameters;
        for (int k = 0; k < 4; ++k)
            colors[i][k] = static_cast<uint16_t>(std::clamp(c[k], 0, 65535));
    }
    return kSPNoError;
}

SPErr ConvertToMonitorRGB(int32_t sourceSpace, Color8* colors, Color8* monitorColors, int16_t count)
{
    if (!colors || !monitorColors || count < 0)
        return kSPBadParameterError;
    if (sourceSpace != kColorSpaceRGB)
        return kFilterBadParameters;
    // The fallback when no document's world is set is built from an empty profile, once, on first
    // use.
    static const DocumentColourWorld kPassThrough{{}};
    (sDocumentColourWorld ? *sDocumentColourWorld : kPassThrough).ToMonitor(colors, monitorColors, count);
    return kSPNoError;
}

SPErr Convert16to8(const uint16_t* input, uint8_t* output, int16_t count)
{
    if (!input || !output || count < 0)
        return kSPBadParameterError;
    std::transform(input, input + count, output, PSColorServices::Sample16To8);
    return kSPNoError;
}

SPErr Convert8to16(const uint8_t* input, uint16_t* output, int16_t count)
{
    if (!input || !output || count < 0)
        return kSPBadParameterError;
    std::transform(input, input + count, output, PSColorServices::Sample8To16);
    return kSPNoError;
}

}  // namespace

void PSColorServices::UseDocumentColourWorld(const DocumentColourWorld* world)
{
    sDocumentColourWorld = world;
}

const DocumentColourWorld* PSColorServices::DocumentColourWorldInUse()
{
    return sDocumentColourWorld;
}

uint8_t PSColorServices::Sample16To8(uint16_t v)
{
    // Values above 32768 are treated as 32768, the top of the host's range. Adding 16384, half the
    // divisor, rounds: 16384 gives 4194304 >> 15 = 128.
    const uint32_t clamped = std::min<uint32_t>(v, 32768);
    return static_cast<uint8_t>((clamped * 255 + 16384) >> 15);
}

uint16_t PSColorServices::Sample8To16(uint8_t v)
{
    // The factor makes the ends meet: 255 * 32897 >> 8 is 32768, and 0 stays 0. A value of 1
    // becomes 128, which Sample16To8 turns back into 1.
    return static_cast<uint16_t>((uint32_t{v} * 32897) >> 8);
}

OSErr PSColorServices::ConvertColorSpace(ColorServicesInfo& info)
{
    // The conversion works on a copy, so a refused pair leaves the caller's components as they
    // were.
    int32_t c[4] = {info.colorComponents[0], info.colorComponents[1], info.colorComponents[2],
                    info.colorComponents[3]};
    if (const OSErr e = Convert(info.sourceSpace, info.resultSpace, c))
        return e;
    for (int i = 0; i < 4; ++i)
        info.colorComponents[i] = static_cast<int16_t>(c[i]);
    return 0;
}

OSErr PSColorServices::ColorServices(ColorServicesInfo* info)
{
    if (!info)
        return kParamErr;
    if (info->selector != kColorServicesConvertColor)
        return kFilterBadParameters;
    return ConvertColorSpace(*info);
}

const PSColorSpaceSuite1& PSColorServices::Suite()
{
    static const PSColorSpaceSuite1 suite = {Convert8, Convert16, ConvertToMonitorRGB, Convert16to8, Convert8to16};
    return suite;
}
