#include "CmykProfile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Where Debian's free CMYK press profile lies once installed (the
// PostScript interpreter's colour data; listed in the setup packages).
constexpr const char* kStandardProfilePaths[] = {
    "/usr/share/color/icc/ghostscript/default_cmyk.icc",
};

// The synthetic press. Inks in the order C, M, Y; black absorbs evenly.
constexpr int kInks = 3;
// Share of each sRGB primary's light (R, G, B) an ink's full coverage
// absorbs: each ink mostly absorbs its complement, a little of the rest.
constexpr double kAbsorption[kInks][3] = {
    {0.95, 0.20, 0.08},
    {0.06, 0.95, 0.30},
    {0.02, 0.06, 0.90},
};
constexpr double kBlackAbsorption = 0.92;
constexpr double kDotGain = 1.5;      // coverage = 1 - (1 - ink)^kDotGain
constexpr double kTotalInkLimit = 3.0;
constexpr int kForwardGridPoints = 17;
constexpr int kReverseGridPoints = 33;
constexpr int kSolverSteps = 40;

double Coverage(double ink)
{
    return 1.0 - std::pow(1.0 - ink, kDotGain);
}

double InkOfCoverage(double coverage)
{
    return 1.0 - std::pow(1.0 - std::clamp(coverage, 0.0, 1.0), 1.0 / kDotGain);
}

double EncodeSRGB(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double DecodeSRGB(double encoded)
{
    encoded = std::clamp(encoded, 0.0, 1.0);
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// Reflected light of one primary under coverages c, m, y and black k.
double Reflectance(const std::array<double, kInks>& coverage, double black, int primary)
{
    double r = 1.0 - kBlackAbsorption * black;
    for (int i = 0; i < kInks; ++i)
        r *= 1.0 - kAbsorption[i][primary] * coverage[i];
    return r;
}

// The C, M, Y coverages that reflect the linear target under the black
// coverage: each ink answers its own primary, the others' small side
// absorption taken as it stands (Gauss-Seidel; the side terms are small, so
// it settles fast). Targets out of reach end at no or full coverage.
std::array<double, kInks> SolveCoverage(const double target[3], double black)
{
    std::array<double, kInks> coverage{};
    for (int step = 0; step < kSolverSteps; ++step) {
        for (int i = 0; i < kInks; ++i) {
            double others = 1.0 - kBlackAbsorption * black;
            for (int j = 0; j < kInks; ++j)
                if (j != i)
                    others *= 1.0 - kAbsorption[j][i] * coverage[j];
            coverage[i] = std::clamp((1.0 - target[i] / others) / kAbsorption[i][i], 0.0, 1.0);
        }
    }
    return coverage;
}

// Black generation: black takes over as the grey part of the colour
// deepens, all of it at the darkest.
double BlackCoverage(const std::array<double, kInks>& coloured)
{
    const double grey = *std::min_element(coloured.begin(), coloured.end());
    return grey * grey;
}

struct Transforms {
    cmsHTRANSFORM toLab;
    cmsHTRANSFORM fromLab;
};

// Inks (16-bit, 0 none) to encoded Lab.
cmsInt32Number SampleInksToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* transforms = static_cast<const Transforms*>(cargo);
    std::array<double, kInks> coverage{};
    for (int i = 0; i < kInks; ++i)
        coverage[i] = Coverage(in[i] / 65535.0);
    const double black = Coverage(in[3] / 65535.0);
    double rgb[3];
    for (int p = 0; p < 3; ++p)
        rgb[p] = EncodeSRGB(Reflectance(coverage, black, p));
    cmsCIELab lab;
    cmsDoTransform(transforms->toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

// Encoded Lab to inks (16-bit, 0 none): clipped into sRGB, black generated
// from the grey part, the coloured inks solved under it, then held to the
// total-ink limit.
cmsInt32Number SampleLabToInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* transforms = static_cast<const Transforms*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    double rgb[3];
    cmsDoTransform(transforms->fromLab, &lab, rgb, 1);
    double linear[3];
    for (int p = 0; p < 3; ++p)
        linear[p] = DecodeSRGB(rgb[p]);
    const double blackCoverage = BlackCoverage(SolveCoverage(linear, 0.0));
    const std::array<double, kInks> coverage = SolveCoverage(linear, blackCoverage);
    std::array<double, kInks> inks{};
    double colouredInk = 0;
    for (int i = 0; i < kInks; ++i)
        colouredInk += inks[i] = InkOfCoverage(coverage[i]);
    const double blackInk = InkOfCoverage(blackCoverage);
    const double room = kTotalInkLimit - blackInk;
    const double scale = colouredInk > room ? room / colouredInk : 1.0;
    for (int i = 0; i < kInks; ++i)
        out[i] = static_cast<cmsUInt16Number>(std::lround(inks[i] * scale * 65535.0));
    out[3] = static_cast<cmsUInt16Number>(std::lround(blackInk * 65535.0));
    return 1;
}

bool AddClutTag(cmsHPROFILE profile, cmsTagSignature tag, int gridPoints, int inputs, int outputs,
                cmsSAMPLER16 sampler, Transforms& transforms)
{
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(inputs),
                                             static_cast<cmsUInt32Number>(outputs));
    if (!pipeline)
        return false;
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(gridPoints),
                                            static_cast<cmsUInt32Number>(inputs),
                                            static_cast<cmsUInt32Number>(outputs), nullptr);
    const bool made = clut && cmsStageSampleCLut16bit(clut, sampler, &transforms, 0) &&
                      cmsPipelineInsertStage(pipeline, cmsAT_END, clut) && cmsWriteTag(profile, tag, pipeline);
    if (!made && clut && cmsPipelineStageCount(pipeline) == 0)
        cmsStageFree(clut);
    cmsPipelineFree(pipeline);
    return made;
}

}  // namespace

LcmsProfile CmykProfile::FromFile(const char* path)
{
    LcmsProfile profile(cmsOpenProfileFromFile(path, "r"));
    if (profile && cmsGetColorSpace(profile.get()) != cmsSigCmykData)
        profile.reset();
    return profile;
}

LcmsProfile CmykProfile::Standard()
{
    for (const char* path : kStandardProfilePaths)
        if (LcmsProfile profile = FromFile(path))
            return profile;
    return Synthetic();
}

LcmsProfile CmykProfile::Synthetic()
{
    LcmsProfile srgb(cmsCreate_sRGBProfile());
    LcmsProfile lab(cmsCreateLab4Profile(nullptr));
    LcmsProfile profile(cmsCreateProfilePlaceholder(nullptr));
    if (!srgb || !lab || !profile)
        return nullptr;
    const LcmsTransform toLab(cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    const LcmsTransform fromLab(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(), TYPE_RGB_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!toLab || !fromLab)
        return nullptr;
    Transforms transforms{toLab.get(), fromLab.get()};

    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), cmsSigCmykData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    const bool described = description && cmsMLUsetASCII(description, "en", "US", "Synthetic CMYK press") &&
                            cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    if (!described || !cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ()) ||
        !AddClutTag(profile.get(), cmsSigAToB0Tag, kForwardGridPoints, 4, 3, SampleInksToLab, transforms) ||
        !AddClutTag(profile.get(), cmsSigBToA0Tag, kReverseGridPoints, 3, 4, SampleLabToInks, transforms))
        return nullptr;
    return profile;
}
