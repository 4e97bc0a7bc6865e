// The peer of BM_FullFrameToneAndSharpen for compare.sh: the same photo at
// 6000 x 4000 (8-bit, bilinear upscale), a 256-entry tone table on every
// sample, then an unsharp mask of amount 100 against a 3 x 3 Gaussian
// (sigma 1), on every core and on one. Prints "name milliseconds" (the median of
// several runs). Built by compare.sh, not by CMake, so that the project
// never needs the peer library.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PHOTO.png\n", argv[0]);
        return 2;
    }
    cv::Mat photo = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (photo.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    cv::Mat image;
    cv::resize(photo, image, cv::Size(6000, 4000), 0, 0, cv::INTER_LINEAR);
    cv::Mat table(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)  // a brightness-and-contrast curve
        table.at<uint8_t>(i) = cv::saturate_cast<uint8_t>(128 + (i + 20 - 128) * 1.15);

    cv::Mat toned, blurred, sharpened;
    auto chain = [&] {
        cv::LUT(image, table, toned);
        cv::GaussianBlur(toned, blurred, cv::Size(3, 3), 1.0, 1.0, cv::BORDER_REFLECT_101);
        cv::addWeighted(toned, 2.0, blurred, -1.0, 0.0, sharpened);
    };
    const int everyCore = cv::getNumThreads();
    for (const int threads : {0, 1}) {  // our benchmark's second argument
        cv::setNumThreads(threads == 0 ? everyCore : 1);
        chain();  // warm-up: allocations and page faults
        std::vector<double> runs;
        double total = 0;
        while (runs.size() < 5 || (total < 2000 && runs.size() < 50)) {
            const auto start = std::chrono::steady_clock::now();
            chain();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            runs.push_back(ms);
            total += ms;
        }
        std::sort(runs.begin(), runs.end());
        std::printf("BM_FullFrameToneAndSharpen/8/%d %.3f\n", threads, runs[runs.size() / 2]);
    }
    return 0;
}
