/*
 * Routes a request block to the matching service and stores its result in the block. A service
 * that is not set leaves the result field as the caller filled it.
 */
#include "TkToolboxLib.h"

#include "ZarvelResourceContext.h"

void TkDispatchRequest(ToolboxLibParamBlock& block, const TkToolboxServices& services)
{
    // Kept as a copy, because a service may make another resource file current before it returns.
    const std::string homeResFile = ZarvelResourceContext::Current();
    switch (block.selector) {
    case kToolboxSelectorAbout:
        if (services.splashScreen)
            services.splashScreen(kAboutDialogId, kAboutPictureId, kAboutStringsId, kAboutFirstTextId);
        break;
    case kToolboxSelectorLaunchURLText:
        if (services.launchURL)
            block.urlResult = services.launchURL(block.urlText, block.urlLength);
        break;
    case kToolboxSelectorCheckUpdate:
        if (services.checkUpdate)
            block.updateCheckResult = services.checkUpdate(block.updateCheckFlag != 0);
        break;
    default:
        break;
    }
    ZarvelResourceContext::SetCurrent(homeResFile);
}
