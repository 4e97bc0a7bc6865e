/*
 * Loads the about box's window from an interface file, fills it once while the controller is being
 * constructed, then runs it modally. Texts, picture and pages are looked up in the caller's bundle
 * and strings table; several of them fall back to the toolbox's own. A lookup that finds nothing
 * mostly leaves the widget as the interface file made it. The buttons close the window with a
 * response code, and DoSplashScreen acts on that code after the window has closed. Without a
 * window nothing is filled and the run answers 0.
 */
#include "ZarvelAboutDialogController.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

#include "AnimatingTabView.h"
#include "ZVTBrowser.h"
#include "ZVTBundleStrings.h"
#include "ZVTInterfaceFile.h"
#include "ZarvelQtApplication.h"

namespace {

constexpr int kAboutTransitionStyle = 4;
// Both numbers are positions in the stacked widget, so they depend on the page order in the
// interface file. Taking out page 2, the last of the three, leaves page 1 where it was.
constexpr int kContactPage = 1;
constexpr int kThanksPage = 2;

struct ResourceName {
    std::string name;
    std::string type;
};

// "Contact.html" names the file Contact of type html; a name without an
// extension takes the default type.
ResourceName SplitResourceName(const std::string& text, const std::string& defaultType)
{
    // The last dot splits: "a.b.html" gives the name "a.b" and the type "html". A leading dot does
    // not count, so ".html" stays a whole name and takes the default type.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {text, defaultType};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

// Finds the path of an existing file, or nothing when there is no bundle, the name is empty or the
// name holds a slash. Callers use the empty answer to move on to their fallback.
std::optional<std::string> ResourcePath(const std::optional<ZarvelBundle>& bundle, const ResourceName& resource)
{
    if (!bundle || resource.name.empty() || resource.name.find('/') != std::string::npos)
        return std::nullopt;
    const std::string file = resource.name + (resource.type.empty() ? "" : "." + resource.type);
    // The plain resources folder is tried before the English one, so a file present in both is
    // taken from the first.
    for (const std::string& folder : {bundle->ResourcesPath(), bundle->ResourcesPath() + "/en.lproj"}) {
        const std::string path = folder + "/" + file;
        if (QFile::exists(QString::fromStdString(path)))
            return path;
    }
    return std::nullopt;
}

// An image resource of any of the types Qt reads.
std::optional<std::string> ImagePath(const std::optional<ZarvelBundle>& bundle, const std::string& name)
{
    const ResourceName given = SplitResourceName(name, "");
    if (!given.type.empty())
        return ResourcePath(bundle, given);
    // Without a type the order decides: a png wins over a jpg of the same name. A name that came
    // with a type was looked up above under that type alone.
    for (const char* type : {"png", "jpg", "tiff"})
        if (auto path = ResourcePath(bundle, {name, type}))
            return path;
    return std::nullopt;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
QString FileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// No value keeps the text of the interface file, while an empty string is a value and blanks the
// label. The difference matters for FileText, whose failure arrives here as an empty string.
void SetLabel(QDialog& window, const char* outlet, const std::optional<std::string>& text)
{
    if (auto* label = Outlet<QLabel>(window, outlet); label != nullptr && text)
        label->setText(QString::fromStdString(*text));
}

} // namespace

// The window is loaded after the strings name and the bundles are in place, and windowDidLoad runs
// in the body because it reads all of them and sets m_tabView, whose null initializer must have
// run first.
ZarvelAboutDialogController::ZarvelAboutDialogController(std::string callersStringsFilename,
                                                         std::optional<ZarvelBundle> callersBundle,
                                                         std::optional<ZarvelBundle> toolboxBundle)
    : m_callersStringsFilename(std::move(callersStringsFilename)),
      m_callersBundle(std::move(callersBundle)),
      m_toolboxBundle(std::move(toolboxBundle)),
      m_window(LoadInterfaceFile("AboutBox"))
{
    if (m_window)
        windowDidLoad();
}

ZarvelAboutDialogController::~ZarvelAboutDialogController() = default;

std::optional<std::string> ZarvelAboutDialogController::callerKey(const std::string& key) const
{
    return ZVTLookupKey(m_callersBundle, m_callersStringsFilename, key);
}

std::optional<std::string> ZarvelAboutDialogController::toolboxKey(const std::string& key) const
{
    return ZVTLookupKey(m_toolboxBundle, kToolboxStringsTable, key);
}

// Runs once, from the constructor, and only with a window. Each outlet is tested for null, so an
// interface file that lacks a widget loses just that part.
void ZarvelAboutDialogController::windowDidLoad()
{
    QDialog& window = *m_window;
    if (auto* pages = Outlet<QStackedWidget>(window, "_tabView")) {
        m_tabView = new AnimatingTabView(*pages);
        m_tabView->setTransitionStyle(kAboutTransitionStyle);
    }

    // The strings table overrides the Info.plist name. With neither, the label is left alone.
    std::optional<std::string> name = m_callersBundle ? m_callersBundle->InfoValue("CFBundleName") : std::nullopt;
    if (auto given = callerKey("kProductNameKey"))
        name = given;
    SetLabel(window, "_productName", name);

    // The toolbox supplies the word in front and the caller the number: "Version" and "3.10" would
    // show as "Version 3.10". As with the name, the strings table has the last say over
    // Info.plist.
    const std::string word = toolboxKey("kVersionStringKey").value_or("");
    std::optional<std::string> version;
    if (auto shortVersion = m_callersBundle ? m_callersBundle->InfoValue("CFBundleShortVersionString") : std::nullopt)
        version = word + " " + *shortVersion;
    if (auto given = callerKey("kVersionKey"))
        version = word + " " + *given;
    SetLabel(window, "_versionNumber", version);
    SetLabel(window, "_copyright", callerKey("kCopyrightKey"));
    if (auto title = callerKey("kCompanyButtonKey"))
        if (auto* company = Outlet<QPushButton>(window, "_companyButton"))
            company->setText(QString::fromStdString(*title));

    const std::string boxShot = callerKey("kBoxShotFilenameKey").value_or("ProductBoxShot");
    // The caller may name its own picture. If that file is not found, the toolbox is asked for its
    // fixed "ProductBoxShot", not for the caller's name.
    auto boxShotPath = ImagePath(m_callersBundle, boxShot);
    if (!boxShotPath)
        boxShotPath = ImagePath(m_toolboxBundle, "ProductBoxShot");
    // The picture is fitted inside the label's minimum size with its proportions kept, so that
    // size has to be set in the interface file. A 400 by 200 picture in a 100 by 100 minimum
    // becomes 100 by 50.
    if (auto* image = Outlet<QLabel>(window, "_productBoxImageView"); image != nullptr && boxShotPath)
        image->setPixmap(QPixmap(QString::fromStdString(*boxShotPath))
                             .scaled(image->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    const ResourceName contact = SplitResourceName(callerKey("kContactInfoFilenameKey").value_or("ContactInfo"), "html");
    auto contactPath = ResourcePath(m_callersBundle, contact);
    if (!contactPath)
        contactPath = ResourcePath(m_toolboxBundle, {"ContactInfo", "html"});
    if (contactPath)
        SetLabel(window, "_contactInfoLabel", FileText(*contactPath).toStdString());

    // Thanks have no toolbox fallback: when the caller's file is not found, the page goes instead.
    const ResourceName thanks = SplitResourceName(callerKey("kThanksFilenameKey").value_or("thanks"), "html");
    if (const auto thanksPath = ResourcePath(m_callersBundle, thanks)) {
        SetLabel(window, "_thanksLabel", FileText(*thanksPath).toStdString());
    } else if (auto* pages = Outlet<QStackedWidget>(window, "_tabView"); pages != nullptr && pages->count() > kThanksPage) {
        QWidget* page = pages->widget(kThanksPage);
        // removeWidget only takes the page out of the stack and leaves it a child of the stacked
        // widget, so it has to be deleted separately.
        pages->removeWidget(page);
        delete page;
    }

    // done() ends exec() and becomes its answer, which is how the response code reaches run(). The
    // window is also the connection's context, so the connection ends with it.
    if (auto* company = Outlet<QPushButton>(window, "_companyButton"))
        QObject::connect(company, &QPushButton::clicked, &window, [&window] { window.done(kCompanyResponse); });
    if (auto* contactUs = Outlet<QPushButton>(window, "_contactUsButton"))
        QObject::connect(contactUs, &QPushButton::clicked, &window, [this] {
            if (m_tabView != nullptr)
                m_tabView->selectTabViewItem(kContactPage);
        });
    if (auto* ok = Outlet<QPushButton>(window, "_okButton"))
        QObject::connect(ok, &QPushButton::clicked, &window, [&window] { window.done(kOKResponse); });
}

// Escape or the window's close button also gives 0, Qt's rejected result, so 0 does not prove that
// the window was missing.
int ZarvelAboutDialogController::run()
{
    return m_window ? m_window->exec() : 0;
}

// Empty when neither strings table has the key.
std::string ZarvelAboutDialogController::companyURL() const
{
    if (auto own = callerKey("kCompanyURLKey"))
        return *own;
    return toolboxKey("kCompanyURLKey").value_or("");
}

// The Qt application must exist before the controller, whose constructor already creates widgets.
// The browser is opened only after the modal run has returned, and only for the company button; OK
// or a plain close opens nothing.
void DoSplashScreen(const std::string& callerBundleIdentifier, const std::string& callerStringsTable)
{
    if (!ZarvelQtApplication::Ensure())
        return;
    ZarvelAboutDialogController controller(callerStringsTable, ZarvelBundle::WithIdentifier(callerBundleIdentifier),
                                           ZVTToolboxBundle());
    if (controller.run() == ZarvelAboutDialogController::kCompanyResponse)
        ZVTBrowser::Open(controller.companyURL());
}
