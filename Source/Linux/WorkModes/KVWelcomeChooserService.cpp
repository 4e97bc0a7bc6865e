/*
 * Installs a factory that makes a welcome chooser on request, wrapping KVWelcomeChooser in the
 * controller interface. The window is created in Init, so making a chooser opens nothing.
 */
#include "KVWelcomeChooserService.h"

#include <memory>

#include "KVFilterServices.h"
#include "KVQtWelcomeWindow.h"
#include "KVWelcomeChooser.h"

// Choice casts one enumeration to the other, which is right only while these values agree.
static_assert(int(KVWelcomeChooser::kWithPeople) == kWelcomeChoiceWithPeople &&
              int(KVWelcomeChooser::kWithoutPeople) == kWelcomeChoiceWithoutPeople &&
              int(KVWelcomeChooser::kPro) == kWelcomeChoicePro);

namespace {

// The launch code's view of the chooser.
class QtWelcomeChooser final : public KVWelcomeDialogController {
public:
    explicit QtWelcomeChooser(std::function<void()> showGettingStarted) : m_chooser(std::move(showGettingStarted)) {}

    int Init() override { return m_chooser.Init(KVQtWelcomeWindow::Create()); }
    int Run() override { return m_chooser.Run(); }
    KVWelcomeChoice Choice() const override { return static_cast<KVWelcomeChoice>(m_chooser.Chosen()); }

private:
    KVWelcomeChooser m_chooser;
};

} // namespace

void KVInstallWelcomeChooser(KVFilterServices& services, std::function<void()> showGettingStarted)
{
    services.makeWelcomeChooser = [showGettingStarted = std::move(showGettingStarted)] {
        // The callback is copied, not moved, so the factory can be called again.
        return std::unique_ptr<KVWelcomeDialogController>(std::make_unique<QtWelcomeChooser>(showGettingStarted));
    };
}
