// The guided sharpening of KVWizardSharpener_bench.cpp done by OpenCV on
// the same seeded data, for compare.sh: a tone table (8-bit; OpenCV has no
// 16-bit one), a 3 x 3 Gaussian of sigma 1 with mirrored edges and the
// unsharp mask src + (src - blur) x 1.0, on one thread and on all. Prints
// "name milliseconds" per case (the median of several runs). Built by
// compare.sh, not by CMake, so that the project never needs the peer.

#include "../opencv_peer_common.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <string>

using opencv_peer::seededImage;
using opencv_peer::time;

int main()
{
    cv::Mat table(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        table.at<cv::Vec3b>(0, i) = cv::Vec3b(static_cast<uint8_t>(std::min(255, i + 10)),
                                              static_cast<uint8_t>(std::min(255, i + 10)),
                                              static_cast<uint8_t>(std::min(255, i + 10)));
    for (int depth : {1, 2}) {
        const cv::Mat image = seededImage(depth);
        cv::Mat mapped, blurred, sharpened;
        for (int threads : {1, 0}) {
            cv::setNumThreads(threads == 1 ? 1 : -1);
            const std::string name =
                "BM_WizardSharpen/bytes:" + std::to_string(depth) + "/threads:" + std::to_string(threads);
            time(name, [&] {
                if (depth == 1)
                    cv::LUT(image, table, mapped);
                else
                    image.copyTo(mapped);
                cv::GaussianBlur(mapped, blurred, cv::Size(3, 3), 1.0, 1.0, cv::BORDER_REFLECT_101);
                cv::addWeighted(mapped, 2.0, blurred, -1.0, 0.0, sharpened);
            });
        }
    }
    return 0;
}
