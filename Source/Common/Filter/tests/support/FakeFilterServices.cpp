/*
 * Puts scripted doubles in place of the dialogs, the alert and the launch progress, so a test can
 * drive the launch code without a window. Install hands KVFilterServices a set of factories; each
 * controller or chooser they make takes one run from its queue and answers from it. The doubles
 * hold a reference to the FakeFilterServices that made them and write their steps there, so that
 * object must outlive both them and the installed factories.
 */
#include "FakeFilterServices.h"

#include "KVProDialogModel.h"
#include "KVWizardDialogModel.h"
#include "ZarvelPSImageCache.h"

namespace {

ScriptedRun Next(std::deque<ScriptedRun>& runs)
{
    // A test that scripts too few runs gets a window that starts well and is then cancelled, not a
    // read from an empty deque.
    if (runs.empty())
        return ScriptedRun{0, kDialogResultCancel, 0, kWelcomeChoiceWithPeople};
    ScriptedRun run = runs.front();
    runs.pop_front();
    return run;
}

template <class Base, class Model>
class FakeController : public Base {
public:
    FakeController(FakeFilterServices& services, std::string name, ScriptedRun run)
        : m_services(services), m_name(std::move(name)), m_run(run)
    {
    }
    // The model is borrowed and must be set before Run, because Record reads through it unchecked.
    void SetModel(Model* model) override { m_model = model; }
    int Init() override
    {
        m_services.journal.push_back(m_name + ".init");
        return m_run.initStatus;
    }
    int Run() override
    {
        m_services.journal.push_back(m_name + ".run");
        m_services.progressVisible = false;  // the window hides the progress
        // Recorded whatever the scripted result is; RunAutoPilot records nothing, so entry n of
        // these vectors belongs to the nth Run, not the nth controller.
        Record();
        return m_run.result;
    }
    int RunAutoPilot() override
    {
        m_services.journal.push_back(m_name + ".autopilot");
        m_services.progressVisible = false;
        return m_run.autoPilotStatus;
    }

private:
    // Has no general definition: a new Base and Model pair needs its own specialization, or it
    // will not link.
    void Record();

    FakeFilterServices& m_services;
    std::string m_name;
    ScriptedRun m_run;
    Model* m_model = nullptr;
};

template <>
void FakeController<KVWizardModeController, KVWizardDialogModel>::Record()
{
    m_services.wizardSkipEpiblend.push_back(m_model->skipEpiblendStep);
    m_services.wizardHadSurrounding.push_back(m_model->m_layersAbove != nullptr || m_model->m_layersBelow != nullptr);
}

template <>
void FakeController<KVProModeController, KVProDialogModel>::Record()
{
    m_services.proHadSurrounding.push_back(m_model->m_layersAbove != nullptr || m_model->m_layersBelow != nullptr);
}

class FakeChooser : public KVWelcomeDialogController {
public:
    FakeChooser(FakeFilterServices& services, ScriptedRun run) : m_services(services), m_run(run) {}
    int Init() override
    {
        m_services.journal.push_back("welcome.init");
        return m_run.initStatus;
    }
    int Run() override
    {
        m_services.journal.push_back("welcome.run");
        return m_run.result;
    }
    KVWelcomeChoice Choice() const override { return m_run.choice; }

private:
    FakeFilterServices& m_services;
    ScriptedRun m_run;
};

class FakeProgress : public KVLaunchProgress {
public:
    explicit FakeProgress(FakeFilterServices& services) : m_services(services) {}
    void Show(const std::string&) override { m_services.progressVisible = true; }
    void MoveBack() override {}
    void Hide() override { m_services.progressVisible = false; }

private:
    FakeFilterServices& m_services;
};

int CopyCompressor(const ZarvelPSImageCache& source, int, ZarvelCacheRef& out)
{
    // out holds the new cache before Create runs, so a failing Create leaves nothing to free here.
    out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    return out->Create(&source, nullptr, 100);
}

} // namespace

void FakeFilterServices::Install()
{
    KVFilterServices services;
    services.makeWizardModel = [] {
        auto model = std::make_unique<KVWizardDialogModel>();
        model->SetCompressor(&CopyCompressor);
        return model;
    };
    // The run is taken when the controller is made, so one that is never run still uses up an
    // entry.
    services.makeWizardController = [this] {
        return std::make_unique<FakeController<KVWizardModeController, KVWizardDialogModel>>(*this, "wizard",
                                                                                               Next(wizardRuns));
    };
    services.makeProController = [this] {
        return std::make_unique<FakeController<KVProModeController, KVProDialogModel>>(*this, "pro", Next(proRuns));
    };
    services.makeWelcomeChooser = [this] { return std::make_unique<FakeChooser>(*this, Next(welcomeRuns)); };
    services.doAlert = [this](int code) { journal.push_back("alert " + std::to_string(code)); };
    services.progress = std::make_shared<FakeProgress>(*this);
    KVFilterServices::Install(std::move(services));
}

void FakeFilterServices::Uninstall() { KVFilterServices::Install(KVFilterServices{}); }
