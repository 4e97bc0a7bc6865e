// The guided window's step numbers "wizardstep1" to "wizardstep10": a light
// disc with a dark rim and the number in dark segments, like a step
// counter. No text is drawn, so no font is needed at build time.
#include "KVPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <string>

namespace {

constexpr int kStepPictureSize = 32;
constexpr double kDigitWidth = 7.0;
constexpr double kDigitHeight = 14.0;
constexpr double kStroke = 2.2;
constexpr double kDigitGap = 4.0;

// The seven segments a to g of each digit, a at the top, clockwise, g in
// the middle.
constexpr std::array<unsigned char, 10> kSegments = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110, 0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

void Digit(QPainterPath& path, int digit, double left, double top)
{
    const double right = left + kDigitWidth;
    const double middle = top + kDigitHeight / 2;
    const double bottom = top + kDigitHeight;
    const std::array<QLineF, 7> segments = {
        QLineF(left, top, right, top),       QLineF(right, top, right, middle),  QLineF(right, middle, right, bottom),
        QLineF(left, bottom, right, bottom), QLineF(left, middle, left, bottom), QLineF(left, top, left, middle),
        QLineF(left, middle, right, middle),
    };
    for (std::size_t segment = 0; segment < segments.size(); ++segment)
        if (kSegments[std::size_t(digit)] & (1u << segment)) {
            path.moveTo(segments[segment].p1());
            path.lineTo(segments[segment].p2());
        }
}

QImage StepNumber(int number)
{
    QImage picture = KVBlankPicture(kStepPictureSize, kStepPictureSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 62, 68), 1.5));
    painter.setBrush(QColor(226, 228, 232));
    painter.drawEllipse(QRectF(1, 1, kStepPictureSize - 2, kStepPictureSize - 2));
    const std::string digits = std::to_string(number);
    const double width = double(digits.size()) * kDigitWidth + double(digits.size() - 1) * kDigitGap;
    double left = (kStepPictureSize - width) / 2;
    QPainterPath path;
    for (const char digit : digits) {
        Digit(path, digit - '0', left, (kStepPictureSize - kDigitHeight) / 2);
        left += kDigitWidth + kDigitGap;
    }
    painter.setPen(QPen(QColor(30, 32, 36), kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return picture;
}

template <int number> QImage Step()
{
    return StepNumber(number);
}

constexpr KVPicture kWizardStepPictures[] = {
    {"wizardstep1", Step<1>}, {"wizardstep2", Step<2>},   {"wizardstep3", Step<3>}, {"wizardstep4", Step<4>},
    {"wizardstep5", Step<5>}, {"wizardstep6", Step<6>},   {"wizardstep7", Step<7>}, {"wizardstep8", Step<8>},
    {"wizardstep9", Step<9>}, {"wizardstep10", Step<10>},
};

} // namespace

std::span<const KVPicture> KVWizardStepPictures()
{
    return kWizardStepPictures;
}
