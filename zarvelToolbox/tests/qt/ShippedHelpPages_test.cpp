// The help pages the filter's bundle ships, read against the windows they
// describe and shown the way the windows' Help shows them.
#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ModalDriver.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "ZarvelToolbox.h"

namespace {

// The pages as the build copies them into the filter's bundle.
const QString kShipped = KV_SOURCE_DIR "/Source/Common/Filter/SharedSupport/Kalvane 3/";

// A text as the help and the windows compare it: entities decoded, runs of
// white space made one space, a closing colon dropped.
QString Plain(const QString& text)
{
    QString plain = QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    if (plain.endsWith(':'))
        plain.chop(1);
    return plain;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every text of the product's interface files, and each menu's items by
// the menu's title.
struct WindowTexts {
    std::set<QString> texts;
    std::map<QString, std::set<QString>> menus;

    WindowTexts()
    {
        QDirIterator files(KV_SOURCE_DIR, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (!path.contains("/build/") && !path.contains("/tests/"))
                Read(path);
        }
    }

    void Read(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QXmlStreamReader xml(&file);
        std::map<QString, QString> actionTexts;
        std::vector<std::pair<QString, std::vector<QString>>> menuActions;
        QString action, property;
        std::vector<bool> inMenu;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                if (name == u"widget") {
                    const bool menu = xml.attributes().value("class") == u"QMenu";
                    inMenu.push_back(menu);
                    if (menu)
                        menuActions.push_back({});
                } else if (name == u"action") {
                    action = xml.attributes().value("name").toString();
                } else if (name == u"property" || name == u"attribute") {
                    property = xml.attributes().value("name").toString();
                } else if (name == u"addaction" && !inMenu.empty() && inMenu.back()) {
                    menuActions.back().second.push_back(xml.attributes().value("name").toString());
                } else if (name == u"string") {
                    const QString text = Plain(xml.readElementText());
                    texts.insert(text);
                    if (property == "text" && !action.isEmpty())
                        actionTexts[action] = text;
                    if (property == "title" && !inMenu.empty() && inMenu.back())
                        menuActions.back().first = text;
                }
            } else if (xml.isEndElement()) {
                if (xml.name() == u"widget")
                    inMenu.pop_back();
                else if (xml.name() == u"action")
                    action.clear();
            }
        }
        ASSERT_FALSE(xml.hasError()) << path.toStdString();
        for (const auto& [title, actions] : menuActions)
            for (const QString& name : actions)
                if (actionTexts.count(name) != 0)
                    menus[title].insert(actionTexts[name]);
    }

    // "Menu > Item" names an item of a menu of that title; anything else
    // must be a text of a window.
    bool Names(const QString& phrase) const
    {
        const QStringList path = phrase.split(" > ");
        if (path.size() == 2) {
            const auto menu = menus.find(path[0]);
            return menu != menus.end() && menu->second.count(path[1]) != 0;
        }
        return texts.count(phrase) != 0;
    }
};

// The phrases of a page in the given element.
QStringList Phrases(const QString& html, const char* element)
{
    QStringList phrases;
    const QRegularExpression tag(QString("<%1>(.*?)</%1>").arg(element),
                                 QRegularExpression::DotMatchesEverythingOption);
    for (auto match = tag.globalMatch(html); match.hasNext();)
        phrases << Plain(match.next().captured(1));
    return phrases;
}

QStringList ShippedPages()
{
    QStringList pages;
    QDirIterator files(kShipped, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        pages << files.next();
    return pages;
}

// Italics name a control, a window text or a menu item, always as the
// window writes it; bold does too, except for the keys and the pages' own
// headings of list items.
TEST(ShippedHelpPages, NameTheControlsAsTheWindowsWriteThem)
{
    QtTestApp();
    const WindowTexts windows;
    ASSERT_GT(windows.menus.size(), 5u);
    ASSERT_TRUE(windows.menus.at("File").count("Batch…") != 0);
    const std::set<QString> headings = {
        "Dynamic range", "Automatic colour", "Brightness", "Colour cast, four choices", "Skin tone", "Sharpness",
        "Summary",       "Save",             "Edit, rename, delete", "Recently Used", "Guided mode"};
    const QRegularExpression key("^(Ctrl\\+.*|F\\d+|Space)$");
    const QStringList pages = ShippedPages();
    ASSERT_GE(pages.size(), 8);
    for (const QString& page : pages) {
        const QString html = ReadText(page);
        for (const QString& phrase : Phrases(html, "i"))
            EXPECT_TRUE(windows.Names(phrase)) << page.toStdString() << ": <i>" << phrase.toStdString() << "</i>";
        for (const QString& phrase : Phrases(html, "b"))
            EXPECT_TRUE(windows.Names(phrase) || headings.count(phrase) != 0 || key.match(phrase).hasMatch())
                << page.toStdString() << ": <b>" << phrase.toStdString() << "</b>";
    }
}

// The key table as the help window shows it: each key stands apart from
// what it does.
TEST(ShippedHelpPages, TheKeyTableKeepsItsColumnsApart)
{
    QtTestApp();
    std::vector<std::pair<QString, qreal>> gaps;
    WhenModalShown([&](QDialog& shown) {
        auto* view = shown.findChild<QTextBrowser*>();
        ASSERT_NE(view, nullptr);
        QTextDocument& document = *view->document();
        QAbstractTextDocumentLayout& layout = *document.documentLayout();
        QTextTable* table = nullptr;
        for (QTextFrame* frame : document.rootFrame()->childFrames())
            if ((table = qobject_cast<QTextTable*>(frame)) != nullptr)
                break;
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < table->rows(); ++row) {
            const QTextBlock keys = table->cellAt(row, 0).lastCursorPosition().block();
            const QTextBlock meaning = table->cellAt(row, 1).firstCursorPosition().block();
            const QTextLine keysLine = keys.layout()->lineAt(keys.layout()->lineCount() - 1);
            const qreal keysEnd = layout.blockBoundingRect(keys).x() + keysLine.x() + keysLine.naturalTextWidth();
            const qreal meaningStart = layout.blockBoundingRect(meaning).x() + meaning.layout()->lineAt(0).x();
            gaps.push_back({keys.text(), meaningStart - keysEnd});
        }
        SaveWindowArtefact(shown);
        shown.findChild<QPushButton*>("myCloseButton")->click();
    });
    doNonPrefWelcomeDialog("Kalvane 3 Help", 0, QUrl::fromLocalFile(kShipped + "Help/index.html").toString().toStdString().c_str());
    ASSERT_GE(gaps.size(), 4u);
    for (const auto& [keys, gap] : gaps)
        EXPECT_GE(gap, 6.0) << keys.toStdString();
}

} // namespace
