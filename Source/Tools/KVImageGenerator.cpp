// Draws the pictures the product shows at build time: the preview controls'
// pictures into the filter's resources folder.
//
//   kv_make_images FILTER_RESOURCES_FOLDER

#include "KVPictures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_images FILTER_RESOURCES_FOLDER\n");
        return 2;
    }
    return KVWritePictures(KVControlPictures(), argv[1]) ? 0 : 1;
}
