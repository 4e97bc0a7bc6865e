#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelEGLHost.h"
#include "ZarvelEventCodes.h"

// RGBA bytes of one pixel as read back.
using Rgba8 = std::array<uint8_t, 4>;

// Pixels of a host's default framebuffer, bottom row first as GL reads them.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;  // RGBA, 8 bits per channel
    Rgba8 at(int x, int y) const;
};

// Fixture of every GL test: a window-less host on a real context, current,
// with its own event log. A machine that cannot make the context fails the
// test loudly: GL behaviour is never skipped.
class GLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    // Projection that maps GL coordinates 1:1 to framebuffer pixels,
    // origin at the bottom left.
    void UsePixelProjection() const;
    PixelImage ReadPixels() const;
    std::string EventLog() const;
    int PendingGLError() const;

    ScopedTestHome home;
    std::unique_ptr<ZarvelEGLHost> host;
};

// A 2D texture of RGBA bytes, width x height, nearest filtering; deleted
// with the object.
class TestTexture2D {
public:
    TestTexture2D(int width, int height, const std::vector<uint8_t>& rgba);
    ~TestTexture2D();
    TestTexture2D(const TestTexture2D&) = delete;
    TestTexture2D& operator=(const TestTexture2D&) = delete;
    GLuint name() const { return m_name; }

private:
    GLuint m_name = 0;
};

// A quad from (0, 0) to (width, height) with texture coordinates 0..1 on
// unit 0, in the current colour.
void DrawTexturedQuad(int width, int height);
