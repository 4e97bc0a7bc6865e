#pragma once

#include <memory>
#include <string>

#include "DialogBaseController.h"
#include "KVPresetDialogWindows.h"

class KVPresetLibrary;

// Asks for the name of a new category. OK is refused (the window beeps
// and stays) for a name that is not a valid folder name or that a
// category already has, with the reason shown in the window. The caller
// creates the category from Name() after Run answered 1.
class KVCreateCategoryDialogController : public DialogBaseController {
public:
    enum Result : int { kCreated = 1, kCancelled = 2 };

    explicit KVCreateCategoryDialogController(KVPresetLibrary& library);
    ~KVCreateCategoryDialogController() override;

    // 0, or 1002 when there is no window (logged).
    [[nodiscard]] int Init(std::unique_ptr<KVCreateCategoryDialogWindow> window);
    // 1 created, 2 cancelled; the window is released at the end.
    int Run();
    const std::string& Name() const { return m_name; }

    long HandleMessage(int message, long parameter, double value) override;

private:
    KVPresetLibrary& m_library;
    std::unique_ptr<KVCreateCategoryDialogWindow> m_window;
    std::string m_name;
};
