// The shared library as a client sees it: loaded by absolute path with
// local binding, the eleven entry points a client binds found by name, and
// nothing exported but those and the two initialisers no client binds.
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

using namespace dravik_test;

namespace {

// These names serve twice: each must be found by dlsym, and together with the two below they are
// the complete list the export test accepts. A new exported function has to be added to one of the
// two arrays.
const char* const kEntryPoints[] = {"DrvGetVersion",       "DrvInitialise",      "DrvClose",
                                    "DrvDRC_DefaultParameters", "DrvDRC_PreAnalyze", "DrvDRC_AnalyzeBlock",
                                    "DrvDRC_PostAnalyze",  "DrvDRC_Process",     "DrvDRC_PreRender",
                                    "DrvDRC_RenderBlock",  "DrvDRC_PostRender"};
const char* const kUnboundEntryPoints[] = {"DrvDrcInitialise", "DrvWbInitialise"};

// Opens the library on construction and closes it on destruction. RTLD_NOW resolves the functions
// it needs at once, so an unresolved one fails the load and leaves handle null. Pass it by
// reference: a copy would close the same handle a second time.
struct Library {
    void* handle = dlopen(DRAVIK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    // The cast is unchecked, so Fn must match the real signature. The callers take it from the
    // header with decltype, which neither calls the function nor links to it. An unknown name
    // gives a null pointer.
    template <typename Fn>
    Fn Bind(const char* name) const
    {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
};

// One image through the calling order with the library's own entry points,
// the instance made by the named initialiser; the rendered image.
Image RunThroughTheLibrary(const Library& library, const char* initialiser, drv_setup_parameters_t setup)
{
    auto initialise = library.Bind<decltype(&DrvInitialise)>(initialiser);
    auto defaults = library.Bind<decltype(&DrvDRC_DefaultParameters)>("DrvDRC_DefaultParameters");
    auto pre_analyze = library.Bind<decltype(&DrvDRC_PreAnalyze)>("DrvDRC_PreAnalyze");
    auto analyze = library.Bind<decltype(&DrvDRC_AnalyzeBlock)>("DrvDRC_AnalyzeBlock");
    auto post_analyze = library.Bind<decltype(&DrvDRC_PostAnalyze)>("DrvDRC_PostAnalyze");
    auto process = library.Bind<decltype(&DrvDRC_Process)>("DrvDRC_Process");
    auto pre_render = library.Bind<decltype(&DrvDRC_PreRender)>("DrvDRC_PreRender");
    auto render = library.Bind<decltype(&DrvDRC_RenderBlock)>("DrvDRC_RenderBlock");
    auto post_render = library.Bind<decltype(&DrvDRC_PostRender)>("DrvDRC_PostRender");
    auto close = library.Bind<decltype(&DrvClose)>("DrvClose");

    // Counting starts before the instance is made, so that the check after close covers what this
    // run allocated.
    TestMemory::Reset();
    Image image = MakeScene(300, 200, kRGBx8, 2);
    drv_handle_t handle = nullptr;
    EXPECT_EQ(initialise(&handle, setup), DRV_SUCCESS) << initialiser;
    // The function returns an Image, and the ASSERT macros need a void function, so a failed
    // initialise is handled by hand. The untouched scene it returns then fails the callers' check
    // that the output differs from the input.
    if (handle == nullptr)
        return image;
    drv_DRC_parameters_t parameters{};
    EXPECT_EQ(defaults(&parameters, DRV_PROFILE_DEFAULT), 0);
    parameters.blackPoint = 1;
    EXPECT_EQ(pre_analyze(handle, {300, 200, kRGBx8.Properties()}), DRV_SUCCESS);
    for (const auto& [y, rows] : Strips(200, 256))
        EXPECT_EQ(analyze(handle, Block(image, y, rows)), DRV_SUCCESS);
    // The record goes through PostAnalyze, which may write to it, before Process reads it, so the
    // two calls cannot change places. The 1 asks for a measured figure, which needs all the strips
    // above.
    EXPECT_EQ(post_analyze(handle, {&parameters, 1, 0}), DRV_SUCCESS);
    EXPECT_EQ(process(handle, parameters), DRV_SUCCESS);
    EXPECT_EQ(pre_render(handle, {300, 200, kRGBx8.Properties(), nullptr, 70}), DRV_SUCCESS);
    for (const auto& [y, rows] : Strips(200, 256))
        EXPECT_EQ(render(handle, {Block(image, y, rows), Block(image, y, rows)}), DRV_SUCCESS);
    EXPECT_EQ(post_render(handle, {0}), DRV_SUCCESS);
    EXPECT_EQ(close(handle), DRV_SUCCESS);
    EXPECT_EQ(TestMemory::Live(), 0);
    return image;
}

TEST(DrvExports, LoadsByAbsolutePathAndBindsTheElevenNames)
{
    Library library;
    // The assertion has to come before any lookup: with glibc a null handle means RTLD_DEFAULT,
    // and dlsym would search the symbols of the running program instead of the library.
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const char* name : kEntryPoints)
        EXPECT_NE(dlsym(library.handle, name), nullptr) << name;
    EXPECT_EQ(library.Bind<int32_t (*)(void)>("DrvGetVersion")(), 30);

    const Image output = RunThroughTheLibrary(library, "DrvInitialise", dravik_test::Setup(500, 500));
    EXPECT_NE(output.bytes, MakeScene(300, 200, kRGBx8, 2).bytes);
}

// The initialisers no client binds: DrvDrcInitialise ignores the enable
// word and makes the same instance; DrvWbInitialise only answers success.
TEST(DrvExports, TheUnboundInitialisers)
{
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const char* name : kUnboundEntryPoints)
        ASSERT_NE(dlsym(library.handle, name), nullptr) << name;
    EXPECT_EQ(library.Bind<int32_t (*)(void)>("DrvWbInitialise")(), DRV_SUCCESS);

    // The same disabled set-up goes to both initialisers. DrvInitialise refuses it, while
    // DrvDrcInitialise still checks for a null handle pointer and otherwise makes an instance
    // whose rendering matches the enabled one byte for byte.
    drv_setup_parameters_t disabled = dravik_test::Setup(500, 500);
    disabled.enable = 0;
    drv_handle_t handle = nullptr;
    EXPECT_EQ(library.Bind<decltype(&DrvInitialise)>("DrvInitialise")(&handle, disabled), DRV_ERROR_SETUP);
    EXPECT_EQ(library.Bind<decltype(&DrvDrcInitialise)>("DrvDrcInitialise")(nullptr, disabled), DRV_ERROR_PARAMETER);
    const Image output = RunThroughTheLibrary(library, "DrvDrcInitialise", disabled);
    EXPECT_EQ(output.bytes, RunThroughTheLibrary(library, "DrvInitialise", dravik_test::Setup(500, 500)).bytes);
    EXPECT_NE(output.bytes, MakeScene(300, 200, kRGBx8, 2).bytes);
}

TEST(DrvExports, NothingElseIsExported)
{
    // Lists the dynamic symbols that the library defines, leaving out those it merely imports.
    const std::string command = std::string(DRAVIK_NM_PATH) + " -D --defined-only " + DRAVIK_LIBRARY_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        // The name is the last field of a line: "... T DrvClose" gives "DrvClose". Without a
        // space, rfind gives npos, npos + 1 wraps to 0 and the whole line is taken.
        const size_t space = text.rfind(' ');
        exported.insert(text.substr(space + 1));
    }
    // A failing command would leave the set empty or incomplete, so its exit status is checked
    // before the names are. The comparison of sets then reports a missing name as well as an extra
    // one.
    ASSERT_EQ(pclose(pipe), 0);
    std::set<std::string> expected(std::begin(kEntryPoints), std::end(kEntryPoints));
    expected.insert(std::begin(kUnboundEntryPoints), std::end(kUnboundEntryPoints));
    EXPECT_EQ(exported, expected);
}

} // namespace
