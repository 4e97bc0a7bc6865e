#pragma once

#include <cstdint>
#include <string>

// The image work of the edit plug-in, one file at a time: each call edits
// the file in place and answers 0, or a failure (logged where it happened).
class ZKvaneApertureImageRuns {
public:
    virtual ~ZKvaneApertureImageRuns() = default;
    // The preset replayed silently.
    virtual int32_t ApplyPreset(const std::string& image, const std::string& preset) = 0;
    // The filter's windows on the image, starting from the preset when one
    // is given; a successful run's own result is kept for ApplyLastEdit.
    virtual int32_t Edit(const std::string& image, const std::string* preset) = 0;
    // The kept result of the last successful Edit replayed silently.
    virtual int32_t ApplyLastEdit(const std::string& image) = 0;
    // The folder of the product's documents (help pages) that the bundles
    // doing the work ship; empty for none.
    virtual std::string ProductDocumentsFolder() const { return {}; }

protected:
    ZKvaneApertureImageRuns() = default;
    ZKvaneApertureImageRuns(const ZKvaneApertureImageRuns&) = default;
    ZKvaneApertureImageRuns& operator=(const ZKvaneApertureImageRuns&) = default;
};
