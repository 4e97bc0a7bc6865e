/*
 * Checks the WAV parser and the player behind the click sound. Small WAV files are built in memory
 * to see which forms yield samples and which yield none. The shipped resource then goes through
 * the same parser to have its length, loudness and ending measured. The last test plays the sound
 * three times and expects an empty error log.
 */
#include "KVClickSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QFile>

#include <chrono>
#include <thread>

#include "KVInterfaceFile.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

// Puts a 44-byte header before the data. The RIFF size stays zero, so the accepted cases also show
// that the parser does not depend on it. A declaredDataSize of 0 or more replaces the true size,
// which lets a header promise more bytes than follow.
QByteArray Wav(int encoding, int channels, int bits, const QByteArray& data, int declaredDataSize = -1)
{
    QByteArray fmt(16, '\0');
    const auto put16 = [](QByteArray& b, int at, int v) { b[at] = char(v & 0xFF); b[at + 1] = char((v >> 8) & 0xFF); };
    const auto put32 = [&](QByteArray& b, int at, int v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, (v >> 16) & 0xFFFF); };
    put16(fmt, 0, encoding);
    put16(fmt, 2, channels);
    put32(fmt, 4, 44100);
    put32(fmt, 8, 44100 * channels * bits / 8);
    put16(fmt, 12, channels * bits / 8);
    put16(fmt, 14, bits);
    QByteArray size4(4, '\0');
    QByteArray out = "RIFF" + QByteArray(4, '\0') + "WAVE";
    put32(size4, 0, 16);
    out += "fmt " + size4 + fmt;
    put32(size4, 0, declaredDataSize >= 0 ? declaredDataSize : static_cast<int>(data.size()));
    out += "data" + size4 + data;
    return out;
}

TEST(ClickSound, WavFilesTable)
{
    // Little-endian samples 1, 2, -1 and -32768. The stereo case appends a fifth; its 10 bytes
    // hold two whole 4-byte frames, so 4 samples remain.
    const QByteArray four = QByteArray::fromHex("01000200ffff0080");
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t samples;
    } const cases[] = {
        {"mono 16-bit PCM", Wav(1, 1, 16, four), 4},
        {"stereo keeps whole frames", Wav(1, 2, 16, four + QByteArray::fromHex("0100")), 4},
        {"8-bit is refused", Wav(1, 1, 8, four), 0},
        {"compressed is refused", Wav(3, 1, 16, four), 0},
        {"a data size beyond the file", Wav(1, 1, 16, four, 4000), 0},
        {"not RIFF", QByteArray("RIFX") + Wav(1, 1, 16, four).mid(4), 0},
        {"truncated", Wav(1, 1, 16, four).left(20), 0},
        {"empty", QByteArray(), 0},
    };
    for (const Case& c : cases) {
        const KVClickSound::Pcm pcm = KVClickSound::ParseWav(c.bytes);
        EXPECT_EQ(pcm.samples.size(), c.samples) << c.name;
    }
    const KVClickSound::Pcm pcm = KVClickSound::ParseWav(Wav(1, 1, 16, four));
    EXPECT_EQ(pcm.samples[1], 2);
    EXPECT_EQ(pcm.samples[2], -1);
    EXPECT_EQ(pcm.samples[3], -32768);
    EXPECT_EQ(pcm.rate, 44100);
}

TEST(ClickSound, TheShippedClickIsAShortPcmSound)
{
    QFile file(KVWorkModesResource("Kalvane_Click.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const KVClickSound::Pcm pcm = KVClickSound::ParseWav(file.readAll());
    ASSERT_FALSE(pcm.samples.empty());
    // The samples of all channels are counted together, hence the division by channels. Mono at
    // 44100 Hz must stay below 2205 samples.
    EXPECT_LT(static_cast<double>(pcm.samples.size()) / pcm.rate / pcm.channels, 0.05);
    // Audible, and faded out by its end (no crack when it stops).
    int peak = 0;
    for (int16_t sample : pcm.samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 8000);
    // The limit scales with the peak: for a peak of 10000 the last sample must be below 500.
    EXPECT_LT(std::abs(static_cast<int>(pcm.samples.back())), peak / 20);
}

TEST(ClickSound, WithoutAnAudioDeviceItIsSilentWithoutError)
{
    ScopedTestHome home;
    ZarvelErrors::ClearErrorLog();
    {
        // The player is destroyed before the log is read, so an error logged during its
        // destruction would be caught too.
        KVClickSound click;
        for (int i = 0; i < 3; ++i) {
            (void)click.Play();
            // Waits at most 200 times 5 ms, about a second, so a playback that does not end fails
            // the check below instead of hanging the test.
            for (int wait = 0; wait < 200 && click.IsPlaying(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_FALSE(click.IsPlaying());
        }
    }
    EXPECT_EQ(ReadFileText(ZarvelErrors::LogPath()), "");
}

} // namespace
