#pragma once

// What the OpenCV peers of the compare.sh scripts share: the benchmarks'
// seeded 6000 x 4000 RGB image and the timing of one operation. Header
// only: the peers are built by compare.sh, not by CMake.

#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace opencv_peer {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The benchmark's sample stream: row after row, sample after sample.
inline cv::Mat seededImage(int depth)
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

inline void time(const std::string& name, const std::function<void()>& operation)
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

} // namespace opencv_peer
