// Draws the pictures the product shows at build time: the preview controls'
// pictures into the filter's resources folder and the work modes' cursors
// into the "cursors" folder of the work modes' pictures.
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
    const bool controls = KVWritePictures(KVControlPictures(), argv[1]);
    const bool cursors = KVWritePictures(KVCursorPictures(), std::string(argv[2]) + "/cursors");
    return controls && cursors ? 0 : 1;
}
