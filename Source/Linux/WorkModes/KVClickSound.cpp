/*
 * Plays a WAV resource without holding up the caller. Play reads the file, ParseWav turns it into
 * 16-bit samples, and a thread of the object's own passes them to PlayPcm, which reaches ALSA
 * through the functions bound by Alsa::Get. m_playing is set before that thread starts and cleared
 * as its last step. The thread uses the object, so the destructor waits for it.
 */
#include "KVClickSound.h"

#include <QFile>

#include <dlfcn.h>

#include <cstring>

#include "KVInterfaceFile.h"

namespace {

// The few entries of ALSA's library the click needs, bound at run time so
// that neither building nor running needs it.
struct Alsa {
    using Open = int (*)(void** pcm, const char* name, int stream, int mode);
    using SetParams = int (*)(void* pcm, int format, int access, unsigned channels, unsigned rate, int resample,
                              unsigned latency);
    using Write = long (*)(void* pcm, const void* buffer, unsigned long frames);
    using Simple = int (*)(void* pcm);
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);

    // These repeat the values of ALSA's own enumerators, since its header is not included; they
    // must match the library's binary interface.
    static constexpr int kPlayback = 0;
    static constexpr int kS16LE = 2;
    static constexpr int kInterleaved = 3;
    static constexpr unsigned kLatencyMicroseconds = 100000;

    Open open = nullptr;
    SetParams setParams = nullptr;
    Write write = nullptr;
    Simple drain = nullptr;
    Simple close = nullptr;

    // Binds the library once, on the first call, and keeps the outcome: a failed load is not tried
    // again. The library is never closed, so the pointers stay valid. Null is returned unless all
    // five functions were found, so callers need not test them singly.
    static const Alsa* Get()
    {
        static const Alsa alsa = [] {
            Alsa bound;
            void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return bound;
            // ALSA writes its own complaints (no card, no device) to stderr.
            if (auto quiet = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
                quiet(&Silent);
            bound.open = reinterpret_cast<Open>(dlsym(library, "snd_pcm_open"));
            bound.setParams = reinterpret_cast<SetParams>(dlsym(library, "snd_pcm_set_params"));
            bound.write = reinterpret_cast<Write>(dlsym(library, "snd_pcm_writei"));
            bound.drain = reinterpret_cast<Simple>(dlsym(library, "snd_pcm_drain"));
            bound.close = reinterpret_cast<Simple>(dlsym(library, "snd_pcm_close"));
            return bound;
        }();
        const bool whole = alsa.open && alsa.setParams && alsa.write && alsa.drain && alsa.close;
        return whole ? &alsa : nullptr;
    }

    static void Silent(const char*, int, const char*, int, const char*, ...) {}
};

void PlayPcm(const Alsa& alsa, const KVClickSound::Pcm& pcm)
{
    void* device = nullptr;
    if (alsa.open(&device, "default", Alsa::kPlayback, 0) < 0 || device == nullptr)
        return;
    if (alsa.setParams(device, Alsa::kS16LE, Alsa::kInterleaved, static_cast<unsigned>(pcm.channels),
                       static_cast<unsigned>(pcm.rate), 1, Alsa::kLatencyMicroseconds) == 0) {
        // ALSA counts frames, one sample per channel: 4410 stereo samples are 2205 frames.
        const unsigned long frames = pcm.samples.size() / static_cast<size_t>(pcm.channels);
        // Draining waits until the queued frames have been heard; closing straight after the write
        // would cut them off.
        if (alsa.write(device, pcm.samples.data(), frames) >= 0)
            alsa.drain(device);
    }
    alsa.close(device);
}

uint32_t Le32(const char* at)
{
    // Unsigned bytes keep values from 0x80 up from being sign-extended: 44 AC 00 00 gives 44100.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

uint16_t Le16(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

} // namespace

KVClickSound::~KVClickSound()
{
    if (m_player.joinable())
        m_player.join();
}

// Walks the RIFF chunks and returns the first data chunk that follows a usable format:
// uncompressed 16-bit, one or two channels. Anything else gives a Pcm without samples, which Play
// takes as failure.
KVClickSound::Pcm KVClickSound::ParseWav(const QByteArray& bytes)
{
    Pcm pcm;
    const char* data = bytes.constData();
    const size_t size = static_cast<size_t>(bytes.size());
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return pcm;
    bool format = false;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = Le32(data + at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within size, so this subtraction cannot wrap, and a chunk
        // reaching past the end is refused before it is read.
        if (length > size - body)
            return Pcm{};
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16) {
            const uint16_t encoding = Le16(data + body);
            pcm.channels = Le16(data + body + 2);
            pcm.rate = static_cast<int>(Le32(data + body + 4));
            const uint16_t bits = Le16(data + body + 14);
            format = encoding == 1 && bits == 16 && pcm.channels >= 1 && pcm.channels <= 2 && pcm.rate > 0;
        } else if (std::memcmp(data + at, "data", 4) == 0 && format) {
            pcm.samples.resize(length / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<int16_t>(Le16(data + body + 2 * i));
            // Drops an incomplete last frame: a stereo chunk of 14 bytes holds 7 samples, of which
            // 6 are kept.
            pcm.samples.resize(pcm.samples.size() - pcm.samples.size() % static_cast<size_t>(pcm.channels));
            return pcm;
        }
        // RIFF pads chunks of odd length with one byte that the length leaves out.
        at = body + length + (length & 1u);
    }
    return Pcm{};
}

bool KVClickSound::Play()
{
    if (IsPlaying())
        return false;
    QFile file(KVWorkModesResource("Kalvane_Click.wav"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Pcm pcm = ParseWav(file.readAll());
    const Alsa* alsa = Alsa::Get();
    if (pcm.samples.empty() || alsa == nullptr)
        return false;
    // The last thread may have finished but is still joinable, and assigning over a joinable
    // std::thread ends the program.
    if (m_player.joinable())
        m_player.join();
    // Set before the thread exists; set afterwards, it could overwrite the thread's own false and
    // stay true for good.
    m_playing.store(true, std::memory_order_release);
    m_player = std::thread([this, alsa, pcm = std::move(pcm)] {
        PlayPcm(*alsa, pcm);
        m_playing.store(false, std::memory_order_release);
    });
    return true;
}
