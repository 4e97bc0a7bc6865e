/*
 * Takes one launch from the single-copy check to an exit code and reports failures to the user.
 * The order matters: the log restarts only once this copy may run, and before parsing, so that the
 * parser's complaints land in the new log.
 */
#include "KvaneBridgeMain.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "KvaneArgList.h"
#include "KvaneBridgePlatform.h"
#include "KvaneCommandLine.h"
#include "KvaneLaunchProxy.h"
#include "KvanePaletteModel.h"
#include "ZarvelErrors.h"

namespace {

// The singletons of one run go before the program ends.
struct KvaneRunSingletons {
    ~KvaneRunSingletons()
    {
        KvaneArgList::Destroy();
        KvanePaletteModel::Destroy();
    }
};

} // namespace

int KvaneBridgeMain(int argc, const char* const* argv, KvaneBridgePlatform& platform)
{
    const std::time_t started = std::time(nullptr);
    if (const int status = platform.EnforceSingleAppInstance(); status != 0) {
        // The log is the running copy's: a copy turned away leaves it be.
        if (status != KvaneBridgePlatform::kAnotherCopyRuns)
            ZARVEL_LOG_EVENT(status);
        return kZarvelCancelled;
    }
    // The text from asctime_r needs 26 bytes and brings the newline that ends the launch line; if
    // the time cannot be converted, the text stays empty.
    char startText[64] = "";
    std::tm local{};
    if (localtime_r(&started, &local) != nullptr)
        static_cast<void>(asctime_r(&local, startText));
    const std::string launchLine = std::string("============ QXPalette (Release) Launched ") + startText;
    ZarvelErrors::ResetErrorLog(launchLine.c_str());

    // Declared before parsing, so the singletons also go when the command line is refused. The
    // proxy, declared later, is destroyed before them.
    KvaneRunSingletons singletons;
    if (const int status = ParseKvaneCommandLine(argc, argv); status != 0)
        return status;
    KvaneLaunchProxy proxy(platform);
    return proxy.Run();
}

int KvaneExitStatus(int code)
{
    constexpr int kEventCodeBase = 1000;
    constexpr int kOtherFailure = 255;
    if (code == 0)
        return 0;
    if (code > kEventCodeBase && code < kEventCodeBase + kOtherFailure)
        return code - kEventCodeBase;
    return kOtherFailure;
}

void KvaneTellUser(const std::string& text)
{
    std::fprintf(stderr, "KvanePalette: %s\n", text.c_str());
    ZarvelErrors::LogEntry("KvanePalette> %s\n", text.c_str());
}
