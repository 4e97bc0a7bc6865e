// The operations of ZarvelImageCore_bench.cpp done by OpenCV on the same
// seeded data, for compare.sh: prints "name milliseconds" per operation
// (the median of several runs). Built by compare.sh, not by CMake, so that
// the project never needs the peer library.

#include "../opencv_peer_common.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

using opencv_peer::kHeight;
using opencv_peer::kWidth;
using opencv_peer::seededImage;
using opencv_peer::time;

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
