/*
 * Holds the preview's fragment programs as GLSL text, partly as shared pieces and partly as
 * complete main functions. The checkerboard and lookup pieces define functions that the main
 * programs call without declaring them, so both must precede the main source in the list given to
 * the compiler. Texels pass from the input sampler through the optional colour lookup to the
 * optional checkerboard, with sharpening before that path and grey conversion after it.
 */
#include "ZarvelFragmentShaders.h"

#include <cstddef>
#include <string_view>

// The checkerboard source comes first in every main program's list, so it
// carries the language version (1.30 for textureSize; the compatibility
// profile keeps the fixed-function inputs and gl_FragColor).

const char* const ZarvelPassthruMainFragShader = R"glsl(
uniform sampler2D u_inputSampler;

void main()
{
    gl_FragColor = texture2D(u_inputSampler, gl_TexCoord[0].st);
}
)glsl";

// With squares of 8 pixels, the fragment at (8.5, 0.5) falls in column 1 and row 0; the parities
// differ, so it gets the odd colour. A black image colour with alpha 0.25 over a white check mixes
// to 0.75, while the layer opacity stays in the fragment's alpha for blending.
const char* const ZarvelCheckerboardFragShader = R"glsl(#version 130

// Squares of checkerSize window pixels, whatever the image magnification.
vec4 GenerateCheckerboardTexel(float checkerSize, vec4 evenColor, vec4 oddColor)
{
    bool xEven = mod(floor(gl_FragCoord.x / checkerSize), 2.0) == 0.0;
    bool yEven = mod(floor(gl_FragCoord.y / checkerSize), 2.0) == 0.0;
    vec4 check = (xEven == yEven) ? evenColor : oddColor;
    return vec4(check.rgb, 1.0);
}

// A displayed colour whose image alpha is inputAlpha. Over the checkerboard
// the image alpha mixes with the checks and the layer opacity (vertex
// alpha) is the fragment's; otherwise both multiply.
vec4 ShowOverCheckerboard(vec3 color, float inputAlpha, bool checkerboard)
{
    if (checkerboard) {
        vec4 check = GenerateCheckerboardTexel(8.0, vec4(1.0), vec4(0.8));
        return vec4(mix(check.rgb, color, inputAlpha), gl_Color.a);
    }
    return vec4(color, gl_Color.a * inputAlpha);
}
)glsl";

// For a grid of 5 points, 0 is looked up at 0.1, 0.5 at 0.5 and 1 at 0.9, the centres of the
// first, middle and last texels. The clamp matters after sharpening, which can push channels
// outside 0..1.
const char* const ZarvelICCMapFragShader = R"glsl(
// Grid point i of an n-point lookup lies at the texel centre (i + 0.5) / n,
// so a colour v in 0..1 is looked up at v * (n - 1) / n + 0.5 / n: 0 and 1
// land on the first and last grid points and the grid is interpolated
// between them.
vec3 ICCLookup(vec3 color, sampler3D lut)
{
    vec3 n = vec3(textureSize(lut, 0));
    return texture3D(lut, clamp(color, 0.0, 1.0) * ((n - 1.0) / n) + 0.5 / n).rgb;
}

vec3 DisplayColor(vec3 color, bool lookup, sampler3D lut)
{
    return lookup ? ICCLookup(color, lut) : color;
}

vec4 ICCTransformOneTexel(vec4 inputColor, sampler3D lut)
{
    return vec4(ICCLookup(inputColor.rgb, lut), gl_Color.a * inputColor.a);
}
)glsl";

namespace {

// Joins source pieces at compile time, so the programs are constants
// like the other sources (no start-up order to mind).
template <std::size_t... Lengths>
constexpr auto Join(const char (&... pieces)[Lengths])
{
    // Each Length counts its literal's terminating null, so one is taken off per piece and a
    // single one added back: "ab" and "c" have lengths 3 and 2, giving 3 + 2 - 2 + 1 = 4 chars.
    std::array<char, (Lengths + ...) - sizeof...(Lengths) + 1> joined{};
    std::size_t at = 0;
    // The views leave out each piece's null; one left in the middle would end the source text
    // there. The last element is not written and keeps its zero from the initialisation, which
    // terminates the joined string.
    for (std::string_view piece : {std::string_view(pieces, Lengths - 1)...})
        for (char c : piece)
            joined[at++] = c;
    return joined;
}

// The uniforms every main program shares, set by the renderer.
constexpr char kMainUniforms[] = R"glsl(
uniform sampler2D u_inputSampler;
uniform sampler3D u_iccLUTSampler;
uniform bool u_bEnableICCSupport;
uniform bool u_bEnableCheckerboard;
)glsl";

// The default program's fragment, which the full-control program extends.
constexpr char kDefaultFragment[] = R"glsl(
vec4 DefaultFragment()
{
    vec4 inputTexel = texture2D(u_inputSampler, gl_TexCoord[0].st);
    vec3 color = DisplayColor(inputTexel.rgb, u_bEnableICCSupport, u_iccLUTSampler);
    return ShowOverCheckerboard(color, inputTexel.a, u_bEnableCheckerboard);
}
)glsl";

constexpr auto kDefaultMain = Join(kMainUniforms, kDefaultFragment, R"glsl(
void main()
{
    gl_FragColor = DefaultFragment();
}
)glsl");

// The kernel sum acts as the reference that the texel is pushed away from: with texel 0.6, sum
// 0.5, amount 2 and threshold 0.4, a channel becomes 0.6 + 0.1 * 2 = 0.8. A channel equal to the
// threshold stays as it is. Sharpening works on image colours before the lookup, and the alpha
// shown is that of the unsharpened texel.
constexpr auto kSharpenMain = Join(kMainUniforms, R"glsl(
const int c_sharpenRadius = 2;
const int c_kernelSize = (2 * c_sharpenRadius + 1) * (2 * c_sharpenRadius + 1);
uniform vec2 u_sharpenOffset[c_kernelSize];
uniform vec4 u_sharpenKernel[c_kernelSize];
uniform float u_sharpenAmount;
uniform float u_sharpenThreshold;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec4 inputTexel = texture2D(u_inputSampler, t);
    vec4 total = vec4(0.0);
    for (int i = 0; i < c_kernelSize; ++i)
        total += texture2D(u_inputSampler, t + u_sharpenOffset[i]) * u_sharpenKernel[i];
    // Only channels above the threshold are sharpened, each on its own.
    vec3 boosted = inputTexel.rgb + (inputTexel.rgb - total.rgb) * u_sharpenAmount;
    vec3 above = vec3(greaterThan(inputTexel.rgb, vec3(u_sharpenThreshold)));
    vec3 sharpened = mix(inputTexel.rgb, boosted, above);
    vec3 color = DisplayColor(sharpened, u_bEnableICCSupport, u_iccLUTSampler);
    gl_FragColor = ShowOverCheckerboard(color, inputTexel.a, u_bEnableCheckerboard);
}
)glsl");

// Grey is computed from the finished colour, so the checkerboard turns grey along with the image.
// The weights add up to 1, which keeps white white, and alpha is left alone.
constexpr auto kFullControlMain = Join(kMainUniforms, kDefaultFragment, R"glsl(
uniform bool u_bEnableGrayScale;

void main()
{
    gl_FragColor = DefaultFragment();
    if (u_bEnableGrayScale)
        gl_FragColor.rgb = vec3(dot(gl_FragColor.rgb, vec3(0.299, 0.587, 0.114)));
}
)glsl");

} // namespace

// These pointers refer to arrays with static storage, so they stay valid for the whole run of the
// program.
const char* const ZarvelDefaultMainFragShader = kDefaultMain.data();
const char* const KVWizardSharpenMainFragShader = kSharpenMain.data();
const char* const KalvaneProDefaultMainFragShader = kFullControlMain.data();
