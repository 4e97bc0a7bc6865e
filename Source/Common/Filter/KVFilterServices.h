#pragma once

#include <functional>
#include <memory>
#include <string>

#include "KVModeController.h"

class KVProDialogModel;
class KVWizardDialogModel;

// Starts the welcome chooser offers.
enum KVWelcomeChoice : int {
    kWelcomeChoiceWithPeople = 0,
    kWelcomeChoiceWithoutPeople = 1,
    kWelcomeChoicePro = 2,
};

// The welcome chooser: Init (0 or the failing code), Run (1 a start was
// chosen, 2 cancelled) and the start chosen.
class KVWelcomeDialogController {
public:
    virtual ~KVWelcomeDialogController() = default;
    [[nodiscard]] virtual int Init() = 0;
    virtual int Run() = 0;
    virtual KVWelcomeChoice Choice() const = 0;
};

// The launch progress window.
class KVLaunchProgress {
public:
    virtual ~KVLaunchProgress() = default;
    virtual void Show(const std::string& message) = 0;
    // Back to the normal window level so that dialogs come above it.
    virtual void MoveBack() = 0;
    virtual void Hide() = 0;
};

// The services of the work modes and dialogs that the launch code uses,
// installed once by whoever provides the windows (tests install doubles);
// the filter installs the full-control controller itself when none is
// (InstallProModeServices).
// A missing factory is a controller that cannot be made (1002); a missing
// alert or progress window does nothing.
struct KVFilterServices {
    std::function<std::unique_ptr<KVWizardDialogModel>()> makeWizardModel;
    std::function<std::unique_ptr<KVProDialogModel>()> makeProModel;
    std::function<std::unique_ptr<KVWizardModeController>()> makeWizardController;
    std::function<std::unique_ptr<KVProModeController>()> makeProController;
    std::function<std::unique_ptr<KVWelcomeDialogController>()> makeWelcomeChooser;
    // The product's modal error alert with the strings table's text for
    // the code.
    std::function<void(int code)> doAlert;
    // The toolbox's welcome window: title, show-at-startup flag, page URL.
    std::function<void(const std::string& title, bool showAtStartup, const std::string& url)> welcomePage;
    std::shared_ptr<KVLaunchProgress> progress;
    // The toolbox's update check at launch (not asked by the user).
    std::function<void()> scheduledUpdateCheck;

    static void Install(KVFilterServices services);
    // A copy of the installed services, safe to use while others install.
    static KVFilterServices Installed();
};
