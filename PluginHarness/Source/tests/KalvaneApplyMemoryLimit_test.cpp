// kalvane apply in a process whose address space is limited (ulimit -v):
// the worker threads' stacks and the render's buffers may not fit. The run
// either completes on the threads it could start or stops at once with
// "not enough memory"; it never hangs or aborts, and the input stays as it
// was.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

// Far beyond what a run of the sample photo takes, even on a loaded machine.
constexpr auto kDeadline = std::chrono::seconds(90);

struct LimitedRun {
    bool hung = false;
    KalvaneRun run;
};

// kalvane with the arguments, its address space limited to `limitBytes`
// (and its stack size, which new threads take as theirs, to `stackBytes`
// when given); killed if it has not ended by the deadline. Unused where
// the address sanitizer runs, whose reservations no such limit allows.
[[maybe_unused]] LimitedRun RunLimited(const std::vector<std::string>& arguments, rlim_t limitBytes, rlim_t stackBytes = 0)
{
    LimitedRun result;
    const rlimit limit{limitBytes, limitBytes};
    const rlimit stack{stackBytes, stackBytes};
    int output = -1;
    const pid_t child = StartKalvane(arguments, output, [&] {
        return setrlimit(RLIMIT_AS, &limit) == 0 && (stackBytes == 0 || setrlimit(RLIMIT_STACK, &stack) == 0);
    });
    if (child < 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{output, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1) {
            result.hung = true;
            kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            break; // the program and whatever it started have ended
        result.run.output.append(buffer, static_cast<size_t>(n));
    }
    close(output);
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status))
            result.run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.run.signal = WTERMSIG(status);
    }
    return result;
}

TEST(KalvaneApplyMemoryLimit, EndsWithTheImageOrNotEnoughMemoryAndLeavesTheInput)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves far more address space than these limits";
#else
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::string png = folder / "chelsea.png";
    const std::string tiff = folder / "chelsea.tif";
    WriteBytes(png, ReadBytes(SamplePhoto()));
    ASSERT_EQ(RunKalvane("copy '" + png + "' '" + tiff + "'").status, 0);
    // A photo whose render needs more than its own pixels' room.
    const std::string large = folder / "large.png";
    ImageProperties properties;
    properties.format = ImageFormat::kPng;
    ImageBuffer pixels = TestImage(3000, 2000, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(large, pixels, properties).ok());

    struct Case {
        std::string input;
        rlim_t megabytes;
    };
    // Below 130 MB the program itself, its plug-ins and a few thread stacks
    // fill the space: some worker threads cannot start. Whether the run
    // then completes depends on how many cores want a thread, so every
    // limit allows either end, never a third.
    std::vector<Case> cases;
    for (const std::string& input : {png, tiff})
        for (rlim_t megabytes : {80, 90, 100, 110, 120, 160, 200, 300})
            cases.push_back({input, megabytes});
    for (rlim_t megabytes : {150, 180, 200, 250})
        cases.push_back({large, megabytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " within " + std::to_string(c.megabytes) + " MB");
        const std::string out = folder / ("out" + std::filesystem::path(c.input).extension().string());
        std::filesystem::remove(out);
        const std::vector<uint8_t> before = ReadBytes(c.input);
        const LimitedRun limited =
            RunLimited({"apply", "--preset", SamplePresetFile(), c.input, "-o", out}, c.megabytes << 20);
        ASSERT_FALSE(limited.hung) << "no end within the deadline; output so far:\n" << limited.run.output;
        EXPECT_EQ(limited.run.signal, 0) << limited.run.output;
        EXPECT_EQ(ReadBytes(c.input), before) << "the input is untouched";
        if (limited.run.status == 0) {
            EXPECT_TRUE(std::filesystem::exists(out));
            continue;
        }
        EXPECT_EQ(limited.run.status, 1) << limited.run.output;
        EXPECT_NE(limited.run.output.find("memory"), std::string::npos) << limited.run.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << "no output from a run that stopped";
    }
#endif
}

TEST(KalvaneApplyMemoryLimit, WithNoRoomForAnotherThreadTheRunsUseOneAndGiveTheSameImage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves far more address space than these limits";
#else
    // A new thread's stack is as large as the main thread's may grow: at
    // 1 GB in 400 MB of address space no thread can start.
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::string photo = folder / "chelsea.png";
    WriteBytes(photo, ReadBytes(SamplePhoto()));
    const std::string applied = folder / "applied.png";
    const std::string copied = folder / "copied.tif";
    ASSERT_EQ(RunKalvane("apply --preset " + SamplePreset() + " '" + photo + "' -o '" + applied + "'").status, 0);
    ASSERT_EQ(RunKalvane("copy '" + photo + "' '" + copied + "'").status, 0);

    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"apply", "--preset", SamplePresetFile(), photo, "-o", folder / "one.png"}, applied},
        {{"copy", photo, folder / "one.tif"}, copied},
    };
    for (const auto& [arguments, reference] : runs) {
        SCOPED_TRACE(arguments.front());
        const std::string out = arguments.back();
        const LimitedRun limited = RunLimited(arguments, rlim_t{400} << 20, rlim_t{1} << 30);
        ASSERT_FALSE(limited.hung) << "no end within the deadline; output so far:\n" << limited.run.output;
        EXPECT_EQ(limited.run.signal, 0) << limited.run.output;
        EXPECT_EQ(limited.run.status, 0) << limited.run.output;
        EXPECT_EQ(ReadBytes(out), ReadBytes(reference)) << "one thread gives the image the pool gives";
        EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto())) << "the input is untouched";
    }
#endif
}

// A run that stops for want of memory logs the failure where it was met,
// not again at every level it passed through on its way out.
TEST(KalvaneApplyMemoryLimit, AFailureForWantOfMemoryIsLoggedOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves far more address space than these limits";
#else
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::string large = folder / "large.png";
    ImageProperties properties;
    properties.format = ImageFormat::kPng;
    ImageBuffer pixels = TestImage(4000, 3000, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(large, pixels, properties).ok());
    const LimitedRun limited =
        RunLimited({"apply", "--preset", SamplePresetFile(), large, "-o", folder / "out.png"}, rlim_t{250} << 20);
    ASSERT_FALSE(limited.hung) << limited.run.output;
    ASSERT_EQ(limited.run.status, 1) << limited.run.output;
    EXPECT_NE(limited.run.output.find("not enough memory"), std::string::npos) << limited.run.output;
    const std::vector<uint8_t> bytes = ReadBytes(ZarvelErrors::LogPath());
    const std::string log(bytes.begin(), bytes.end());
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Event (" + std::to_string(kZarvelOutOfMemory) + ")"), 1u) << log;
    EXPECT_EQ(count("Event (-108)"), 0u) << "the host's code for it, logged again on the way out\n" << log;
#endif
}

} // namespace
