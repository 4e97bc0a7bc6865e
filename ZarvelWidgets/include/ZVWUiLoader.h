#pragma once

#include <QString>
#include <QStringList>
#include <QUiLoader>

#include <functional>

#include "ZarvelExport.h"

// The "cell swap" on Qt. Interface files are Qt .ui files; a widget whose
// class is one of the framework's (<widget class="ZVWCheckBox">, declared
// in the file's <customwidgets> as extending the Qt class it stands for)
// is made by this loader's factory as that framework class, with the
// skin it gets when decoded (the slider its dark images, for instance).
// Every other class is made by QUiLoader as usual, so a plain QCheckBox
// beside a ZVWCheckBox in the same file stays plain. The factory is asked
// once per widget, so no class mapping is ever left in force and nested
// framework widgets need no bookkeeping.
class ZARVEL_EXPORT ZVWUiLoader : public QUiLoader {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    explicit ZVWUiLoader(QObject* parent = nullptr);

    // The framework's classes that the factory makes.
    static QStringList FrameworkClasses();

    // Loads an interface file; nothing (logged) when it cannot be read.
    QWidget* LoadFile(const QString& path, QWidget* parent = nullptr);
    // Loads one of the framework's own interface files, by name without
    // ".ui", from its bundle.
    QWidget* LoadFromBundle(const QString& name, QWidget* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr, const QString& name = {}) override;
};
