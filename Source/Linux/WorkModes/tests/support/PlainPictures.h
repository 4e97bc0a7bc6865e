#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <string>

// A folder of plain pictures, each its own colour, so that the colour a
// control draws tells which picture it drew.
class PlainPictureFolder {
public:
    void Add(const std::string& name, QSize size)
    {
        const int shade = static_cast<int>(m_colours.size()) + 20;
        const QColor colour((shade * 37) % 256, (shade * 91) % 256, (shade * 13) % 256);
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(m_folder.filePath(QString::fromStdString(name) + ".png")));
        m_colours[name] = colour.rgb();
    }
    std::string Path() const { return m_folder.path().toStdString(); }
    QRgb Colour(const std::string& name) const { return m_colours.at(name); }

private:
    QTemporaryDir m_folder;
    std::map<std::string, QRgb> m_colours;
};

// The control drawn alone on a clear ground.
inline QImage RenderedAlone(QWidget& control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The state a skinned button of a test is drawn in.
struct SkinnedButtonState {
    bool checkable = false;
    bool on = false;
    bool pressed = false;
    bool enabled = true;
};

// An 80 x 20 button of a family in the state, its pictures from the folder.
template <typename Button>
void PutSkinnedButtonInState(Button& button, const PlainPictureFolder& pictures, const SkinnedButtonState& state)
{
    button.SetPicturesFolder(pictures.Path());
    button.resize(80, 20);
    button.setCheckable(state.checkable);
    button.setChecked(state.on);
    button.setDown(state.pressed);
    button.setEnabled(state.enabled);
}
