// KvanePalette: the bridge a photo cataloguer runs as
//     KvanePalette SESSION VERB ARGS...
// with kalvane doing the image work.

#include <cstdio>

#include "KvaneBridgeMain.h"
#include "KvaneEditorLocator.h"
#include "KvaneLinuxPlatform.h"
#include "KvaneProcessRunner.h"

int main(int argc, char** argv)
{
    KvaneSetBridgeProgram(KvaneOwnProgramPath());
    KvaneLinuxPlatform platform;
    const int result = KvaneBridgeMain(argc, argv, platform);
    // The whole code for the caller to read; the exit status holds 8 bits.
    if (result != 0)
        std::fprintf(stderr, "KvanePalette: failed with %d\n", result);
    return KvaneExitStatus(result);
}
