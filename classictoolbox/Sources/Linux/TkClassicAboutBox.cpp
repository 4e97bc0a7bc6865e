#include "TkClassicAboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "TkResources.h"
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
    return QString::fromStdString(TkIndString(listId, item).value_or(""));
}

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

// Clicks on the credits area.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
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
    m_creditsArea->setFixedSize(400, 220);
    m_creditsArea->setAlignment(Qt::AlignCenter);
    m_creditsArea->setWordWrap(true);
    m_creditsArea->setFrameShape(QFrame::Box);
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
    m_stages.credits();
    drawCreditsStage();
}

void TkClassicAboutBox::openWebPage()
{
    const std::string address = TkIndString(m_stringsId, kWebPageItem).value_or("");
    TkLaunchURLChars(address.data(), static_cast<int32_t>(address.size()));
    m_window->accept();
}

void TkClassicAboutBox::drawCreditsStage()
{
    m_creditsArea->clear();
    if (m_stages.stage() == 0) {
        const auto picture = TkReadResource("PICT", m_pictureId);
        QPixmap image;
        if (picture && image.loadFromData(picture->data(), static_cast<unsigned>(picture->size())))
            m_creditsArea->setPixmap(image.scaled(m_creditsArea->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    if (const auto text = TkReadResource("TEXT", m_firstTextId + m_stages.stage() - 1))
        m_creditsArea->setText(QString::fromUtf8(reinterpret_cast<const char*>(text->data()),
                                                 static_cast<qsizetype>(text->size())));
}

void TkDoSplashScreen(int16_t dialogId, int16_t pictureId, int16_t stringsId, int16_t firstTextId)
{
    if (!ZarvelQtApplication::Ensure())
        return;
    TkClassicAboutBox box(pictureId, stringsId, firstTextId);
    box.run();
}
