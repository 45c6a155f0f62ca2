// The ad-mediation settings file: what it holds, what switches an ad kind off, and the
// errors of a malformed one, which name the member and never show the service key.
#include <gtest/gtest.h>

#include <string>

#include "ads/AppLovinMaxSettings.h"
#include "platform/core/Core.h"

namespace {

// Checks the settings loader on the shipped resource and the parser on inline JSON. Both fill a
// settings object and an error string through references and report success as a bool, so the
// tests look at all three. The cases split into input that is accepted with ad units left blank
// and input that is refused.
TEST(AppLovinMaxSettingsTest, TheShippedFileHasAKeyAndEveryAdUnit) {
    AppLovinMaxSettings s;
    std::string error;
    ASSERT_TRUE(AppLovinMaxSettings::Load("ScriptableObjects/AppLovinSettings", s, error)) << error;
    EXPECT_FALSE(s.SdkKey().empty());
    EXPECT_FALSE(s.BannerId().empty());
    EXPECT_FALSE(s.InterstitialId().empty());
    EXPECT_FALSE(s.RewardedId().empty());
    // Tied to the contents of the shipped resource: adding or removing a test device there means
    // changing this number too.
    EXPECT_EQ(s.testDeviceAdvertisingIds.size(), 4u);
}

// An id that is present but blank (bannerId) and ids that are absent end the same way, as empty
// strings, and Parse still succeeds.
TEST(AppLovinMaxSettingsTest, MissingOrEmptyAdUnitsSwitchTheirKindOff) {
    AppLovinMaxSettings s;
    std::string error;
    ASSERT_TRUE(AppLovinMaxSettings::Parse(R"({"sdkKey": "k", "bannerId": ""})", "s.json", s, error))
        << error;
    EXPECT_TRUE(s.BannerId().empty());
    EXPECT_TRUE(s.InterstitialId().empty());
    EXPECT_TRUE(s.RewardedId().empty());
    EXPECT_TRUE(s.testDeviceAdvertisingIds.empty());
}

TEST(AppLovinMaxSettingsTest, MalformedFilesAreRefusedNamingTheMemberAndKeepTheOldSettings) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{", "s.json: line 1, column 2"},
        {R"({"bannerId": "b"})", "s.json: sdkKey: missing"},
        {R"({"sdkKey": 7})", "s.json: sdkKey: expected a text"},
        {R"({"sdkKey": "secret-key-123", "rewardedId": 5})", "s.json: rewardedId: expected a text"},
        {R"({"sdkKey": "secret-key-123", "testDeviceAdvertisingIds": ["not-a-guid"]})",
         "s.json: testDeviceAdvertisingIds[0]: expected a 36-character GUID"},
    };
    for (const Case& c : cases) {
        AppLovinMaxSettings s;
        // A marker set beforehand: if Parse wrote members before finding the error, this value
        // would be lost.
        s.rewardedId = "kept";
        std::string error;
        EXPECT_FALSE(AppLovinMaxSettings::Parse(c.text, "s.json", s, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and more text may follow.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_EQ(error.find("secret-key-123"), std::string::npos) << "the key is never shown: " << error;
        EXPECT_EQ(s.rewardedId, "kept");
    }
}

}  // namespace
