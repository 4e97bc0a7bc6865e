// The work-mode window's title and document text, and the guided
// headless window's closing rule.
#include "KVModeTitle.h"

#include <gtest/gtest.h>

#include "KVWizardMessages.h"
#include "Kalvane_WizardDialogHeadless.h"
#include "ZarvelMessageHandler.h"

namespace {

TEST(KVModeTitle, TheZoomShowsDecimalsOnlyWhenItHasAFractionWorthShowing)
{
    const struct {
        float magnification;
        // Each mask has one bit set. Bits 3, 1, 11 and 10 give RGB/8, GRAY/8, RGB/16 and GRAY/16,
        // while bit 4 gives no mode name and a depth of 0, hence "/0".
        uint32_t mask;
        const char* title;
        const char* document;
    } cases[] = {
        {0.5f, 1u << 3, "Kalvane - photo (50%)", "photo RGB/8 (50%)"},
        {0.333333f, 1u << 1, "Kalvane - photo (33.33%)", "photo GRAY/8 (33.33%)"},
        {1.0f, 1u << 11, "Kalvane - photo (100%)", "photo RGB/16 (100%)"},
        {2.0f, 1u << 10, "Kalvane - photo (200%)", "photo GRAY/16 (200%)"},
        {0.25f, 1u << 4, "Kalvane - photo (25%)", "photo /0 (25%)"},
    };
    for (const auto& c : cases) {
        Kalvane_WizardDialogHeadless window;
        KVShowModeTitle(window, "photo", c.mask, c.magnification);
        EXPECT_EQ(window.Title(), c.title);
        EXPECT_EQ(window.DocNameInMenu(), c.document);
    }
}

// Answers 1 to one message id.
class OneAnswer final : public ZarvelMessageHandler {
public:
    explicit OneAnswer(int id) : m_id(id) {}
    long HandleMessage(int message, long, double) override { return message == m_id ? 1 : 0; }

private:
    int m_id;
};

TEST(KalvaneWizardDialogHeadless, TheWindowClosesOnlyWhenApplyOrTheSwitchAnswersOne)
{
    const struct {
        int answered;
        int result;
    } cases[] = {{kMsgOK, 1}, {kMsgGoPro, 3}, {kMsgWizardMode, 2}, {kMsgBatch, 2}, {-1, 2}};
    for (const auto& c : cases) {
        // Declared before the window, which is given its address, so the handler is destroyed
        // after it.
        OneAnswer handler(c.answered);
        Kalvane_WizardDialogHeadless window;
        window.setEventHandler(&handler);
        // The same four messages are scripted in every case, so the result depends only on which
        // of them the handler answers with 1; 2 is the result when none closes the window.
        for (const int id : {int{kMsgBatch}, int{kMsgWizardMode}, int{kMsgOK}, int{kMsgGoPro}})
            window.ScriptMessage(id);
        EXPECT_EQ(window.doModal(), c.result) << c.answered;
    }
}

} // namespace
