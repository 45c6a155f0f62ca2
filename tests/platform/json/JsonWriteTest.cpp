// Building and writing records: what is written reads back the same, whatever the strings
// hold, and a file is replaced whole or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "platform/json/Json.h"
#include "support/TestSupport.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

namespace {

// Builds documents in code, writes them as text or to a file, and checks the bytes and the values
// read back. Contents reads a file in binary mode so that bytes can be compared as they are, and
// Record makes one document with difficult values, taking its strings from kStrings, which the
// reading test compares against again. File writes go through a temporary at the target path plus
// ".tmp". The failed-write tests start from a file holding version 1, make a write fail and check
// what is left on disk.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The text with a NUL inside needs its length given, 11 characters, since a string made from the
// bare literal would end at the first NUL.
const std::string kStrings[] = {
    "say \"hi\"",
    "line\nbreak\ttab\r",
    "back\\slash and /",
    std::string("nul \0 and \x01", 11),
    "Pupkin \xE2\x80\x94 \xD1\x82\xD1\x8B\xD0\xBA\xD0\xB2\xD0\xB0 \xF0\x9F\x8E\x83",
    "",
};

// A new document has no kind until its first call: a Set makes it an object and an Add makes it a
// list. Parts are built first and then moved into their parent, so they are not used again
// afterwards.
JsonDocument Record() {
    JsonDocument strings = JsonDocument::Array();
    for (const std::string& s : kStrings) strings.AddText(s);
    JsonDocument skin;
    skin.SetText("name", "Toxic").SetBool("reward", true).SetNull("pattern");
    JsonDocument skins;
    skins.Add(std::move(skin)).Add(JsonDocument::Object());
    JsonDocument record;
    // The 64-bit extremes have more digits than a double can hold, so a round trip through
    // floating point would show up as a changed number.
    record.SetInt("min", std::numeric_limits<std::int64_t>::min())
        .SetInt("max", std::numeric_limits<std::int64_t>::max())
        .SetFloat("tenth", 0.1)
        .SetFloat("huge", -1e300)
        .SetBool("off", false)
        .Set("strings", std::move(strings))
        .Set("skins", std::move(skins));
    return record;
}

TEST(JsonWriteTest, WrittenRecordsReadBackTheSame) {
    TempDir dir;
    const std::string path = dir.file("record.json");
    std::string error;
    // This first write puts a file in place, so that the next one has to replace an existing file
    // and not just create one.
    ASSERT_TRUE(WriteJsonFile(path, JsonDocument::Object(), error)) << error;
    ASSERT_TRUE(WriteJsonFile(path, Record(), error)) << error;
    EXPECT_THAT(Contents(path), HasSubstr("\xD1\x82\xD1\x8B\xD0\xBA\xD0\xB2\xD0\xB0"))
        << "UTF-8 is written as it is";
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    JsonDocument doc;
    ASSERT_TRUE(ReadJsonFile(path, doc, error)) << error;
    JsonValue r = doc.Root();
    EXPECT_EQ(r.Member("min").AsInt(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.Member("max").AsInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(r.Member("tenth").AsFloat(), 0.1) << "doubles are written exactly";
    EXPECT_EQ(r.Member("huge").AsFloat(), -1e300);
    EXPECT_TRUE(r.Member("off").IsBool());
    EXPECT_FALSE(r.Member("off").AsBool(true));
    JsonValue strings = r.Member("strings");
    // Stops here on a wrong size, so the loop cannot index past the end of kStrings.
    ASSERT_EQ(strings.Size(), std::size(kStrings));
    // The default differs from all the stored strings, the empty one included, so a lost element
    // cannot pass for an empty text.
    for (size_t i = 0; i < strings.Size(); ++i) EXPECT_EQ(strings[i].AsString("<none>"), kStrings[i]) << i;
    JsonValue skins = r.Member("skins");
    ASSERT_EQ(skins.Size(), 2u);
    EXPECT_EQ(skins[0].Member("name").AsString(), "Toxic");
    EXPECT_TRUE(skins[0].Member("reward").AsBool());
    EXPECT_TRUE(skins[0].Has("pattern"));
    EXPECT_TRUE(skins[1].IsObject());
    EXPECT_EQ(skins[1].Size(), 0u);
}

// The first Set or Add fixes the kind of a null root, and later calls that do not suit that kind
// are ignored: on a list SetInt does nothing and AddInt(2) still gives [2]. Setting a key again
// replaces its value.
TEST(JsonWriteTest, BuildingFollowsTheRootsKind) {
    struct Case {
        const char* name;
        // The build calls can be chained and end in a reference to the temporary they started
        // from. The std::move in the cases turns that into a returned document before the
        // temporary is gone.
        std::function<JsonDocument()> build;
        const char* written;
    } cases[] = {
        {"a new document", [] { return JsonDocument(); }, "null"},
        {"an empty object", [] { return JsonDocument::Object(); }, "{}"},
        {"an empty list", [] { return JsonDocument::Array(); }, "[]"},
        {"a member set twice", [] { return std::move(JsonDocument().SetInt("a", 1).SetInt("a", 2)); },
         R"({"a":2})"},
        {"members on a list", [] { return std::move(JsonDocument::Array().SetInt("a", 1).AddInt(2)); },
         "[2]"},
        {"elements on an object",
         [] { return std::move(JsonDocument::Object().AddInt(1).SetBool("b", true)); }, R"({"b":true})"},
        {"numbers JSON has not",
         [] {
             // JSON has no text for NaN or infinity, so null is written. The keys come out sorted,
             // inf before nan, not in the order they were set.
             return std::move(JsonDocument()
                                  .SetFloat("nan", std::nan(""))
                                  .SetFloat("inf", std::numeric_limits<double>::infinity()));
         },
         R"({"inf":null,"nan":null})"},
        {"bytes that are not UTF-8",
         [] {
             // The literal is split because b is a hex digit and would otherwise be read as part
             // of the \xFF escape. The bad byte is written as U+FFFD, the replacement character.
             return std::move(
                 JsonDocument().AddText("a\xFF"
                                        "b"));
         },
         "[\"a\xEF\xBF\xBD"
         "b\"]"},
        {"a nested list",
         [] { return std::move(JsonDocument().Set("l", std::move(JsonDocument().AddNull()))); },
         R"({"l":[null]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.build().Write(), c.written);
    }
}

// The argument is the number of spaces per level: the key a sits at 2 and the list elements at 4.
// The file must hold the same text as Write(2), with no line break added at the end.
TEST(JsonWriteTest, IndentLaysOutOneValuePerLine) {
    JsonDocument doc;
    doc.Set("a", std::move(JsonDocument().AddInt(1).AddInt(2)));
    EXPECT_EQ(doc.Write(2), "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
    std::string error;
    TempDir dir;
    ASSERT_TRUE(WriteJsonFile(dir.file("a.json"), doc, error, 2)) << error;
    EXPECT_EQ(Contents(dir.file("a.json")), doc.Write(2));
}

// The file a failed write must leave as it was.
class JsonFailedWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteJsonFile(path, JsonDocument().SetInt("version", 1), error)) << error;
    }
    // Reads the file again from disk, so it has to be parseable as well as hold the old version.
    void ExpectOldFile() {
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(path, doc, error)) << error;
        EXPECT_EQ(doc.Root().Member("version").AsInt(), 1);
    }
    bool WriteNew(std::string& error) {
        return WriteJsonFile(path, JsonDocument().SetInt("version", 2), error);
    }

    // Must be declared before path, whose initial value calls dir.file(): members are set up in
    // the order they are declared.
    TempDir dir;
    std::string path = dir.file("save.json");
};

TEST_F(JsonFailedWriteTest, FolderThatIsNotWritableKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes whatever the permissions";
    // Read and search rights still allow the old file to be opened, but no new name can be created
    // in the folder, so the temporary cannot be made.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(WriteNew(error));
    // Given back straight after the write and before the checks, so the folder is not left locked
    // whatever they find.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_THAT(error, StartsWith(path + ".tmp: cannot be written"));
    ExpectOldFile();
}

TEST_F(JsonFailedWriteTest, TemporaryThatCannotBeCreatedKeepsTheOldFile) {
    // A folder under the temporary's name makes opening it for writing fail, and does so for root
    // too.
    fs::create_directory(path + ".tmp");
    std::string error;
    EXPECT_FALSE(WriteNew(error));
    EXPECT_THAT(error, StartsWith(path + ".tmp: cannot be written"));
    ExpectOldFile();
    EXPECT_TRUE(fs::is_directory(path + ".tmp")) << "what is in the way is not the writer's to remove";
}

TEST_F(JsonFailedWriteTest, TargetThatCannotBeReplacedLeavesNoTemporary) {
    const std::string folder = dir.file("folder.json");
    // The target is a folder with something in it, which a file cannot be renamed over. Here the
    // temporary can be written and the last step fails, so the writer has to remove its own
    // temporary, as checked below.
    fs::create_directories(folder + "/inside");
    std::string error;
    EXPECT_FALSE(WriteJsonFile(folder, JsonDocument::Object(), error));
    EXPECT_THAT(error, StartsWith(folder + ": cannot replace"));
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

}  // namespace
