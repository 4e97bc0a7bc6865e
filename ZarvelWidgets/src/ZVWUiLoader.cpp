/*
 * Builds widget trees from Qt Designer interface files, making the framework's own classes where a
 * file names them. LoadFromBundle turns a bare name into a path in the resource folder, and
 * LoadFile opens it and hands it to QUiLoader. While loading, QUiLoader calls createWidget for the
 * widgets it meets; that looks the class up in a fixed table and leaves unlisted names to the base
 * class. Failures are logged and come back as null.
 */
#include "ZVWUiLoader.h"

#include <QFile>
#include <QMap>

#include "ZVWButtons.h"
#include "ZVWCollapsibleView.h"
#include "ZVWHUDStatusIndicator.h"
#include "ZVWListViews.h"
#include "ZVWPopUpButton.h"
#include "ZVWRollOverButton.h"
#include "ZVWScroller.h"
#include "ZVWSkin.h"
#include "ZVWSlider.h"
#include "ZVWTextField.h"
#include "ZVWViews.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

// Gives one factory per class, so a class can go into the table only if it can be constructed from
// a parent widget alone.
template <typename Widget>
ZVWUiLoader::Factory Make()
{
    return [](QWidget* parent) -> QWidget* { return new Widget(parent); };
}

// The table of the swap: each class an interface file may name, and how
// it is made as it is decoded.
const QMap<QString, ZVWUiLoader::Factory>& Factories()
{
    // Built on first use and then shared. A new widget class has to be entered here before
    // interface files can name it; FrameworkClasses() reads the same table, and its list comes out
    // sorted because QMap orders its keys.
    static const QMap<QString, ZVWUiLoader::Factory> factories = {
        {"ZVWView", Make<ZVWView>()},
        {"ZVWWindow", Make<ZVWWindow>()},
        {"ZVWSolidView", Make<ZVWSolidView>()},
        {"ZVWAdornment", Make<ZVWAdornment>()},
        {"ZVWContentView", Make<ZVWContentView>()},
        {"ZVWButton", Make<ZVWButton>()},
        {"ZVWCheckBox", Make<ZVWCheckBox>()},
        {"ZVWRadioButton", Make<ZVWRadioButton>()},
        {"ZVWGradientButton", Make<ZVWGradientButton>()},
        {"ZVWTextOnlyButton", Make<ZVWTextOnlyButton>()},
        {"ZVWOnOffButton", Make<ZVWOnOffButton>()},
        {"ZVWImageButton", Make<ZVWImageButton>()},
        {"ZVWTextField", Make<ZVWTextField>()},
        {"ZVWCollapsibleView", Make<ZVWCollapsibleView>()},
        {"ZVWCollapsiblePanesView", Make<ZVWCollapsiblePanesView>()},
        {"ZVWHeaderView", Make<ZVWHeaderView>()},
        {"ZVWCollapsibleHeaderView", Make<ZVWCollapsibleHeaderView>()},
        {"ZVWDisclosure", Make<ZVWDisclosure>()},
        {"ZVWPopUpButton", Make<ZVWPopUpButton>()},
        {"ZVWRollOverButton", Make<ZVWRollOverButton>()},
        {"ZVWScrollView", Make<ZVWScrollView>()},
        {"ZVWHUDWindow", Make<ZVWHUDWindow>()},
        {"ZVWListView", Make<ZVWListView>()},
        {"ZVWHierListView", Make<ZVWHierListView>()},
        {"ZVWAutoSizeListView", Make<ZVWAutoSizeListView>()},
        {"ZVWAutoSizeHierListView", Make<ZVWAutoSizeHierListView>()},
        {"ZVWSlider",
         [](QWidget* parent) -> QWidget* {
             // The slider's constructor loads no images and it paints nothing without them, so the
             // factory also loads the skin, in the dark variant.
             auto* slider = new ZVWSlider(parent);
             slider->LoadSkin(true);
             return slider;
         }},
    };
    return factories;
}

} // namespace

ZVWUiLoader::ZVWUiLoader(QObject* parent) : QUiLoader(parent) {}

QStringList ZVWUiLoader::FrameworkClasses() { return Factories().keys(); }

// Overrides the hook that QUiLoader calls during load(). The parent is passed on to the factory,
// so the new widget belongs to it as usual.
QWidget* ZVWUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto factory = Factories().constFind(className);
    if (factory == Factories().constEnd())
        return QUiLoader::createWidget(className, parent, name);
    QWidget* widget = (*factory)(parent);
    // The factories know nothing of names, so the name is set here; without it, findChild() by
    // name would miss the widget.
    widget->setObjectName(name);
    return widget;
}

QWidget* ZVWUiLoader::LoadFile(const QString& path, QWidget* parent)
{
    QFile file(path);
    // An unreadable file and a file that cannot be turned into widgets are logged under different
    // event codes, the second with the loader's own error text. Callers have to check for null in
    // both cases.
    if (!file.open(QIODevice::ReadOnly)) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        ZarvelErrors::LogEntry("cannot read the interface file %s", qPrintable(path));
        return nullptr;
    }
    QWidget* widget = load(&file, parent);
    if (widget == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        ZarvelErrors::LogEntry("cannot load the interface file %s: %s", qPrintable(path), qPrintable(errorString()));
    }
    return widget;
}

// The name is given without its extension: "Panel" is looked for as Panel.ui in the resource
// folder.
QWidget* ZVWUiLoader::LoadFromBundle(const QString& name, QWidget* parent)
{
    return LoadFile(ZVWSkin::ResourcesPath() + "/" + name + ".ui", parent);
}
