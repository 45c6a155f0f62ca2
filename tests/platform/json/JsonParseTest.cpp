// Parsing untrusted JSON: a bad document is refused with the line and column of the fault,
// size and depth limits are held before anything is built, and nothing throws or crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/json/Json.h"
#include "support/TestSupport.h"

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// A document that held something before, so a refused parse is seen to clear it.
JsonDocument Filled() {
    // The member put in here is what gives the later IsNull checks their meaning: a document that
    // started out null would pass them even if a refused parse had not touched it.
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(ParseJson(R"({"old": 1})", doc, error)) << error;
    return doc;
}

// Columns count from 1, and a text that stops too early is reported one past its last character.
// "[1, 2" has five characters, so its fault is at column 6, and the empty text has its fault at
// column 1. In {"a": 1,} the closing brace is the ninth character, which gives column 9.
TEST(JsonParseTest, FaultsAreNamedByLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        // Must open the message, so callers can show the error as it is.
        const char* where;
        const char* what;
    } cases[] = {
        {"bad literal on the third line", "{\n  \"a\": 1,\n  \"b\": x\n}",
         "line 3, column 8: ", "invalid literal"},
        {"comma before the end of an object", R"({"a": 1,})", "line 1, column 9: ", "parsing object key"},
        {"list not closed", "[1, 2", "line 1, column 6: ", "unexpected end of input"},
        {"nothing at all", "", "line 1, column 1: ", "unexpected end of input"},
        {"text after the document", "{} x", "line 1, column 4: ", "expected end of input"},
        {"string not closed on the second line", "[\n\"abc", "line 2, column 5: ", "missing closing quote"},
        {"number beyond a double", "[1e400]", "line 1, column 6: ", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument doc = Filled();
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, doc, error));
        EXPECT_THAT(error, StartsWith(c.where));
        EXPECT_THAT(error, HasSubstr(c.what));
        EXPECT_THAT(error, Not(HasSubstr("json.exception"))) << "the library's tags stay inside";
        EXPECT_TRUE(doc.Root().IsNull()) << "a refused document leaves nothing behind";
    }
}

// Limits are given as bytes, then depth. ["0123456789abc"] is 13 characters plus two quotes and
// two brackets, so 17 bytes against a limit of 16, and one character less is accepted. Depth
// counts open levels, not brackets in total: [[1], {"a": 2}] opens two containers inside the list
// but is just 2 deep.
TEST(JsonParseTest, LimitsAreHeldBeforeParsing) {
    // Repeats a text of several characters, which the count-and-character constructor of
    // std::string cannot do.
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        // Empty braces take the default limits, for which the cases expect a depth of 64. The
        // nested objects come to 5 x 100000 + 1 + 100000 = 600001 bytes and are still expected to
        // fail on depth, so a smaller default byte limit could change which error comes back.
        JsonLimits limits;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"larger than the byte limit",
         R"(["0123456789abc"])",
         {16, 64},
         "document of 17 bytes is larger than the limit of 16"},
        {"exactly the byte limit", R"(["0123456789ab"])", {16, 64}, nullptr},
        {"100000 open lists", std::string(100000, '['), {}, "document nests deeper than 64 levels"},
        {"100000 closed lists",
         std::string(100000, '[') + std::string(100000, ']'),
         {},
         "document nests deeper than 64 levels"},
        {"100000 nested objects",
         repeat(R"({"a":)", 100000) + "1" + std::string(100000, '}'),
         {},
         "document nests deeper than 64 levels"},
        {"one level past a small limit", "[[[1]]]", {4096, 2}, "document nests deeper than 2 levels"},
        {"at a small limit", "[[1], {\"a\": 2}]", {4096, 2}, nullptr},
        {"brackets inside strings do not nest", R"(["[[[[", "{{{{"])", {4096, 1}, nullptr},
        {"an escaped quote does not end a string", R"(["\"[[[[", "\\"])", {4096, 1}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument doc = Filled();
        std::string error;
        // The verdict is compared with whether the case names an error, so one loop serves
        // accepted and refused texts.
        EXPECT_EQ(ParseJson(c.text, doc, error, c.limits), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(doc.Root().IsNull());
        }
    }
}

// The cases break UTF-8 in different ways. An overlong form spends two bytes on a character that
// fits in one, surrogates may not be encoded at all, and the highest code point is U+10FFFF. The
// last case is plain ASCII, but its escape names half of a surrogate pair, so it has to be caught
// when escapes are read.
TEST(JsonParseTest, InputThatIsNotUtf8IsRefused) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"a lone continuation byte", "[\"\x80\"]"},
        {"an overlong slash", "[\"\xC0\xAF\"]"},
        {"a sequence cut short", "[\"\xE2\x82\"]"},
        {"a sequence cut short by the end of the text", "[\"\xE2\x82"},
        {"an encoded surrogate", "[\"\xED\xA0\x80\"]"},
        {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        {"a byte outside any string", "[\xFF]"},
        {"an escaped surrogate without its pair", R"(["\ud800"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument doc = Filled();
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, doc, error));
        // The texts have no line breaks, so the line is fixed at 1, while the column is left open.
        EXPECT_THAT(error, StartsWith("line 1, column "));
        EXPECT_TRUE(doc.Root().IsNull());
    }
}

TEST(JsonParseTest, FileErrorsStartWithThePath) {
    TempDir dir;
    const std::string good = dir.file("good.json"), bad = dir.file("bad.json"), big = dir.file("big.json");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(good) << R"({"a": 1})";
    std::ofstream(bad) << "{\n  \"a\": ]\n}";
    std::ofstream(big) << R"(["0123456789abcdef"])";
    struct Case {
        const char* name;
        std::string path;
        std::string error;  // empty: read
    } cases[] = {
        {"a file that is there", good, ""},
        {"no such file", dir.file("missing.json"), dir.file("missing.json") + ": cannot be read ("},
        {"a fault in the text", bad, bad + ": line 2, column 8: syntax error"},
        {"larger than the limit", big, big + ": 20 bytes is larger than the limit of 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonDocument doc;
        std::string error;
        // The byte limit of 16 lets the good file (8 bytes) and the bad one (12 bytes) through to
        // the parser and stops the big one, which has 16 characters plus 4 for quotes and
        // brackets, 20 in all.
        EXPECT_EQ(ReadJsonFile(c.path, doc, error, {16, 64}), c.error.empty()) << error;
        EXPECT_THAT(error, StartsWith(c.error));
        // With no default given, AsInt reads 0 from a document that has no such member, which is
        // what a failed read leaves here.
        EXPECT_EQ(doc.Root().Member("a").AsInt(), c.error.empty() ? 1 : 0);
    }
}

}  // namespace
