// dravik_run: compresses the tonal range of a PNG file the way the filter
// does, and can write the gain map for inspection.
//
//   dravik_run INPUT.png OUTPUT.png [--strength PERCENT] [--gain GAIN.png] [--threads N]

#include "BenchImage.h"
#include "DravikRunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace dravik_bench;

namespace {

// Its result becomes the exit code: 2 for a bad command line, against 1 for a failed run and 0 for
// success.
int Usage()
{
    std::fprintf(stderr, "usage: dravik_run INPUT.png OUTPUT.png [--strength PERCENT] [--gain GAIN.png] [--threads N]\n");
    return 2;
}

// The steady clock does not jump when the system time is adjusted.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string input = argv[1];
    const std::string output = argv[2];
    int32_t strength = 70;
    std::string gain_path;
    uint32_t threads = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // Each option needs a value, so a last argument standing alone ends in the usage text,
        // whatever it is.
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--strength")
            strength = std::atoi(value);
        else if (option == "--gain")
            gain_path = value;
        else if (option == "--threads")
            threads = static_cast<uint32_t>(std::atoi(value));
        else
            return Usage();
    }

    RgbImage image;
    if (!ReadPng(input, image))
        return 1;
    DravikRunner runner(image.width, image.height);
    // Checked before anything else uses the runner, since SetWorkers reads and writes through the
    // handle.
    if (runner.Initialised() != DRV_SUCCESS) {
        std::fprintf(stderr, "dravik_run: the library could not be set up for %u x %u (result %d)\n", image.width,
                     image.height, runner.Initialised());
        return 1;
    }
    // 0 keeps the library's own thread count, as if the option were not given. A value of -1 turns
    // into 4294967295 in the cast, and SetWorkers lowers it to the maximum.
    if (threads != 0)
        runner.SetWorkers(threads);

    auto start = std::chrono::steady_clock::now();
    int32_t result = runner.Analyse(image);
    const double analyse = Seconds(start);
    start = std::chrono::steady_clock::now();
    // After a failure the later phases are skipped and result keeps the first error code. The
    // times of skipped phases are close to zero but are not printed, because the check below
    // returns first.
    if (result == DRV_SUCCESS)
        result = runner.Process();
    const double process = Seconds(start);
    start = std::chrono::steady_clock::now();
    // Replaces the samples in image, which is what WritePng stores at the end.
    if (result == DRV_SUCCESS)
        result = runner.Render(image, strength);
    const double render = Seconds(start);
    if (result != DRV_SUCCESS) {
        std::fprintf(stderr, "dravik_run: the library answered %d\n", result);
        return 1;
    }
    std::fprintf(stderr, "dravik_run: %u x %u, %u-bit: analyse %.3f s, process %.3f s, render %.3f s\n", image.width,
                 image.height, image.bits, analyse, process, render);
    // The gain map is written first, so if that fails the program ends with 1 and no output image
    // is written. It is read from the runner's handle, which must still be open here.
    if (!gain_path.empty() && !WriteGreyPng(gain_path, image.width, image.height, runner.GainMapGrey()))
        return 1;
    return WritePng(output, image) ? 0 : 1;
}
