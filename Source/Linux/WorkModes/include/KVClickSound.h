#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The guided mode's pick click ("Kalvane_Click.wav", a tiny 16-bit PCM
// sound): played through ALSA's library, opened at run time when first
// needed, on a short-lived thread so the pick never waits for the device.
// ALSA is the base audio layer of the system (sound servers take its
// default device), and no process is spawned and no multimedia framework
// loaded for a 12 ms click. Without the library, a device or the sound
// resource, nothing is played and nothing is reported. A click that
// arrives while one is playing is dropped.
class KVClickSound {
public:
    // 16-bit PCM samples of a WAV file.
    struct Pcm {
        int channels = 0;
        int rate = 0;
        std::vector<int16_t> samples;
    };

    KVClickSound() = default;
    KVClickSound(const KVClickSound&) = delete;
    KVClickSound& operator=(const KVClickSound&) = delete;
    // Waits for a click that is playing.
    ~KVClickSound();

    // Loads the sound on every call (as the design asks) and plays it when
    // none is playing. False when nothing was started.
    bool Play();
    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }

    // The PCM data of a WAV file in memory: RIFF, a "fmt " chunk of PCM
    // with 16 bits per sample, and a "data" chunk; every size is checked
    // against the bytes there are. Empty samples for anything else.
    static Pcm ParseWav(const QByteArray& bytes);

private:
    std::thread m_player;
    std::atomic<bool> m_playing{false};
};
