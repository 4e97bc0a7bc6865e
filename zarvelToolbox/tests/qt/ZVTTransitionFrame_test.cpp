// The about box's eight page changes, each drawn half way between a red
// old page and a blue new one.
#include "ZVTTransitionFrame.h"

#include <gtest/gtest.h>

#include <set>

#include "QtTestApp.h"
#include "WindowArtefacts.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

QImage Page(QColor colour)
{
    QImage page(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    page.fill(colour);
    return page;
}

const QImage& From()
{
    static const QImage page = Page(QColor(200, 30, 30));
    return page;
}
const QImage& To()
{
    static const QImage page = Page(QColor(30, 30, 200));
    return page;
}

bool IsOld(QColor c)
{
    return c.red() > 150 && c.blue() < 80;
}
bool IsNew(QColor c)
{
    return c.blue() > 150 && c.red() < 80;
}

// The share of pixels that show the new page.
double NewShare(const QImage& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += IsNew(frame.pixelColor(x, y)) ? 1 : 0;
    return static_cast<double>(count) / (frame.width() * frame.height());
}

struct Style {
    int style;
    const char* name;
    QPoint oldAt; // where the old page still shows half way (-1: nowhere in particular)
    QPoint newAt; // where the new page already shows
};

void PrintTo(const Style& s, std::ostream* os)
{
    *os << s.name;
}

class Transition : public ::testing::TestWithParam<Style> {
protected:
    Transition() { QtTestApp(); }
};

TEST_P(Transition, RunsFromTheOldPageToTheNewOne)
{
    const Style& s = GetParam();
    const QImage start = ZVTTransitionFrame(s.style, From(), To(), 0);
    EXPECT_EQ(NewShare(start), 0.0) << "time 0 is the old page";
    const QImage end = ZVTTransitionFrame(s.style, From(), To(), 1);
    EXPECT_EQ(NewShare(end), 1.0) << "time 1 is the new page";

    const QImage half = ZVTTransitionFrame(s.style, From(), To(), 0.5);
    ASSERT_EQ(half.size(), From().size());
    SaveWindowArtefact(half, s.name);
    if (s.oldAt.x() >= 0) {
        EXPECT_TRUE(IsOld(half.pixelColor(s.oldAt))) << s.name;
    }
    if (s.newAt.x() >= 0) {
        EXPECT_TRUE(IsNew(half.pixelColor(s.newAt))) << s.name;
    }
    // A quarter of the way, less of the new page shows than at three
    // quarters.
    EXPECT_LE(NewShare(ZVTTransitionFrame(s.style, From(), To(), 0.25)),
              NewShare(ZVTTransitionFrame(s.style, From(), To(), 0.75)));
}

INSTANTIATE_TEST_SUITE_P(Styles, Transition,
                         ::testing::Values(Style{0, "copymachine", {kWidth - 5, 80}, {5, 80}},
                                           Style{1, "disintegrate", {-1, -1}, {-1, -1}},
                                           Style{2, "dissolve", {-1, -1}, {-1, -1}},
                                           Style{3, "flash", {-1, -1}, {-1, -1}}, Style{4, "mod", {-1, -1}, {-1, -1}},
                                           Style{5, "pagecurl", {3, 3}, {kWidth - 3, kHeight - 3}},
                                           Style{6, "ripple", {1, 1}, {kWidth / 2, kHeight / 2}},
                                           Style{7, "swipe", {kWidth - 3, 80}, {3, 80}}),
                         [](const ::testing::TestParamInfo<Style>& info) { return std::string(info.param.name); });

TEST(Transitions, EachStyleDrawsItsOwnFramesAndUnknownStylesRipple)
{
    QtTestApp();
    std::set<QByteArray> frames;
    for (int style = 0; style < 8; ++style) {
        const QImage half = ZVTTransitionFrame(style, From(), To(), 0.5);
        frames.insert(QByteArray(reinterpret_cast<const char*>(half.constBits()), half.sizeInBytes()));
    }
    EXPECT_EQ(frames.size(), 8u) << "no two styles draw the same frame";
    EXPECT_EQ(ZVTTransitionFrame(9, From(), To(), 0.5), ZVTTransitionFrame(6, From(), To(), 0.5));

    // Half way, the disintegration shows about half of each page, in blocks;
    // the dissolve and the flash show neither page plain.
    const double share = NewShare(ZVTTransitionFrame(1, From(), To(), 0.5));
    EXPECT_GT(share, 0.35);
    EXPECT_LT(share, 0.65);
    const QColor blend = ZVTTransitionFrame(2, From(), To(), 0.5).pixelColor(10, 10);
    EXPECT_NEAR(blend.red(), 115, 3);
    EXPECT_NEAR(blend.blue(), 115, 3);
    EXPECT_GT(ZVTTransitionFrame(3, From(), To(), 0.5).pixelColor(kWidth / 2, kHeight / 2).lightness(), 240);
    // The mod bands: both pages show along any row.
    const QImage mod = ZVTTransitionFrame(4, From(), To(), 0.5);
    int changes = 0;
    for (int x = 1; x < kWidth; ++x)
        changes += IsNew(mod.pixelColor(x, 80)) != IsNew(mod.pixelColor(x - 1, 80)) ? 1 : 0;
    EXPECT_GT(changes, 10);
}

} // namespace
