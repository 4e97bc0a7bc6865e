#pragma once

#include <string>
#include <vector>

// The clickable title boxes ("decals") of the full-control preview's
// viewports: which side each labels, where it lies in a viewport of width w
// and height h (origin top left, y down) and how wide its title makes it.
// The drawing and the hit test both read this one layout.
struct KVProPreviewDecal {
    static constexpr int kHeight = 21;
    static constexpr int kTitleLimit = 99;  // bytes of a title that are drawn

    bool before = false;
    int x0 = 0, y0 = 0;
    int width = 0;
    std::string title;

    bool Contains(int h, int v) const { return x0 <= h && h < x0 + width && y0 <= v && v < y0 + kHeight; }
};

// The decals of a viewport (101 to 105) in a view mode; none for other
// viewports.
std::vector<KVProPreviewDecal> KVProPreviewDecals(int viewportID, int viewMode, int w, int h,
                                                  const std::string& beforeTitle, const std::string& afterTitle);
