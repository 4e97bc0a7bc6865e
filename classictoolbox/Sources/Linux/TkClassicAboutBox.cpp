/*
 * Builds the about box from the current resources and runs it modally. Clicks on the credits area
 * and the credits button first move the stage counter and then redraw the area from it, so the
 * stage alone decides what is shown. The texts are counted once at construction, but pictures,
 * texts and the web address are read when needed, so the same resource folder has to stay current
 * while the box is open. Styled credits are turned into rich text run by run.
 */
#include "TkClassicAboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "TkResources.h"
#include "TkStyleRuns.h"
#include "TkToolboxLib.h"
#include "ZarvelQtApplication.h"

namespace {

// The string list's items for the four lines and the web page.
constexpr int kLine7Item = 4;
constexpr int kVersionLabelItem = 5;
constexpr int kLine9Item = 6;
constexpr int kLine10Item = 7;
constexpr int kWebPageItem = 8;

QString ListText(int16_t listId, int item)
{
    // A missing item becomes an empty string, so its label is still added, without text.
    return QString::fromStdString(TkIndString(listId, item).value_or(""));
}

// The label is created without a parent; the layout hands it to the dialog, which then deletes it.
// The pointer is returned so that the caller can name the line.
QLabel* AddLine(QVBoxLayout& layout, const QString& text, bool italic = false)
{
    auto* line = new QLabel(text);
    line->setAlignment(Qt::AlignCenter);
    QFont font = line->font();
    font.setItalic(italic);
    line->setFont(font);
    layout.addWidget(line);
    return line;
}

// A classic font number as a family the style sheet knows; empty for the
// system and application fonts and numbers it does not know.
QString FontFamily(int16_t family)
{
    switch (family) {
    case 2:
    case 16:
    case 20:
        return "serif"; // New York, Palatino, Times
    case 3:
    case 21:
        return "sans-serif"; // Geneva, Helvetica
    case 4:
    case 22:
        return "monospace"; // Monaco, Courier
    default:
        return {};
    }
}

// One run of the credits as a styled span; the text's line breaks
// (carriage returns) become breaks.
QString StyledSpan(const QString& text, const TkStyleRun& run)
{
    QString style;
    if ((run.face & kTkFaceBold) != 0)
        style += "font-weight:bold;";
    if ((run.face & kTkFaceItalic) != 0)
        style += "font-style:italic;";
    if ((run.face & kTkFaceUnderline) != 0)
        style += "text-decoration:underline;";
    // Size 0 means the default, so no font size is written and the label's own applies.
    if (run.size > 0)
        style += QString("font-size:%1pt;").arg(run.size);
    if (const QString family = FontFamily(run.family); !family.isEmpty())
        style += "font-family:" + family + ";";
    // Style sheets take 8 bits a component, so the high byte of each 16-bit value is used, padded
    // to two digits: 0xFFFF, 0x8000, 0x0A00 become #ff800a.
    style += QString("color:#%1%2%3;")
                 .arg(run.red >> 8, 2, 16, QChar('0'))
                 .arg(run.green >> 8, 2, 16, QChar('0'))
                 .arg(run.blue >> 8, 2, 16, QChar('0'));
    // Escaping comes first, or it would turn the inserted break tags into visible text. The pair
    // "\r\n" is replaced before the single characters so that it gives one break, not two.
    QString body = text.toHtmlEscaped();
    body.replace("\r\n", "<br/>").replace('\r', "<br/>").replace('\n', "<br/>");
    return "<span style=\"" + style + "\">" + body + "</span>";
}

// The credits text with its style runs as rich text; plain text without
// (valid) runs.
void ShowCredits(QLabel& area, const std::vector<uint8_t>& text, const std::optional<std::vector<uint8_t>>& style)
{
    const auto runs = style ? TkParseStyleRuns(*style) : std::nullopt;
    if (!runs) {
        // Set explicitly because a label otherwise guesses the format, and credits containing tags
        // could be shown as markup.
        area.setTextFormat(Qt::PlainText);
        area.setText(
            QString::fromUtf8(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size())));
        return;
    }
    QString html;
    for (size_t i = 0; i < runs->size(); ++i) {
        // Run offsets count bytes, so the text is cut before it is decoded. Both ends are limited
        // to its size: with 100 bytes and runs at 0, 40 and 250 the parts are 0-40, 40-100 and an
        // empty 100-100. As the parser rejects falling starts, end is never below start and the
        // subtraction cannot wrap.
        const size_t start = std::min<size_t>((*runs)[i].start, text.size());
        const size_t end = i + 1 < runs->size() ? std::min<size_t>((*runs)[i + 1].start, text.size()) : text.size();
        const QString part =
            QString::fromUtf8(reinterpret_cast<const char*>(text.data()) + start, static_cast<qsizetype>(end - start));
        html += StyledSpan(part, (*runs)[i]);
    }
    area.setTextFormat(Qt::RichText);
    area.setText(html);
}

// Clicks on the credits area.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    // Returning true consumes the press, so the label does not handle it as well; other events
    // take the normal path.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(watched, event);
        m_onClick();
        return true;
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// The stage counter is set up before the widgets because the first drawing, at the end of the
// constructor, depends on it. Widgets made here without a parent come under the dialog through its
// layout, so the dialog's deletion frees them.
TkClassicAboutBox::TkClassicAboutBox(int16_t pictureId, int16_t stringsId, int16_t firstTextId)
    : m_pictureId(pictureId),
      m_stringsId(stringsId),
      m_firstTextId(firstTextId),
      m_stages(TkCountCreditsTexts(firstTextId)),
      m_window(std::make_unique<QDialog>())
{
    auto* layout = new QVBoxLayout(m_window.get());
    m_creditsArea = new QLabel;
    m_creditsArea->setObjectName("creditsArea");
    // The fixed size also holds before the dialog is shown, so the picture drawn from the
    // constructor is already scaled to the right area.
    m_creditsArea->setFixedSize(400, 220);
    m_creditsArea->setAlignment(Qt::AlignCenter);
    m_creditsArea->setWordWrap(true);
    m_creditsArea->setFrameShape(QFrame::Box);
    // The label is the filter's parent, so the filter lives as long as the area it watches.
    m_creditsArea->installEventFilter(new ClickFilter(m_creditsArea, [this] { clickCreditsArea(); }));
    layout->addWidget(m_creditsArea);

    AddLine(*layout, ListText(stringsId, kLine7Item));
    // The label followed directly by the version, without a separator.
    if (const auto version = TkVersionShortString())
        AddLine(*layout, ListText(stringsId, kVersionLabelItem) + QString::fromStdString(*version))
            ->setObjectName("versionLine");
    AddLine(*layout, ListText(stringsId, kLine9Item));
    AddLine(*layout, ListText(stringsId, kLine10Item), true);

    auto* buttons = new QHBoxLayout;
    auto* webPage = new QPushButton("Web Page");
    webPage->setObjectName("webPageButton");
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take the Enter key from OK.
    webPage->setAutoDefault(false);
    auto* credits = new QPushButton("Credits");
    credits->setObjectName("creditsButton");
    credits->setAutoDefault(false);
    auto* ok = new QPushButton("OK");
    ok->setObjectName("okButton");
    ok->setDefault(true);
    buttons->addWidget(webPage);
    buttons->addWidget(credits);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // With the dialog as context object, these connections end when it is destroyed, so the
    // captured this is not used after that.
    QObject::connect(webPage, &QPushButton::clicked, m_window.get(), [this] { openWebPage(); });
    QObject::connect(credits, &QPushButton::clicked, m_window.get(), [this] { showCredits(); });
    QObject::connect(ok, &QPushButton::clicked, m_window.get(), &QDialog::accept);
    drawCreditsStage();
}

TkClassicAboutBox::~TkClassicAboutBox() = default;

void TkClassicAboutBox::run()
{
    m_window->exec();
    m_stages.close();
}

void TkClassicAboutBox::clickCreditsArea()
{
    m_stages.click();
    drawCreditsStage();
}

void TkClassicAboutBox::showCredits()
{
    // Without any credits text the stage stays 0 and the picture is drawn again.
    m_stages.credits();
    drawCreditsStage();
}

void TkClassicAboutBox::openWebPage()
{
    // The local string must outlive the launch call, which gets a bare pointer and a length. The
    // box closes whatever that call returns.
    const std::string address = TkIndString(m_stringsId, kWebPageItem).value_or("");
    TkLaunchURLChars(address.data(), static_cast<int32_t>(address.size()));
    m_window->accept();
}

void TkClassicAboutBox::drawCreditsStage()
{
    // Clearing first removes the previous stage, so a picture or text that cannot be read leaves
    // an empty area instead of old content.
    m_creditsArea->clear();
    if (m_stages.stage() == 0) {
        const auto picture = TkReadResource("PICT", m_pictureId);
        QPixmap image;
        // The aspect ratio is kept: an 800 by 220 picture is drawn at 400 by 110.
        if (picture && image.loadFromData(picture->data(), static_cast<unsigned>(picture->size())))
            m_creditsArea->setPixmap(image.scaled(m_creditsArea->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // Stage 1 is the first text: with first id 25000, stage 3 reads "TEXT" 25002 and the "styl" of
    // the same number.
    const int id = m_firstTextId + m_stages.stage() - 1;
    if (const auto text = TkReadResource("TEXT", id))
        ShowCredits(*m_creditsArea, *text, TkReadResource("styl", id));
}

void TkDoSplashScreen(int16_t dialogId, int16_t pictureId, int16_t stringsId, int16_t firstTextId)
{
    // Widgets need a running Qt application object, so no box is built when it cannot be had.
    if (!ZarvelQtApplication::Ensure())
        return;
    TkClassicAboutBox box(pictureId, stringsId, firstTextId);
    box.run();
}
