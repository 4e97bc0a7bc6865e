// The shared library as a client sees it: loaded by absolute path with
// local binding, the eleven entry points bound by name, nothing else exported.
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

using namespace dravik_test;

namespace {

const char* const kEntryPoints[] = {"DrvGetVersion",       "DrvInitialise",      "DrvClose",
                                    "DrvDRC_DefaultParameters", "DrvDRC_PreAnalyze", "DrvDRC_AnalyzeBlock",
                                    "DrvDRC_PostAnalyze",  "DrvDRC_Process",     "DrvDRC_PreRender",
                                    "DrvDRC_RenderBlock",  "DrvDRC_PostRender"};

struct Library {
    void* handle = dlopen(DRAVIK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    template <typename Fn>
    Fn Bind(const char* name) const
    {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
};

TEST(DrvExports, LoadsByAbsolutePathAndBindsTheElevenNames)
{
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const char* name : kEntryPoints)
        EXPECT_NE(dlsym(library.handle, name), nullptr) << name;
    EXPECT_EQ(dlsym(library.handle, "DrvDrcInitialise"), nullptr);

    auto version = library.Bind<int32_t (*)(void)>("DrvGetVersion");
    auto initialise = library.Bind<decltype(&DrvInitialise)>("DrvInitialise");
    auto defaults = library.Bind<decltype(&DrvDRC_DefaultParameters)>("DrvDRC_DefaultParameters");
    auto pre_analyze = library.Bind<decltype(&DrvDRC_PreAnalyze)>("DrvDRC_PreAnalyze");
    auto analyze = library.Bind<decltype(&DrvDRC_AnalyzeBlock)>("DrvDRC_AnalyzeBlock");
    auto post_analyze = library.Bind<decltype(&DrvDRC_PostAnalyze)>("DrvDRC_PostAnalyze");
    auto process = library.Bind<decltype(&DrvDRC_Process)>("DrvDRC_Process");
    auto pre_render = library.Bind<decltype(&DrvDRC_PreRender)>("DrvDRC_PreRender");
    auto render = library.Bind<decltype(&DrvDRC_RenderBlock)>("DrvDRC_RenderBlock");
    auto post_render = library.Bind<decltype(&DrvDRC_PostRender)>("DrvDRC_PostRender");
    auto close = library.Bind<decltype(&DrvClose)>("DrvClose");
    EXPECT_EQ(version(), 30);

    TestMemory::Reset();
    Image image = MakeScene(300, 200, kRGBx8, 2);
    const Image original = image;
    drv_handle_t handle = nullptr;
    ASSERT_EQ(initialise(&handle, dravik_test::Setup(500, 500)), DRV_SUCCESS);
    drv_DRC_parameters_t parameters{};
    EXPECT_EQ(defaults(&parameters, DRV_PROFILE_DEFAULT), 0);
    parameters.blackPoint = 1;
    ASSERT_EQ(pre_analyze(handle, {300, 200, kRGBx8.Properties()}), DRV_SUCCESS);
    for (const auto& [y, rows] : Strips(200, 256))
        ASSERT_EQ(analyze(handle, Block(image, y, rows)), DRV_SUCCESS);
    ASSERT_EQ(post_analyze(handle, {&parameters, 1, 0}), DRV_SUCCESS);
    ASSERT_EQ(process(handle, parameters), DRV_SUCCESS);
    ASSERT_EQ(pre_render(handle, {300, 200, kRGBx8.Properties(), nullptr, 70}), DRV_SUCCESS);
    for (const auto& [y, rows] : Strips(200, 256))
        ASSERT_EQ(render(handle, {Block(image, y, rows), Block(image, y, rows)}), DRV_SUCCESS);
    EXPECT_EQ(post_render(handle, {0}), DRV_SUCCESS);
    EXPECT_EQ(close(handle), DRV_SUCCESS);
    EXPECT_EQ(TestMemory::Live(), 0);
    EXPECT_NE(image.bytes, original.bytes);
}

TEST(DrvExports, NothingElseIsExported)
{
    const std::string command = std::string(DRAVIK_NM_PATH) + " -D --defined-only " + DRAVIK_LIBRARY_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        const size_t space = text.rfind(' ');
        exported.insert(text.substr(space + 1));
    }
    ASSERT_EQ(pclose(pipe), 0);
    const std::set<std::string> expected(std::begin(kEntryPoints), std::end(kEntryPoints));
    EXPECT_EQ(exported, expected);
}

} // namespace
