// KvanePalette: the bridge a photo cataloguer runs as
//     KvanePalette SESSION VERB ARGS...
// with kalvane doing the image work.

#include <cstdio>

#include "KvaneBridgeMain.h"
#include "KvaneEditorLocator.h"
#include "KvaneLinuxPlatform.h"
#include "KvaneProcessRunner.h"
#include "ZarvelErrors.h"
#include "ZarvelStatusText.h"

int main(int argc, char** argv)
{
    KvaneSetBridgeProgram(KvaneOwnProgramPath());
    KvaneLinuxPlatform platform;
    const int result = KvaneBridgeMain(argc, argv, platform);
    // The whole code and its meaning for the caller to read; the exit
    // status holds 8 bits.
    if (result != 0)
        std::fprintf(stderr, "KvanePalette: failed: %s; see the event log %s\n", ZarvelStatusText(result).c_str(),
                     ZarvelErrors::LogPath().c_str());
    return KvaneExitStatus(result);
}
