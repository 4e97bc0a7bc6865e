#pragma once

#include <atomic>
#include <memory>

#include "KVThread.h"
#include "KVWizardColorMaps.h"
#include "ZarvelCacheRef.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"

// The exact sharpening of the guided mode's right variation: the whole
// base image through the variation's colour maps, blurred with the 3 x 3
// Gaussian and sharpened by an unsharp mask of amount sharpness / 100. It
// runs on one KVThread worker at a time while the preview shows the GPU
// approximation; the final render waits for it or runs the same
// computation itself.
//
// The worker reads only its own input: a counted reference to the image
// and copies of the maps, the sharpness and the kernel, taken when it is
// started, so the main thread may change the variation meanwhile. It
// writes only its two tiles and, last, the done flag (release); the main
// thread reads the result only after seeing the flag (acquire) and never
// while a worker runs. Restart, Cancel and Complete are the main thread's.
//
// Statuses: 0; 1007 cancelled (not logged); 1005 a missing argument or an
// image the stages cannot read, 1002 no memory, 1016 no kernel (logged).
class KVWizardSharpener {
public:
    struct Input {
        ZarvelCacheRef image;
        KVWizardColorMaps maps = KVWizardColorMaps::Identity();
        int sharpness = 0;  // 0..300
        ZarvelKernel kernel;
    };

    KVWizardSharpener() = default;
    KVWizardSharpener(const KVWizardSharpener&) = delete;
    KVWizardSharpener& operator=(const KVWizardSharpener&) = delete;
    // Cancels and joins a running worker.
    ~KVWizardSharpener();

    // Cancels and joins the worker that runs, then starts a new one for the
    // input; sharpness 0 starts none. 0, or the worker's creation failure.
    [[nodiscard]] int Restart(Input input);
    // Sets the running worker's cancel flag, joins and deletes it; the done
    // flag is cleared.
    void Cancel();
    // Joins the worker without cancelling it; the done flag stays as the
    // worker left it.
    void Complete();

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    bool HasWorker() const { return m_worker != nullptr; }
    // The sharpened image once done, else null.
    const ZarvelImageTile* Result() const;
    // What the worker was last started for.
    const Input& CurrentInput() const { return m_input; }
    // Whether a result for this image, maps and sharpness is or will be
    // there once the worker has ended.
    bool IsFor(const ZarvelPSImageCache* image, const KVWizardColorMaps& maps, int sharpness) const
    {
        return m_input.image.get() == image && m_input.maps == maps && m_input.sharpness == sharpness;
    }
    // The status of the last run that ended (0 before any).
    long LastStatus() const { return m_lastStatus.load(std::memory_order_acquire); }

    // The whole computation on the calling thread into the two tiles (made
    // or remade when they do not fit the image); thread, when given, is
    // polled for cancellation after every row.
    [[nodiscard]] static long Sharpen(const Input& input, std::unique_ptr<ZarvelImageTile>& source,
                                      std::unique_ptr<ZarvelImageTile>& result, const KVThread* thread);

    // The stages, on the first colours channels (at most three) of every
    // pixel; the other channels are copied from the source by
    // applySharpness. Tiles are 8-bit (maximum 255) or 16-bit (32768).
    [[nodiscard]] static int applyColorTable(ZarvelImageTile& tile, const KVWizardColorMaps& maps, int colours,
                                             const KVThread* thread);
    [[nodiscard]] static int convolve(const ZarvelKernel& kernel, const ZarvelImageTile& source,
                                      ZarvelImageTile& destination, int colours, const KVThread* thread);
    [[nodiscard]] static int applySharpness(const ZarvelImageTile& source, ZarvelImageTile& blurred, float amount,
                                            int colours, const KVThread* thread);
    // An index mirrored at the edges of 0..size-1: -i below 0, 2 size - 1 - i
    // from size on, and always inside (a one-pixel side gives 0).
    static int MirrorIndex(int index, int size);

private:
    static long wizardSharpeningBootstrap(void* sharpener, const KVThread* thread);
    long wizardSharpening(const KVThread* thread);

    std::unique_ptr<KVThread> m_worker;
    Input m_input;
    std::unique_ptr<ZarvelImageTile> m_sourceTile;
    std::unique_ptr<ZarvelImageTile> m_resultTile;
    std::atomic<bool> m_done{false};
    std::atomic<long> m_lastStatus{0};
};
