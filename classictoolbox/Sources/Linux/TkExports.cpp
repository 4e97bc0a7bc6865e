// The classic toolbox's exported library interface.

#include <string>

#include "TkClassicAboutBox.h"
#include "TkClassicUpdate.h"
#include "TkClassicUpdatePresenter.h"
#include "TkToolboxLib.h"
#include "ZVTResponsiveQuery.h"
#include "ZarvelQtApplication.h"
#include "ZarvelUtils.h"

namespace {

// Answers 1 only when a build was saved whole; being up to date, skipping, cancelling and failing
// all answer 0.
int32_t CheckUpdate(bool userInitiated)
{
    // The presenter creates widgets, which need an application object first.
    if (!ZarvelQtApplication::Ensure())
        return 0;
    TkClassicUpdatePresenter presenter;
    ZVTUpdateEnvironment environment = ZVTUpdateEnvironment::Standard();
    // The standard query is wrapped rather than replaced, so it still does the asking.
    environment.query = ZVTResponsiveQuery(environment.query);
    (void)RunUpdateCheck(TkUpdateInputsFromResources(), userInitiated, presenter, environment);
    return presenter.downloaded() ? 1 : 0;
}

const TkToolboxServices& QtServices()
{
    // Built once, on the first request; the order is about box, URL launch, update check.
    static const TkToolboxServices services{TkDoSplashScreen, TkLaunchURLChars, CheckUpdate};
    return services;
}

} // namespace

extern "C" {

// The C entry points for the about box, URL text and update check fill a block and come through
// here, so they share one dispatch.
void TkToolboxLibMain(ToolboxLibParamBlock* block)
{
    if (block != nullptr)
        TkDispatchRequest(*block, QtServices());
}

void TkAboutProduct(unsigned char flag)
{
    ToolboxLibParamBlock block;
    block.selector = kToolboxSelectorAbout;
    block.aboutFlag = flag;
    TkToolboxLibMain(&block);
}

void TkLaunchURLText(const char* text, int32_t length, int16_t* result)
{
    ToolboxLibParamBlock block;
    block.selector = kToolboxSelectorLaunchURLText;
    block.urlText = text;
    block.urlLength = length;
    TkToolboxLibMain(&block);
    if (result != nullptr)
        *result = block.urlResult;
}

int32_t TkCheckUpdate(unsigned char userInitiated)
{
    ToolboxLibParamBlock block;
    block.selector = kToolboxSelectorCheckUpdate;
    block.updateCheckFlag = userInitiated;
    // Preset so that the function answers 0 unless the request writes a result.
    block.updateCheckResult = 0;
    TkToolboxLibMain(&block);
    return block.updateCheckResult;
}

int16_t TkLaunchURLChars(const char* text, int32_t length)
{
    if (text == nullptr || length <= 0)
        return -1;
    // The text comes with a length and need not end in NUL, so it is copied to get a terminated
    // string.
    const std::string address(text, static_cast<size_t>(length));
    return ZarvelUtils::launchURL(address.c_str()) ? 0 : -1;
}

// A Pascal string holds its length in the first byte, 0 to 255, and the text after it. An empty
// one passes length 0 and is refused by TkLaunchURLChars.
void TkLaunchURL(const unsigned char* pascalString)
{
    if (pascalString != nullptr)
        TkLaunchURLChars(reinterpret_cast<const char*>(pascalString + 1), pascalString[0]);
}
}
