#pragma once

#include <functional>

#include "KVWizardFinalRender.h"
#include "KVWizardRenderer.h"
#include "ZarvelPreviewView.h"

class KVWizardDialogModel;

// The guided mode's preview: the left variation (the change rejected) and
// the right one (accepted) side by side, or the one image of the skin-tone
// step until a colour was sampled. It picks a variation by a click (a
// blinking outline and a click sound), averages the colour under the
// dropper as the left viewport shows it, and renders the accepted
// variation at full resolution for the apply (KVWizardFinalRender: no GL
// needed, the sharpening worker's result reused).
//
// Pane-local points have their origin at the pane's top left and v
// growing downwards; viewport points are relative to their viewport's top
// left. Main thread only.
class KVWizardPreviewView : public ZarvelPreviewView {
public:
    KVWizardPreviewView() = default;
    ~KVWizardPreviewView() override;

    // Base Init, then the renderer's; the first failure.
    [[nodiscard]] int Init(ZarvelGLViewPlatform* view, ZarvelScene& scene) override;
    // Base refresh, then the renderer's with the host layers around; a
    // redraw is asked for on success.
    [[nodiscard]] int RefreshFromModel() override;
    // Deletes the renderer's GL objects in the view's context. Once: later
    // calls, and calls without a platform view, do nothing.
    void Dispose() override;
    // A timer tick: a finished sharpening result is taken in and shown.
    void UpdateSelf();
    void DrawScene(ZarvelScene& scene) override;
    // The guided mode shows no "Before" and "After" labels; over the
    // chosen viewport it draws the pick's blinking outline while it lasts.
    void DrawBeforeAfterDecals() override;

    // A pane point to the point in its viewport; the viewport's id, or -1
    // (the point is left as it was) when it lies in none.
    int LocalToViewport(VPoint& point) const;
    // The inverse for the current viewport; -1 when none is current.
    int ViewportToLocal(VPoint& point) const;
    void ViewportToLocalRect(VRect& rect) const;
    // Whether the pane point lies on the image drawn in its viewport.
    bool IsPointInImage(VPoint point) const;
    // The click sound and a blinking outline around the left (true) or
    // right viewport, white and grey twice, each phase a frame the view
    // shows at once, 0.2 s apart; blocks for 0.6 s. The next frame drawn
    // after it has no outline.
    void HighlightPreview(bool left);
    // The same blink driven from outside, the pauses left to the caller:
    // StartHighlight plays the click and shows the first phase (false:
    // there is no surface, no blink); NextHighlightPhase shows the next
    // and answers whether another follows; EndHighlight asks for the
    // frame without the outline. A phase draws only the outline over the
    // frame on show.
    static constexpr float kHighlightPause = 0.2f;
    bool StartHighlight(bool left);
    bool NextHighlightPhase();
    void EndHighlight();
    bool IsHighlighting() const { return m_blinkViewport != -1; }
    void OnDraw() override;
    void PlayHighlightSound();
    static void Sleep(float seconds);
    // The average colour of the (2r + 1)-pixel square under the pane point
    // (r = 4 at 100 %), clipped to the image, through the left variation's
    // maps: three bytes (a grey image gives its grey through each map).
    // False when there is no image or no pixel under the square.
    bool GetAvgColorAt(VPoint point, unsigned char rgb[3]) const;
    // The accepted variation at full resolution; see KVWizardFinalRender.
    [[nodiscard]] int ReadImage(ZarvelPSImageCache*& out, const KVWizardFinalRender::Options& options);

    // How the click sound is played (the window side installs it); none
    // plays nothing.
    void SetClickSound(std::function<void()> play) { m_clickSound = std::move(play); }

    KVWizardRenderer& Renderer() { return m_renderer; }
    KVWizardDialogModel* WizardModel() const;

private:
    // The image rectangle in viewport pixels, y down.
    VRect DrawnImageRect() const;

    KVWizardRenderer m_renderer;
    std::function<void()> m_clickSound;
    bool m_disposed = false;
    void ShowBlinkPhase();

    // The viewport the pick outline blinks around (-1: none), its phase
    // and grey, and whether the frame being shown draws the outline alone.
    int m_blinkViewport = -1;
    int m_blinkPhase = 0;
    float m_blinkGrey = 1.0f;
    bool m_outlineOnly = false;
};
