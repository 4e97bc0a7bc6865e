// Writes the batch settings of the batch benchmark:
//   kv_bench_batch_settings OUT.kvbp SOURCE DESTINATION PRESET
// every file of SOURCE corrected with the stack preset PRESET (a name in
// the presets folder), resized to half its size and saved as a JPEG of
// quality 10 under its own name in DESTINATION.
#include <cstdio>

#include "BatchSettings.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUT.kvbp SOURCE DESTINATION PRESET\n", argv[0]);
        return 2;
    }
    BatchSettings settings("MyFile.jpg");
    settings.sourceFolder = argv[2];
    settings.destinationFolder = argv[3];
    settings.stackType = 1;
    settings.stackPresetName = argv[4];
    settings.fileType = BatchSettings::kFileJPEG;
    settings.fileJpegQuality = 10;
    settings.fileOptions.resizeToFit = true;
    settings.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPercent;
    settings.fileOptions.percent = 50;
    settings.DeleteBatchNamingAt(1);
    settings.GetBatchNamingAt(0)->SetType(BatchSettings::BatchNaming::kBaseName);
    if (!settings.SaveTo(argv[1])) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
