/*
 * Draws small textures through the fragment programs on a real GL context and compares the pixels
 * read back with values worked out by hand. A test first calls Use, which builds a program and
 * makes it current, then sets further uniforms or loads a colour table with UseLookup, and then
 * calls Render, as often as it needs. The order matters because uniforms go to the current program
 * and keep their values between draws.
 */
#include "ZarvelFragmentShaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "ZarvelGLLookupTexture.h"
#include "ZarvelGLShaderManager.h"
#include "support/GLTestHost.h"

namespace {

// Renders a kWidth x kHeight input texture 1:1 through a main program
// and reads the result back.
class GLFragmentPrograms : public GLTest {
protected:
    // A program passed here must have all four uniforms below active, because a name that is not
    // found returns a nonzero code and fails the assertion. A failed assertion leaves this helper
    // but not the test that called it.
    void Use(const char* mainSource)
    {
        const auto sources = MainProgramSources(mainSource);
        const GLuint program = manager.CreateShaderProgram(nullptr, sources.data());
        ASSERT_NE(program, 0u) << EventLog();
        ASSERT_EQ(manager.UseShaderProgram(program), 0);
        ASSERT_EQ(manager.SetUniformVariable("u_inputSampler", 0), 0);
        // The 3D sampler needs a unit of its own even while the lookup is off: GL refuses to draw
        // when samplers of different types point to the same unit, and both start at 0.
        ASSERT_EQ(manager.SetUniformVariable("u_iccLUTSampler", 1), 0);
        ASSERT_EQ(manager.SetUniformVariable("u_bEnableICCSupport", 0), 0);
        ASSERT_EQ(manager.SetUniformVariable("u_bEnableCheckerboard", 0), 0);
    }

    // Opacity reaches the shader as the alpha of the current colour. With blending off the
    // shader's output lands in the target unchanged; with blending on it mixes with the
    // transparent black of the clear.
    PixelImage Render(const std::vector<uint8_t>& input, float opacity = 1.0f)
    {
        const TestTexture2D texture(kWidth, kHeight, input);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        UsePixelProjection();
        glColor4f(1, 1, 1, opacity);
        DrawTexturedQuad(kWidth, kHeight);
        return ReadPixels();
    }

    static std::vector<uint8_t> Fill(Rgba8 pixel)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < kWidth * kHeight; ++i)
            bytes.insert(bytes.end(), pixel.begin(), pixel.end());
        return bytes;
    }

    // Every pixel a different colour: ramps along x and y, the blue
    // channel from a seeded generator, so lookups land between grid points.
    static std::vector<uint8_t> Ramp()
    {
        // The fixed seed gives the same blue values on each run, so a failure can be repeated.
        std::mt19937 random(20240611);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Dividing by kWidth - 1 makes the ramp reach both 0 and 255, so the ends of the
                // table are looked up too.
                bytes.push_back(static_cast<uint8_t>(x * 255 / (kWidth - 1)));
                bytes.push_back(static_cast<uint8_t>(y * 255 / (kHeight - 1)));
                bytes.push_back(static_cast<uint8_t>(random() & 0xFF));
                bytes.push_back(255);
            }
        }
        return bytes;
    }

    // n^3 grid points mapping each point to itself (or to its inverse).
    static std::vector<uint8_t> LookupTable(int n, int channels, bool inverse)
    {
        std::vector<uint8_t> table;
        // Red runs fastest and blue slowest, the order in which a 3D texture is read: x, then y,
        // then depth. The shader can then use r, g and b directly as the three coordinates.
        for (int b = 0; b < n; ++b) {
            for (int g = 0; g < n; ++g) {
                for (int r = 0; r < n; ++r) {
                    for (int value : {r, g, b}) {
                        // Grid levels are rounded to whole bytes. For n = 17 the step is 255 / 16
                        // = 15.94, so point 1 is stored as 16, or as 239 when inverted. n must be
                        // at least 2, or this divides by zero.
                        const int level = static_cast<int>(std::lround(value * 255.0 / (n - 1)));
                        table.push_back(static_cast<uint8_t>(inverse ? 255 - level : level));
                    }
                    if (channels == 4)
                        table.push_back(255);
                }
            }
        }
        return table;
    }

    // Call this after Use, which switches the lookup off and must already have made the program
    // current. Unit 0 is made active again at the end because the input sampler reads from it.
    void UseLookup(int n, GLenum format, bool inverse)
    {
        ASSERT_EQ(lookup.Upload(LookupTable(n, format == GL_RGBA ? 4 : 3, inverse).data(), format, n), 0);
        glActiveTexture(ZarvelGLLookupTexture::kTextureUnit);
        glBindTexture(GL_TEXTURE_3D, lookup.Name());
        glActiveTexture(GL_TEXTURE0);
        ASSERT_EQ(manager.SetUniformVariable("u_bEnableICCSupport", 1), 0);
    }

    ZarvelGLShaderManager manager;
    ZarvelGLLookupTexture lookup;
};

TEST_F(GLFragmentPrograms, WithoutLookupTheInputPassesWithItsAlphaTimesOpacity)
{
    Use(ZarvelDefaultMainFragShader);
    const PixelImage image = Render(Fill({12, 130, 250, 204}), 0.5f);
    // 204/255 x 0.5 = 0.4 -> 102
    EXPECT_EQ(image.at(0, 0), (Rgba8{12, 130, 250, 102}));
    EXPECT_EQ(image.at(63, 63), (Rgba8{12, 130, 250, 102}));
}

// One step of tolerance covers the rounding of the table and the target. Using the colour itself
// as the coordinate would miss the texel centres by up to half a grid step, about 8 levels for n =
// 17. That grid also has rows of 51 bytes, which are not a multiple of four.
TEST_F(GLFragmentPrograms, IdentityLookupGivesBackTheInputWithinOneStep)
{
    Use(ZarvelDefaultMainFragShader);
    const std::vector<uint8_t> input = Ramp();
    for (const auto& [n, format] : {std::pair{32, GL_RGBA}, {64, GL_RGB}, {17, GL_RGB}}) {
        UseLookup(n, format, false);
        const PixelImage image = Render(input);
        int worst = 0;
        // Bytes are compared index by index, alpha included, so rows must come back in the order
        // in which they went in.
        for (size_t i = 0; i < input.size(); ++i)
            worst = std::max(worst, std::abs(int(image.bytes[i]) - int(input[i])));
        EXPECT_LE(worst, 1) << "grid " << n;
    }
}

TEST_F(GLFragmentPrograms, LookupEndsHitTheFirstAndLastGridPoints)
{
    Use(ZarvelDefaultMainFragShader);
    // The inverted table shows that the lookup really ran: 0 picks the first point, stored as 255,
    // and 255 picks the last, stored as 0. Both ends are grid points, so the match must be exact.
    UseLookup(32, GL_RGBA, true);
    EXPECT_EQ(Render(Fill({0, 255, 0, 255})).at(9, 9), (Rgba8{255, 0, 255, 255}));
    EXPECT_EQ(Render(Fill({255, 0, 255, 255})).at(9, 9), (Rgba8{0, 255, 0, 255}));
}

TEST_F(GLFragmentPrograms, OneTexelTransformLooksUpAndMultipliesTheAlphas)
{
    // ICCTransformOneTexel is not defined here, so it has to come from the sources that
    // MainProgramSources puts with this main.
    const char* main = R"glsl(
uniform sampler2D u_inputSampler;
uniform sampler3D u_iccLUTSampler;
void main()
{
    gl_FragColor = ICCTransformOneTexel(texture2D(u_inputSampler, gl_TexCoord[0].st), u_iccLUTSampler);
}
)glsl";
    const auto sources = MainProgramSources(main);
    ASSERT_EQ(manager.UseShaderProgram(manager.CreateShaderProgram(nullptr, sources.data())), 0) << EventLog();
    ASSERT_EQ(manager.SetUniformVariable("u_inputSampler", 0), 0);
    ASSERT_EQ(manager.SetUniformVariable("u_iccLUTSampler", 1), 0);
    ASSERT_EQ(lookup.Upload(LookupTable(8, 4, true).data(), GL_RGBA, 8), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, lookup.Name());
    glActiveTexture(GL_TEXTURE0);
    // The colour is inverted by the table, and the alpha is 204/255 x 0.5 = 0.4, which is 102.
    EXPECT_EQ(Render(Fill({0, 255, 0, 204}), 0.5f).at(1, 1), (Rgba8{255, 0, 255, 102}));
}

TEST_F(GLFragmentPrograms, TransparencyShowsEightPixelChecksAtTheLayerOpacity)
{
    Use(ZarvelDefaultMainFragShader);
    ASSERT_EQ(manager.SetUniformVariable("u_bEnableCheckerboard", 1), 0);
    const PixelImage image = Render(Fill({90, 90, 90, 0}), 0.6f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Pixel (0, 0) has 0 == 0 and is white, (8, 0) has 1 against 0 and is 204, and (8, 8)
            // is white again. The alpha is 0.6 x 255 = 153 on both kinds of check.
            const uint8_t check = ((x / 8) % 2 == (y / 8) % 2) ? 255 : 204;  // white and 0.8
            ASSERT_EQ(image.at(x, y), (Rgba8{check, check, check, 153})) << x << ", " << y;
        }
    }

    // Blended over black, the checks show at 60 %; without the checkerboard
    // a transparent texel leaves nothing.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Only red is compared, since the blend factor also applies to alpha, which becomes 0.6 x 0.6
    // = 0.36.
    EXPECT_EQ(Render(Fill({90, 90, 90, 0}), 0.6f).at(0, 0)[0], 153);
    ASSERT_EQ(manager.SetUniformVariable("u_bEnableCheckerboard", 0), 0);
    EXPECT_EQ(Render(Fill({90, 90, 90, 0}), 0.6f).at(0, 0), (Rgba8{0, 0, 0, 0}));
    glDisable(GL_BLEND);
}

TEST_F(GLFragmentPrograms, HalfTransparentTexelsMixWithTheChecks)
{
    Use(ZarvelDefaultMainFragShader);
    ASSERT_EQ(manager.SetUniformVariable("u_bEnableCheckerboard", 1), 0);
    const PixelImage image = Render(Fill({0, 0, 0, 153}));  // 60 % black over the checks
    EXPECT_EQ(image.at(0, 0), (Rgba8{102, 102, 102, 255}));
    // The darker check keeps 40 % of its 0.8: 0.32 x 255 = 81.6, rounded to 82.
    EXPECT_EQ(image.at(8, 0)[0], static_cast<uint8_t>(std::lround(0.8 * 0.4 * 255)));
}

TEST_F(GLFragmentPrograms, GreyUsesTheLumaWeights)
{
    Use(KalvaneProDefaultMainFragShader);
    ASSERT_EQ(manager.SetUniformVariable("u_bEnableGrayScale", 1), 0);
    const Rgba8 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {200, 100, 50, 255},
                             {255, 255, 255, 255}};
    for (const Rgba8& colour : colours) {
        // The weights add up to 1, so white stays 255. For {200, 100, 50} the sum is 59.8 + 58.7 +
        // 5.7 = 124.2, so 124.
        const double grey = 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2];
        const auto expected = static_cast<uint8_t>(std::lround(grey));
        EXPECT_EQ(Render(Fill(colour)).at(3, 3), (Rgba8{expected, expected, expected, 255}))
            << int(colour[0]) << " " << int(colour[1]) << " " << int(colour[2]);
    }
    ASSERT_EQ(manager.SetUniformVariable("u_bEnableGrayScale", 0), 0);
    EXPECT_EQ(Render(Fill({200, 100, 50, 255})).at(3, 3), (Rgba8{200, 100, 50, 255}));
}

TEST_F(GLFragmentPrograms, SharpenBoostsOnlyChannelsAboveTheThreshold)
{
    Use(KVWizardSharpenMainFragShader);
    // A kernel that sums to nothing: every channel above the threshold
    // grows by amount x itself.
    const std::vector<Vec2> offsets(25, Vec2{0.0f, 0.0f});
    const std::vector<float> kernel(100, 0.0f);
    ASSERT_EQ(manager.SetUniformVariable("u_sharpenOffset", 25, offsets.data()), 0);
    ASSERT_EQ(manager.SetUniformVec4Array("u_sharpenKernel", 25, kernel.data()), 0);
    ASSERT_EQ(manager.SetUniformVariable("u_sharpenAmount", 0.5f), 0);
    ASSERT_EQ(manager.SetUniformVariable("u_sharpenThreshold", 0.3f), 0);
    // 51 is 0.2, below the threshold of 0.3, and stays. 102 is 0.4 and becomes 0.4 + 0.5 x 0.4 =
    // 0.6, which is 153. 170 is two thirds and reaches exactly 1.
    EXPECT_EQ(Render(Fill({51, 102, 170, 255})).at(7, 7), (Rgba8{51, 153, 255, 255}));

    // A kernel equal to the centre tap changes nothing.
    std::vector<float> identity(100, 0.0f);
    // Tap 12 is the middle of a 5 x 5 kernel (2 x 5 + 2), and each tap takes four floats, so its
    // weights are at 48 to 51.
    for (int c = 0; c < 4; ++c)
        identity[12 * 4 + c] = 1.0f;
    ASSERT_EQ(manager.SetUniformVec4Array("u_sharpenKernel", 25, identity.data()), 0);
    // A large amount makes even a small difference between the texel and the kernel's result
    // visible.
    ASSERT_EQ(manager.SetUniformVariable("u_sharpenAmount", 3.0f), 0);
    EXPECT_EQ(Render(Fill({51, 102, 170, 255})).at(7, 7), (Rgba8{51, 102, 170, 255}));
}

} // namespace
