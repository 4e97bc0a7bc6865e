// The operations of ZarvelImageCore_bench.cpp done by OpenCV on the same
// seeded data, for compare.sh: prints "name milliseconds" per operation
// (the median of several runs). Built by compare.sh, not by CMake, so that
// the project never needs the peer library.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The benchmark's sample stream: row after row, sample after sample.
cv::Mat seededImage(int depth)
{
    cv::Mat image(kHeight, kWidth, depth == 1 ? CV_8UC3 : CV_16UC3);
    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> value(0, depth == 1 ? 255 : 32768);
    for (int row = 0; row < kHeight; ++row)
        for (int i = 0; i < kWidth * 3; ++i) {
            if (depth == 1)
                image.ptr<uint8_t>(row)[i] = static_cast<uint8_t>(value(random));
            else
                image.ptr<uint16_t>(row)[i] = static_cast<uint16_t>(value(random));
        }
    return image;
}

void time(const std::string& name, const std::function<void()>& operation)
{
    operation(); // warm-up: allocations and page faults
    std::vector<double> runs;
    double total = 0;
    while (runs.size() < 5 || (total < 1000 && runs.size() < 50)) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        runs.push_back(ms);
        total += ms;
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%s %.3f\n", name.c_str(), runs[runs.size() / 2]);
    std::fflush(stdout);
}

} // namespace

int main()
{
    const struct {
        const char* name;
        int num, den;
    } ratios[] = {{"half", 1, 2}, {"third", 1, 3}, {"double", 2, 1}};
    for (int depth : {1, 2}) {
        const std::string bits = depth == 1 ? "8" : "16";
        cv::Mat source = seededImage(depth);
        for (const auto& ratio : ratios) {
            const cv::Size size(kWidth * ratio.num / ratio.den, kHeight * ratio.num / ratio.den);
            cv::Mat out(size, source.type());
            time("blit_nearest_" + bits + "_" + ratio.name,
                 [&] { cv::resize(source, out, size, 0, 0, cv::INTER_NEAREST); });
            time("blit_bilinear_" + bits + "_" + ratio.name,
                 [&] { cv::resize(source, out, size, 0, 0, cv::INTER_LINEAR); });
        }
        for (int radius : {1, 5, 25, 80}) {
            cv::Mat image = source.clone();
            time("box_blur_" + bits + "_r" + std::to_string(radius), [&] {
                cv::boxFilter(image, image, -1, cv::Size(2 * radius + 1, 2 * radius + 1), cv::Point(-1, -1), true,
                              cv::BORDER_REPLICATE);
            });
        }
        if (depth == 2) {
            cv::Mat image = source.clone();
            time("to_full_16", [&] { image.convertTo(image, CV_16U, 65535.0 / 32768.0); });
            time("to_host_16", [&] { image.convertTo(image, CV_16U, 0.5); });
        }
    }
    return 0;
}
