// Typed reads of a record's members: a missing or wrong member is reported by its path,
// once, and the values read are the document's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/json/Json.h"

namespace {

// Runs JsonReader over small records and checks both the values it gives out and the one error
// text it leaves behind. Parsed makes the document, and a reader is then built from its root, a
// path to put before member names, and an error string owned by the test. The document stays in a
// local variable while the reader works, since the reader is given a view of it. The table test
// covers the wording of errors, and the second test covers good reads and untouched outputs.
JsonDocument Parsed(const char* text) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(ParseJson(text, doc, error)) << error;
    return doc;
}

// An error is the path, a dot, the member name and then the fault. With an empty path the name
// stands alone, as in "hp: ...", and a fault of the record itself is reported at "(top)" or at the
// path it was given.
TEST(JsonReaderTest, WrongOrMissingMembersAreNamedByPath) {
    std::string s;
    int i = 0;
    float f = 0;
    bool b = false;
    struct Case {
        const char* text;
        const char* path;
        // The read is a function so that a case can make several calls on one reader. In Int the
        // arguments after the output are whether the member is required, then the lowest and
        // highest value allowed. A value of 18446744073709551615 is too big for a signed 64-bit
        // integer, yet it must be reported with its own digits and not wrapped to -1.
        std::function<void(JsonReader&)> read;
        const char* error;
    } cases[] = {
        {"{}", "monsters[2]", [&](JsonReader& r) { r.Text("name", s); },
         "monsters[2].name: missing (expected a text)"},
        {R"({"hp": "3"})", "", [&](JsonReader& r) { r.Int("hp", i); },
         "hp: expected a whole number, found string"},
        {R"({"hp": 1.5})", "", [&](JsonReader& r) { r.Int("hp", i); },
         "hp: expected a whole number, found number"},
        {R"({"hp": 0})", "", [&](JsonReader& r) { r.Int("hp", i, true, 1, 10); }, "hp: 0 is outside 1 to 10"},
        {R"({"hp": 18446744073709551615})", "", [&](JsonReader& r) { r.Int("hp", i, true, 0, 10); },
         "hp: 18446744073709551615 is outside 0 to 10"},
        {R"({"speed": true})", "", [&](JsonReader& r) { r.Float("speed", f); },
         "speed: expected a number, found boolean"},
        {R"({"on": null})", "a.b", [&](JsonReader& r) { r.Bool("on", b); },
         "a.b.on: expected true or false, found null"},
        {R"({"skins": {}})", "cfg", [&](JsonReader& r) { r.Array("skins"); },
         "cfg.skins: expected a list, found object"},
        {R"({"pos": []})", "", [&](JsonReader& r) { r.Object("pos"); },
         "pos: expected an object, found array"},
        {"{}", "", [&](JsonReader& r) { r.Array("skins"); }, "skins: missing (expected a list)"},
        {"[1]", "", [&](JsonReader& r) { r.Text("name", s); }, "(top): expected an object"},
        {"3", "monsters[0]", [&](JsonReader& r) { r.Text("name", s); }, "monsters[0]: expected an object"},
        {"{}", "", [&](JsonReader& r) { r.Text("a", s) || r.Int("b", i); }, "a: missing (expected a text)"},
        {R"({"a": 1})", "",
         [&](JsonReader& r) {
             // Both reads fail, since b is missing, but the error must still be the one about a:
             // the first fault is kept.
             r.Text("a", s);
             r.Int("b", i);
         },
         "a: expected a text, found number"},
        {"{}", "",
         [&](JsonReader& r) {
             // Passing false makes the member optional, so its absence leaves the error empty and
             // the reader ok.
             r.Text("a", s, false);
             r.Object("b", false);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" at ") + c.path);
        JsonDocument doc = Parsed(c.text);
        std::string error;
        JsonReader r(doc.Root(), c.path, error);
        c.read(r);
        EXPECT_EQ(error, c.error);
        // Compares the first character with the terminator, so ok() must be true exactly for the
        // cases with an empty error text.
        EXPECT_EQ(r.ok(), *c.error == '\0');
    }
}

TEST(JsonReaderTest, ReadsTheValuesAndLeavesOutputAloneOnFailure) {
    JsonDocument doc =
        Parsed(R"({"name": "Alien", "hp": 3, "speed": 2, "on": true, "skins": [1, 2], "pos": {"x": 1}})");
    std::string error, name;
    int hp = 0, wrong = 42;
    float speed = 0;
    bool on = false;
    JsonReader r(doc.Root(), "", error);
    // The upper bound counts as inside the range: hp is 3 and the range is 1 to 3.
    EXPECT_TRUE(r.Text("name", name) && r.Int("hp", hp, true, 1, 3) && r.Float("speed", speed) &&
                r.Bool("on", on));
    EXPECT_EQ(r.Array("skins").Size(), 2u);
    EXPECT_EQ(r.Object("pos").Member("x").AsInt(), 1);
    // Asked before the reads below, which are meant to fail and would spoil it.
    EXPECT_TRUE(r.ok()) << error;
    EXPECT_EQ(name, "Alien");
    EXPECT_EQ(hp, 3);
    EXPECT_EQ(speed, 2.f) << "a whole number is a number too";
    EXPECT_TRUE(on);

    // wrong starts at 42 so that a failed read that stored a zero would be noticed. The first call
    // meets a text, the second an optional member that is absent, and both return false.
    EXPECT_FALSE(r.Int("name", wrong));
    EXPECT_FALSE(r.Int("missing", wrong, false));
    EXPECT_EQ(wrong, 42);
    EXPECT_FALSE(r.Array("name").Exists());
}

}  // namespace
