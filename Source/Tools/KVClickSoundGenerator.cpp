// Build-time maker of the guided mode's pick click ("Kalvane_Click.wav"):
// 12 ms of 16-bit mono PCM at 44.1 kHz, a short tone with a sharp attack
// and an exponential decay, written the same on every build (no randomness)
// so that no sound file is kept in the tree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kClickRate = 44100;
constexpr int kClickSamples = kClickRate * 12 / 1000;

void PutLittleEndian(std::vector<char>& out, uint32_t value, int bytes)
{
    for (int byte = 0; byte < bytes; ++byte)
        out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
}

std::vector<int16_t> ClickSamples()
{
    std::vector<int16_t> samples(kClickSamples);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kClickSamples; ++i) {
        const double t = static_cast<double>(i) / kClickRate;
        // Two partials, the higher one fading first: a dry "tick".
        const double tone = 0.7 * std::sin(2 * pi * 2200 * t) * std::exp(-t / 0.0025) +
                            0.3 * std::sin(2 * pi * 5300 * t) * std::exp(-t / 0.0012);
        const double attack = std::min(1.0, i / 8.0);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(tone * attack * 30000.0));
    }
    return samples;
}

std::vector<char> Wav(const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, kClickRate, 4);
    PutLittleEndian(out, kClickRate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(out, dataBytes, 4);
    for (int16_t sample : samples)
        PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_click OUTPUT.wav\n");
        return 2;
    }
    const std::vector<char> wav = Wav(ClickSamples());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out.write(wav.data(), static_cast<std::streamsize>(wav.size())) || !out.flush()) {
        std::fprintf(stderr, "kv_make_click: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
