// Draws the pictures the product shows at build time: the preview controls'
// pictures, the full-control window's own and the HUD and framed families'
// into the filter's resources folder, the work modes' cursors into
// the "cursors" folder of the work modes' pictures, the welcome chooser's
// into its "welcome" folder and the guided window's step numbers into its
// "steps" folder; the preview's raw disclosure picture and the about box's
// box shot into the filter's resources folder as well.
//
//   kv_make_images FILTER_RESOURCES_FOLDER WORKMODES_IMAGES_FOLDER

#include "KVPictures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_make_images FILTER_RESOURCES_FOLDER WORKMODES_IMAGES_FOLDER\n");
        return 2;
    }
    const bool controls = KVWritePictures(KVControlPictures(), argv[1]) &&
                          KVWritePictures(KVWindowPictures(), argv[1]) && KVWritePictures(KVHUDPictures(), argv[1]) &&
                          KVWritePictures(KVFramedPictures(), argv[1]) &&
                          KVWritePictures(KVBoxShotPictures(), argv[1]) && KVWriteRawPictures(KVRawPictures(), argv[1]);
    const bool cursors = KVWritePictures(KVCursorPictures(), std::string(argv[2]) + "/cursors");
    const bool welcome = KVWritePictures(KVWelcomePictures(), std::string(argv[2]) + "/welcome");
    const bool steps = KVWritePictures(KVWizardStepPictures(), std::string(argv[2]) + "/steps");
    return controls && cursors && welcome && steps ? 0 : 1;
}
