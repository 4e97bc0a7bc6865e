#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Screenshots of the windows the tests show, kept as test artefacts in
// build/<preset>/artefacts/ so that a person can look at what was shown.
// Named after the running test, with an optional suffix for tests that
// show several states.
inline QString WindowArtefactPath(const QString& suffix = {})
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test != nullptr ? QString("%1.%2").arg(test->test_suite_name(), test->name()) : "window";
    if (!suffix.isEmpty())
        name += "-" + suffix;
    name.replace('/', '_');  // parameterised tests' names
    QDir().mkpath(KV_ARTEFACTS_DIR);
    return QString(KV_ARTEFACTS_DIR) + "/" + name + ".png";
}

inline void SaveWindowArtefact(const QImage& shown, const QString& suffix = {})
{
    EXPECT_TRUE(shown.save(WindowArtefactPath(suffix))) << "could not save the screenshot";
}

inline void SaveWindowArtefact(QWidget& window, const QString& suffix = {})
{
    SaveWindowArtefact(window.grab().toImage(), suffix);
}
