// The skin dropper in the full-control window on a real photo, as a user
// takes it: a click on the tan of the cat's face chooses a hue on the hue
// strip, inside its range, and the after side that the screen shows keeps
// the patch near its own hue instead of turning it pink.
#include <gtest/gtest.h>

#include <QDialog>
#include <QOpenGLWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "KVEpiblendPreviewControl.h"
#include "WindowArtefacts.h"
#include "support/ProWindowRun.h"
#include "support/SamplePhotoCache.h"

namespace {

struct Average {
    double red = 0.0, green = 0.0, blue = 0.0;

    double Hue() const
    {
        const double maximum = std::max({red, green, blue});
        const double delta = maximum - std::min({red, green, blue});
        if (delta == 0.0)
            return 0.0;
        const double hue = maximum == red     ? 60.0 * (green - blue) / delta
                           : maximum == green ? 120.0 + 60.0 * (blue - red) / delta
                                              : 240.0 + 60.0 * (red - green) / delta;
        return hue < 0.0 ? hue + 360.0 : hue;
    }
};

// The mean of the 5 x 5 pixels around a point.
template <class PixelAt> Average AroundPoint(int x, int y, const PixelAt& pixelAt)
{
    Average mean;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = pixelAt(x + dx, y + dy);
            mean.red += c.red() / 25.0;
            mean.green += c.green() / 25.0;
            mean.blue += c.blue() / 25.0;
        }
    return mean;
}

TEST_F(ProWindowAsAUser, TheSkinDropperOnAPhotoKeepsTheSkinNearItsHue)
{
    SamplePhotoCache photo;
    LoadSamplePhotoCache(KV_SAMPLES_DIR "/chelsea.png", photo);
    ASSERT_TRUE(photo.cache);
    const ZarvelPSImageCache& source = *photo.cache;
    // A tan patch of the cat's face.
    const VPoint patch{200, 160};
    const auto pixel = [&](int x, int y, uint8_t rgb[3]) { std::copy_n(source.GetData(y) + x * 3, 3, rgb); };
    const Average before = AroundPoint(patch.h, patch.v, [&](int x, int y) {
        const unsigned char* p = source.GetData(y) + x * 3;
        return QColor(p[0], p[1], p[2]);
    });
    Average after;
    double stripMinimum = 0.0, stripMaximum = 0.0, stripValue = -1.0;
    Run(source.m_width, source.m_height, pixel, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        // The library a new user starts with.
        model->mCurrentPreviewData.mEpiblendData.mEthnicityLibrary = ProEpiblendData::kEthnicityLibrary.factoryDefault;
        Click(window, "EpiblendModeButton");
        QTest::qWait(200);
        // One image: the dropper samples it and the screen shows its after side.
        window.handleMenuCommand("1img");
        QTest::qWait(300);
        auto& preview = OutletOf<QOpenGLWidget>(window, "PreviewView");
        VPoint at = patch;
        controller->PreviewView().ImageToLocalPoint(&at);
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(at.h, at.v));
        QTest::qWait(500);
        SaveWindowArtefact(shown, "SkinDropper_chelsea");
        EXPECT_EQ(model->m_viewMode, 0);
        const QImage drawn = preview.grabFramebuffer();
        after = AroundPoint(at.h, at.v, [&](int x, int y) { return drawn.pixelColor(x, y); });
        const KVRangedValue& hue = controller->EpiblendControl().HueStrip().Value();
        stripMinimum = hue.Min();
        stripMaximum = hue.Max();
        stripValue = hue.Value();
        Click(window, "CancelButton");
    });
    const ProEpiblendData& skin = model->mCurrentPreviewData.mEpiblendData;
    ASSERT_TRUE(skin.mValidEpiblendData);
    EXPECT_EQ(stripValue, skin.mHue);
    EXPECT_GE(stripValue, stripMinimum);
    EXPECT_LE(stripValue, stripMaximum);
    EXPECT_LE(std::fabs(after.Hue() - before.Hue()), 8.0)
        << "hue " << before.Hue() << " became " << after.Hue() << " (" << after.red << ", " << after.green << ", "
        << after.blue << ")";
    EXPECT_GE(after.green, before.green - 15.0) << "no magenta: green keeps its level";
}

} // namespace
