// The command line of the window and of screenshots: which combinations are taken, and
// what lands in the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"

namespace {

// One command line and its expected outcome; width and height count only for accepted lines,
// complaint only for refused ones.
struct OptionCase {
    std::vector<const char*> args;
    bool parses;
    int width, height;
    std::string complaint;  // part of the message for a refused line
};

TEST(ScreenshotOptionsTest, WindowAndScreenshotFlagsAreCheckedTogether) {
    // The first and third cases pass no --size and expect 540 by 960. The last has the right form,
    // yet its zero width is refused.
    const OptionCase cases[] = {
        {{"--screenshot", "a.png", "--seconds", "5"}, true, 540, 960, ""},
        {{"--screenshot", "a.png", "--frames", "3", "--size", "270x480"}, true, 270, 480, ""},
        {{"--screenshot", "a.png", "--autoplay", "1"}, true, 540, 960, ""},
        {{"--size", "1080x1920", "--fullscreen", "--gles"}, true, 1080, 1920, ""},
        {{"--screenshot", "a.png"}, false, 0, 0, "needs --seconds"},
        {{"--screenshot", "a.png", "--seconds", "1", "--headless"}, false, 0, 0, "excludes"},
        {{"--size", "540"}, false, 0, 0, "is not WxH"},
        {{"--size", "0x960"}, false, 0, 0, "is not WxH"},
    };
    for (const OptionCase& c : cases) {
        // ParseAppOptions takes a full argv, so the program's name goes in front of the case's
        // arguments.
        std::vector<const char*> argv{"monster-game"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        int code = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto o = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), code);
        // Ends the capture begun above; the text itself is not checked.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // Fatal on a mismatch, because the checks on width and height dereference o.
        ASSERT_EQ(o.has_value(), c.parses) << err;
        if (!c.parses) {
            EXPECT_EQ(code, 2);
            EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(o->width, c.width);
        EXPECT_EQ(o->height, c.height);
    }
}

TEST(ScreenshotOptionsTest, ParsedWindowFlagsLandInTheOptions) {
    const char* argv[] = {"monster-game", "--screenshot", "shot.png", "--seconds", "2.5", "--gles"};
    int code = -1;
    // The 6 counts the program's name and the five arguments after it, and must change with the
    // array.
    auto o = ParseAppOptions(6, argv, code);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->screenshot, "shot.png");
    EXPECT_TRUE(o->gles);
    EXPECT_FALSE(o->fullscreen);
    EXPECT_FALSE(o->headless);
    ASSERT_TRUE(o->seconds);
    // 2.5 has an exact binary form, so parsing loses nothing.
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
}

}  // namespace
