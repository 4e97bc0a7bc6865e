#pragma once

#include <functional>

class KVWizardDialogModel;
class KVWizardSharpener;
class ZarvelPSImageCache;

// The guided mode's full-resolution render of the accepted (right)
// variation, on the CPU: no display and no GL context are needed, so the
// same code serves the apply of the window and every silent replay. It
// gives what the preview's right viewport shows for the same steps: the
// right base image through the right colour maps (none when the variation
// bypasses them), or at a non-zero sharpness the exact sharpening of
// KVWizardSharpener. At the dynamic-range step the base is the compressed
// image blended over the right one at the record's opacity, as the preview
// lays it over. At the automatic-colour step the result is the
// cast-removed image as it stands.
//
// The image is written in tiles of 256 x 256, row by row from the top;
// once more than 2 seconds have passed, the progress hook is called before
// every later tile (never in a silent render). 16-bit images keep their
// 16 bits; alpha and other extra channels are kept.
class KVWizardFinalRender {
public:
    static constexpr int kTileSize = 256;
    static constexpr double kProgressDelaySeconds = 2.0;

    struct Options {
        bool silent = false;
        // Shows the launch progress window with the processing message.
        std::function<void()> showProgress;
        // Hides it again; called when the render ends, however it ends.
        std::function<void()> hideProgress;
        // Seconds on a steady clock; the steady clock when empty.
        std::function<double()> clock;
    };

    // out: a new cache the caller releases, or null on failure. The
    // sharpener's finished result is used when it is for the model's
    // current right variation (a running worker is waited for, not
    // cancelled); otherwise the sharpening runs here. The colour tables
    // are loaded first when they are not yet. 0; 1005 without a right base
    // image; 1002 no memory; the tables' failure; the sharpening's failure.
    [[nodiscard]] static int Render(const KVWizardDialogModel& model, KVWizardSharpener& sharpener,
                                    const Options& options, ZarvelPSImageCache*& out);
};
