// The service's records: compact JSON with the keys in the order of the fields, and answers
// read without trust: defaults for what is missing, the place named for what is wrong,
// limits on size, depth and counts.
#include <gtest/gtest.h>

#include <set>

#include "xpromo/XPromoData.h"

TEST(XPromoDataTest, RecordsAreWrittenCompactWithTheKeysInFieldOrder) {
    HardwareBody body;
    body.startRevision = 3;
    body.projectId = "com.game";
    body.hardwareId = "id";
    // hardwareType is not set above: Android is the record's own default.
    EXPECT_EQ(ObjectToJSON(body),
              "{\"startRevision\":3,\"projectId\":\"com.game\",\"hardwareType\":\"Android\",\"hardwareId\":"
              "\"id\"}");
    Creative c;
    // The quote inside the id has to be escaped, or the written text would not be valid JSON.
    c.creativeId = "c\"1";
    c.uri = "https://x/1";
    c.ipm = -2;
    c.isResources = true;
    c.priority = 7;
    EXPECT_EQ(ObjectToJSON(c),
              "{\"creativeId\":\"c\\\"1\",\"uri\":\"https://x/1\",\"ipm\":-2,\"pathToVideo\":\"\","
              "\"isResources\":true,\"isDeleted\":false,\"priority\":7}");
    ProjectsList list;
    // Far beyond 32 bits, so the round trip holds only if the date is written and read as a 64-bit
    // number.
    list.nextRequestDatetime = 133485408000000000LL;
    Project p;
    p.projectId = "p";
    // Letters outside ASCII and a line break must both survive writing and reading.
    p.projectName = "Игра\n";
    p.creatives = {c};
    list.projects = {p};
    ProjectsList back;
    std::string error;
    ASSERT_TRUE(ParseProjectsList(ObjectToJSON(list), back, error)) << error;
    // Comparing the written texts covers each written field at once, without comparing the records
    // member by member.
    EXPECT_EQ(ObjectToJSON(back), ObjectToJSON(list));
    EXPECT_EQ(back.projects[0].projectName, "Игра\n");
    // No appId was set, so AppId() falls back to the project's id.
    EXPECT_EQ(back.projects[0].AppId(), "p");
}

TEST(XPromoDataTest, MissingKeysTakeTheirDefaultsAndOtherKeysAreIgnored) {
    ProjectsList list;
    std::string error;
    // A null counts as missing, so ipm takes its default, and an unknown key is skipped together
    // with the nested values under it.
    ASSERT_TRUE(ParseProjectsList(
        R"({"extra": [1, {"x": 2}], "projects": [{"projectId": "p", "creatives": [{"uri": "https://u", "ipm": null}]}]})",
        list, error))
        << error;
    EXPECT_EQ(list.nextRequestDatetime, 0);
    ASSERT_EQ(list.projects.size(), 1u);
    const Creative& c = list.projects[0].creatives.at(0);
    EXPECT_EQ(c.uri, "https://u");
    EXPECT_EQ(c.ipm, 0);
    EXPECT_EQ(c.priority, 0);
    EXPECT_FALSE(c.isDeleted);
    // The list still holds the project from the first parse. Reading an empty record must replace
    // it, not add to it.
    ASSERT_TRUE(ParseProjectsList("{}", list, error));
    EXPECT_TRUE(list.projects.empty());
}

TEST(XPromoDataTest, WrongAnswersAreRefusedWithTheirPlaceAndLeaveTheRecordAsItWas) {
    struct Case {
        std::string text;
        std::string where;
    };
    // The large numbers sit at different limits. 99999999999999999999 does not fit 64 bits and is
    // not taken as a whole number. 18446744073709551615 fits unsigned 64 bits but not the signed
    // field, so it is reported as outside. 2147483648 is one more than a signed 32-bit field can
    // hold.
    const Case cases[] = {
        {"", "line 1"},
        {"null", "a record is expected"},
        {R"({"nextRequestDatetime": "soon"})", "nextRequestDatetime: a whole number is expected"},
        {R"({"nextRequestDatetime": 1.5})", "nextRequestDatetime: a whole number is expected, not 1.5"},
        {R"({"nextRequestDatetime": 99999999999999999999})",
         "nextRequestDatetime: a whole number is expected"},
        {R"({"nextRequestDatetime": 18446744073709551615})",
         "nextRequestDatetime: 18446744073709551615 is outside"},
        {R"({"projects": [5]})", "projects[0]: a record is expected, not number"},
        {R"({"projects": [{"isDeleted": "yes"}]})", "projects[0].isDeleted: true or false is expected"},
        {R"({"projects": [{"creatives": [{}, {"ipm": 2147483648}]}]})",
         "projects[0].creatives[1].ipm: 2147483648"},
        {R"({"projects": [{"projectName": 7}]})", "projects[0].projectName: text is expected, not number"},
    };
    for (const Case& c : cases) {
        ProjectsList list;
        // A marker that appears in none of the texts. A parser that filled the record while
        // reading would leave 0 or a partial value here, so 42 shows that the record is written
        // only on success.
        list.nextRequestDatetime = 42;
        std::string error;
        EXPECT_FALSE(ParseProjectsList(c.text, list, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(list.nextRequestDatetime, 42) << c.text;
    }
}

TEST(XPromoDataTest, AnswersBeyondTheLimitsAreRefused) {
    XPromoLimits limits;
    limits.maxProjects = 2;
    limits.maxCreatives = 1;
    limits.maxTextBytes = 8;
    limits.maxBytes = 400;
    // In order: three projects against two, two videos against one, a name of 30 bytes against 8,
    // a text longer than the 400 bytes set for a whole answer, and lists nested twenty deep. The
    // depth limit is not lowered here and keeps its default.
    const std::string cases[] = {
        R"({"projects": [{}, {}, {}]})",
        R"({"projects": [{"creatives": [{}, {}]}]})",
        R"({"projects": [{"projectName": "a name longer than eight bytes"}]})",
        "{\"projects\": [{\"projectName\": \"" + std::string(500, 'x') + "\"}]}",
        std::string(20, '[') + std::string(20, ']'),
    };
    for (const std::string& text : cases) {
        ProjectsList list;
        std::string error;
        EXPECT_FALSE(ParseProjectsList(text, list, error, limits)) << text.substr(0, 60);
        EXPECT_FALSE(error.empty());
    }
}

TEST(XPromoDataTest, SearchProjectKeepsUsableGamesWithTheirUsableVideos) {
    auto creative = [](const char* id, const char* uri, bool deleted = false) {
        Creative c;
        c.creativeId = id;
        c.uri = uri;
        c.isDeleted = deleted;
        return c;
    };
    // One usable video and two that must go: k2 has no address and k3 is withdrawn. The project
    // stays with k1 alone.
    Project keep{"keep",
                 "Keep",
                 {creative("k1", "https://1"), creative("k2", ""), creative("k3", "https://3", true)},
                 "",
                 false};
    Project withdrawn{"gone", "Gone", {creative("g1", "https://1")}, "", false};
    // Its video is usable, so this flag is the sole reason for dropping the project.
    withdrawn.isDeleted = true;
    // The project itself is not withdrawn, but neither video can be used, and a game without
    // videos is left out.
    Project bare{"bare", "Bare", {creative("b1", ""), creative("b2", "https://2", true)}, "", false};
    Project second{"second", "Second", {creative("s1", "https://s")}, "", false};
    // The kept projects stay in the order they were given.
    const std::vector<Project> kept = SearchProject({keep, withdrawn, bare, second});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].projectId, "keep");
    ASSERT_EQ(kept[0].creatives.size(), 1u);
    EXPECT_EQ(kept[0].creatives[0].creativeId, "k1");
    EXPECT_EQ(kept[1].projectId, "second");
}

TEST(XPromoDataTest, EveryGuidIsNewAndInTheHyphenatedForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = NewGuid();
        // Asserted before the loop because the checks below index fixed positions.
        ASSERT_EQ(id.size(), 36u);
        for (size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(id[k], '-');
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[k]))) << id;
        }
        // In the standard form this digit gives the version, and 4 stands for a randomly generated
        // id.
        EXPECT_EQ(id[14], '4');
        seen.insert(id);
    }
    // The set drops duplicates, so 200 entries after 200 calls mean that no id was repeated.
    EXPECT_EQ(seen.size(), 200u);
}
