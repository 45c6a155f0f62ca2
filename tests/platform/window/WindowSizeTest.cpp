// The --size value of the window and of screenshots.
#include <gtest/gtest.h>

#include "platform/window/Window.h"

namespace {

TEST(WindowSizeTest, WidthByHeightIsReadAndAnythingElseRefused) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Both sides run from 1 to 16384, so 16385 and 0 sit just past each edge, and either case of
    // the letter x parts them. A leading space or a trailing "x2" is refused too: the whole text
    // has to match.
    const Case cases[] = {
        {"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920},
        {"1x1", true, 1, 1},         {"16384x16384", true, 16384, 16384},
        {"16385x10", false, 0, 0},   {"0x960", false, 0, 0},
        {"540x", false, 0, 0},       {"x960", false, 0, 0},
        {"540*960", false, 0, 0},    {"-5x10", false, 0, 0},
        {"540x960x2", false, 0, 0},  {" 540x960", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A value no accepted size can have, so a write made before a refusal shows up.
        int w = -1, h = -1;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        } else {
            EXPECT_EQ(w, -1) << "left alone";
        }
    }
}

}  // namespace
