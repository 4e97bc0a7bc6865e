/*
 * Runs the preferences dialog in two calls: Init loads the window, binds its controls and fills
 * them from the stored preferences, then Run shows it modally and writes the values back only on
 * OK. Run destroys the window at the end, so each Run needs a successful Init before it.
 */
#include "KVPreferencesDialogController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

namespace {

int ReadInt(const KVPreferences& preferences, const char* key, int fallback)
{
    int value = fallback;
    // A nonzero status yields the fallback even if getInt has written to value.
    return preferences.getInt(key, value) == 0 ? value : fallback;
}

} // namespace

KVPreferencesDialogController::KVPreferencesDialogController() = default;
KVPreferencesDialogController::~KVPreferencesDialogController() = default;

int KVPreferencesDialogController::Init()
{
    std::unique_ptr<QWidget> loaded(KVLoadInterfaceFile("KVPreferencesDialogMac"));
    // Tested while the unique_ptr still owns the widget, so a root that is not a dialog is freed
    // on return. A failed load takes the same path, as the cast of null is null.
    if (qobject_cast<QDialog*>(loaded.get()) == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    m_window.reset(static_cast<QDialog*>(loaded.release()));
    m_result = kCancel;
    m_applyTo.Init(m_window->findChild<QComboBox*>("_applyToPopUpButton"));
    m_startInWizardMode.Init(m_window->findChild<QCheckBox*>("_startInWizardModeCheckBox"));
    m_checkForUpdate.Init(m_window->findChild<QCheckBox*>("_checkUpdateCheckBox"));
    if (auto* ok = m_window->findChild<QAbstractButton*>("okButton"))
        QObject::connect(ok, &QAbstractButton::clicked, m_window.get(), &QDialog::accept);
    if (auto* cancel = m_window->findChild<QAbstractButton*>("cancelButton"))
        QObject::connect(cancel, &QAbstractButton::clicked, m_window.get(), &QDialog::reject);

    const KVPreferences preferences;
    m_applyTo.SelectedItem(ReadInt(preferences, KVPreferences::kApplyTo, KVPreferences::kApplyToDefault));
    m_checkForUpdate.Selected(
        ReadInt(preferences, KVPreferences::kCheckForUpdate, KVPreferences::kCheckForUpdateDefault) != 0);
    m_startInWizardMode.Selected(
        ReadInt(preferences, KVPreferences::kStartInWizardMode, KVPreferences::kStartInWizardModeDefault) != 0);
    return 0;
}

int KVPreferencesDialogController::Run()
{
    // The return value is 1 here as well as after OK or Cancel; the user's choice is in m_result.
    if (!m_window)
        return 1;
    m_window->adjustSize();
    KVConstrainToScreen(*m_window);
    // A close by the window manager rejects the dialog: Cancel.
    m_result = m_window->exec() == QDialog::Accepted ? kOK : kCancel;
    if (m_result == kOK) {
        KVPreferences preferences;
        (void)preferences.putInt(KVPreferences::kApplyTo, m_applyTo.SelectedItem());
        (void)preferences.putInt(KVPreferences::kStartInWizardMode, m_startInWizardMode.Selected() ? 1 : 0);
        (void)preferences.putInt(KVPreferences::kCheckForUpdate, m_checkForUpdate.Selected() ? 1 : 0);
        (void)preferences.synchronize();
    }
    // The controls let go of their widgets before the window that owns those widgets is destroyed.
    m_applyTo.Init(nullptr);
    m_startInWizardMode.Init(nullptr);
    m_checkForUpdate.Init(nullptr);
    m_window.reset();
    return 1;
}
