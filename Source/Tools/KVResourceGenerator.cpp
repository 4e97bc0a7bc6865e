// Writes the filter's adjustment data into a resources folder at build time:
// the eight lookup tables (VLUT/130.bin … VLUT/137.bin) and the six
// skin-tone libraries (<Name>V2.dat).
//
//   kv_make_resources OUTPUT_FOLDER

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Curve = std::function<double(double x, double strength)>;  // both in 0..1

// A bump peaking at 1 where x is one third, zero at both ends: the weight
// of a shadow adjustment.
double ShadowBump(double x) { return 27.0 / 4.0 * x * (1 - x) * (1 - x); }

double Smoothstep(double x) { return x * x * (3 - 2 * x); }
double InverseSmoothstep(double x) { return 0.5 - std::sin(std::asin(1 - 2 * x) / 3); }

double ColorUp(double x, double s) { return std::pow(x, 1.0 / (1.0 + 0.9 * s)); }
double ColorDown(double x, double s) { return 1 - ColorUp(1 - x, s); }
double ContrastUp(double x, double s) { return x + 0.85 * s * (Smoothstep(x) - x); }
double ContrastDown(double x, double s) { return x + 0.85 * s * (InverseSmoothstep(x) - x); }
double ShadowUp(double x, double s) { return x + 0.3 * s * ShadowBump(x); }
double ShadowDown(double x, double s) { return x - 0.14 * s * ShadowBump(x); }
double HighlightUp(double x, double s) { return 1 - ShadowDown(1 - x, s); }
double HighlightDown(double x, double s) { return 1 - ShadowUp(1 - x, s); }

// Row-major: one row per input level, one column per amount 1..width.
// Rows never decrease with the level.
std::vector<uint8_t> MakeTable(const Curve& curve, int width)
{
    std::vector<uint8_t> table(256 * static_cast<size_t>(width));
    for (int amount = 1; amount <= width; ++amount) {
        int previous = 0;
        for (int level = 0; level < 256; ++level) {
            const double out = 255.0 * curve(level / 255.0, static_cast<double>(amount) / width);
            int value = static_cast<int>(std::lround(std::clamp(out, 0.0, 255.0)));
            value = std::max(value, previous);
            table[static_cast<size_t>(level) * static_cast<size_t>(width) + static_cast<size_t>(amount - 1)] =
                static_cast<uint8_t>(value);
            previous = value;
        }
    }
    return table;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "kv_make_resources: cannot write %s\n", path.c_str());
        return false;
    }
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

struct SkinLibrary {
    const char* name;  // the file name without "V2.dat"
    int minSaturation, maxSaturation;
    int minBrightness, maxBrightness;
    double skinHue;  // degrees: the hue a sample is led to
};

constexpr SkinLibrary kSkinLibraries[] = {
    {"African", 20, 70, 15, 80, 23.0},   {"Asian", 15, 55, 35, 100, 25.0},        {"Caucasian", 10, 50, 45, 100, 22.0},
    {"Latin", 15, 60, 30, 95, 24.0},     {"Middle Eastern", 15, 60, 30, 95, 24.0}, {"All", 10, 70, 15, 100, 24.0},
};
constexpr int kMinHueKey = 1;
constexpr int kMaxHueKey = 31;
constexpr int kSkinHueKey = 16;      // the middle of the hue strip
constexpr double kHueKeyDegrees = 1.0;
// A sample is matched to the one usable record of its row, and the models
// aim five hue keys below the key they matched: the usable record stands
// five keys above the library's skin hue, so that a sample is led to it.
constexpr int kUsableHueKey = kSkinHueKey + 5;
constexpr int kBrightnessStep = 5;   // brightness keys in steps of 5

// A skin colour of the given HSV saturation (percent), brightness key and
// hue (degrees, 0 to 60), with red the largest channel. Red runs from 100
// to 255 over the brightness keys, so that every saturation percent has a
// byte form; the smallest channel is chosen so that the rounded saturation
// of the bytes is exactly the key.
std::array<uint8_t, 3> SkinColor(int saturation, int brightness, double hue)
{
    const int red = 100 + static_cast<int>(std::lround(1.55 * brightness));
    int blue = static_cast<int>(std::lround(red * (1.0 - saturation / 100.0)));
    const auto keyOf = [red](int low) {
        return static_cast<int>(std::trunc((red - low) * 100.0 / red + 0.5));
    };
    while (blue > 0 && keyOf(blue) < saturation)
        --blue;
    while (blue < red && keyOf(blue) > saturation)
        ++blue;
    // Green lies between blue and red.
    const int green = blue + static_cast<int>(std::lround((red - blue) * hue / 60.0));
    return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

std::vector<uint8_t> MakeSkinLibrary(const SkinLibrary& library)
{
    std::vector<uint8_t> bytes(26, 0);
    const std::string name = library.name;
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 14), bytes.begin());
    bytes[14] = static_cast<uint8_t>(library.minSaturation);
    bytes[15] = static_cast<uint8_t>(library.maxSaturation);
    bytes[16] = kMinHueKey;
    bytes[17] = kMaxHueKey;
    uint32_t count = 0;
    for (int s = library.minSaturation; s <= library.maxSaturation; ++s) {
        for (int b = library.minBrightness; b <= library.maxBrightness; b += kBrightnessStep) {
            for (int h = kMinHueKey; h <= kMaxHueKey; ++h) {
                const double hue = library.skinHue + (h - kSkinHueKey) * kHueKeyDegrees;
                const auto rgb = SkinColor(s, b, hue);
                const uint8_t record[7] = {h == kUsableHueKey ? uint8_t{1} : uint8_t{0},
                                           static_cast<uint8_t>(s),
                                           static_cast<uint8_t>(b),
                                           static_cast<uint8_t>(h),
                                           rgb[0],
                                           rgb[1],
                                           rgb[2]};
                bytes.insert(bytes.end(), record, record + 7);
                ++count;
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        bytes[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_resources OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    mkdir((out + "/VLUT").c_str(), 0755);

    struct TableFile {
        int id;
        Curve curve;
        int width;
    } const tables[] = {
        {130, ColorUp, 100},    {131, ColorDown, 100},    {132, ContrastUp, 100}, {133, ContrastDown, 100},
        {134, HighlightUp, 50}, {135, HighlightDown, 50}, {136, ShadowUp, 50},    {137, ShadowDown, 50},
    };
    bool ok = true;
    for (const TableFile& t : tables)
        ok = WriteFile(out + "/VLUT/" + std::to_string(t.id) + ".bin", MakeTable(t.curve, t.width)) && ok;
    for (const SkinLibrary& library : kSkinLibraries)
        ok = WriteFile(out + "/" + library.name + "V2.dat", MakeSkinLibrary(library)) && ok;
    return ok ? 0 : 1;
}
