// Views of a parsed document: every node answers what kind it is, and a read of the wrong
// kind, of a missing member or past the end of a list gives the default asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/json/Json.h"

namespace {

// Checks that views of a parsed document report their kind, give their value when the kind fits
// and fall back to the caller's default when it does not. This sample has a member of every JSON
// kind, and the tests parse it with Parsed, except the one on key order, which brings its own
// text. Values are reached through Root, then Member or an index, and a step that finds nothing
// gives an absent view that can be asked further. Views refer to the parsed tree, so the tests
// keep the document in a variable while they use them.
constexpr const char* kDoc = R"({
    "text": "5", "empty": "", "int": -3, "big": 18446744073709551615, "float": 1.5,
    "no": false, "null": null, "list": [1, "a"], "record": {"k": 1}
})";

JsonDocument Parsed(const char* text) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(ParseJson(text, doc, error)) << error;
    return doc;
}

// The kinds a view answers yes to, in one line for a readable failure.
std::string Kinds(JsonValue v) {
    std::string s;
    // Puts a space between names but not before the first. A whole number answers to two kinds and
    // so comes out as "number integer".
    auto add = [&](bool yes, const char* name) {
        if (yes) s += s.empty() ? name : std::string(" ") + name;
    };
    add(v.IsNull(), "null");
    add(v.IsObject(), "object");
    add(v.IsArray(), "array");
    add(v.IsString(), "string");
    add(v.IsNumber(), "number");
    add(v.IsInteger(), "integer");
    add(v.IsBool(), "bool");
    return s;
}

// Each read is given a default that differs from the stored values it could be confused with, so a
// fallback can be told from a real read. A text "5" is not turned into the number 5, and 1.5 read
// as an integer gives the default 7, not 1.
TEST(JsonValueTest, EachKindReadsAsItselfAndOtherReadsAsTheDefault) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* key;
        const char* kindName;
        const char* kinds;
        const char* asString;  // with "d" as the default
        // The member big is 2^64 - 1, which does not fit in 64 signed bits. It is held at the
        // largest value, kMax, and does not wrap round to a negative number or fall back to 7.
        std::int64_t asInt;    // with 7
        double asFloat;        // with 2.5
        bool asBool;           // with true
        size_t size;
    } cases[] = {
        {"text", "string", "string", "5", 7, 2.5, true, 0},
        {"empty", "string", "string", "", 7, 2.5, true, 0},
        {"int", "number", "number integer", "d", -3, -3.0, true, 0},
        {"big", "number", "number integer", "d", kMax, 18446744073709551615.0, true, 0},
        {"float", "number", "number", "d", 7, 1.5, true, 0},
        {"no", "boolean", "bool", "d", 7, 2.5, false, 0},
        {"null", "null", "null", "d", 7, 2.5, true, 0},
        {"list", "array", "array", "d", 7, 2.5, true, 2},
        {"record", "object", "object", "d", 7, 2.5, true, 1},
        {"missing", "null", "null", "d", 7, 2.5, true, 0},
    };
    JsonDocument doc = Parsed(kDoc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        JsonValue v = doc.Root().Member(c.key);
        // kindName is a char pointer, so it is wrapped in a string to compare the text and not the
        // addresses.
        EXPECT_EQ(v.KindName(), std::string(c.kindName));
        EXPECT_EQ(Kinds(v), c.kinds);
        EXPECT_EQ(v.AsString("d"), c.asString);
        EXPECT_EQ(v.AsInt(7), c.asInt);
        EXPECT_DOUBLE_EQ(v.AsFloat(2.5), c.asFloat);
        EXPECT_EQ(v.AsBool(true), c.asBool);
        EXPECT_EQ(v.Size(), c.size);
        // A member set to null and a missing one give the same kind and the same defaults, so
        // Exists is what tells them apart.
        EXPECT_EQ(v.Exists(), std::string(c.key) != "missing");
    }
}

TEST(JsonValueTest, NavigationOffTheDocumentFindsNothing) {
    JsonDocument doc = Parsed(kDoc);
    JsonValue root = doc.Root(), list = root.Member("list"), record = root.Member("record");
    EXPECT_EQ(list[0].AsInt(), 1);
    EXPECT_EQ(list[1].AsString(), "a");
    EXPECT_FALSE(list[2].Exists()) << "past the end";
    EXPECT_FALSE(list.Member("k").Exists()) << "a list has no members";
    EXPECT_FALSE(record[0].Exists()) << "an object has no elements";
    EXPECT_FALSE(root.Member("text").Member("k").Exists());
    EXPECT_FALSE(root.Member("missing")[0].Member("k").Exists()) << "absent views chain safely";
    EXPECT_TRUE(root.Has("null")) << "a member set to null is there";
    EXPECT_FALSE(root.Has("missing"));
    EXPECT_FALSE(list.Has("k"));
    EXPECT_TRUE(list.Members().empty());
}

// The keys are given as b, c, a and must come back sorted. Write returns JSON text, which is why
// the string value keeps its quotes in the expected line.
TEST(JsonValueTest, MembersComeInKeyOrder) {
    JsonDocument doc = Parsed(R"({"b": 2, "c": "three", "a": 1})");
    std::string seen;
    for (const JsonMember& m : doc.Root().Members()) seen += std::string(m.key) + "=" + m.value.Write() + " ";
    EXPECT_EQ(seen, "a=1 b=2 c=\"three\" ");
}

// The view is taken before the move and read after it. This holds as long as moving a document
// hands over its tree and does not rebuild the nodes elsewhere.
TEST(JsonValueTest, ViewsOutliveAMoveOfTheirDocument) {
    JsonDocument doc = Parsed(kDoc);
    JsonValue list = doc.Root().Member("list");
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(list[1].AsString(), "a");
    EXPECT_EQ(moved.Root().Member("list")[1].AsString(), "a");
}

}  // namespace
