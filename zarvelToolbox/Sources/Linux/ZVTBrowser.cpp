/*
 * Passes an address to the opener set for the whole process or, while none is set, to
 * ZarvelUtils::launchURL.
 */
#include "ZVTBrowser.h"

#include "ZarvelUtils.h"

namespace {

ZVTBrowser::Opener& CurrentOpener()
{
    static ZVTBrowser::Opener opener;
    return opener;
}

} // namespace

bool ZVTBrowser::Open(const std::string& address)
{
    if (CurrentOpener())
        return CurrentOpener()(address);
    return ZarvelUtils::launchURL(address.c_str());
}

void ZVTBrowser::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}
