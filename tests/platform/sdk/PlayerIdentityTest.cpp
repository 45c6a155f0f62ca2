// The random name-and-country picker and the country-flags package: locales read as
// countries, flags drawn the right way up and one picture per country, and random
// players replayed by the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/core/Core.h"
#include "platform/render/Texture2D.h"
#include "platform/sdk/CountryFlags.h"
#include "platform/sdk/RandomPlayers.h"

namespace {

// Checks how a locale text becomes a country code, how that code yields a name and a flag, and how
// random players are put together from both. Flags are tested by reading single pixels back from
// the texture and by comparing sprite references, since one country must keep one picture. The
// location lookup answers through a callback, at once without an engine and on the next tick with
// one. The player test depends on the shared random generator, so it sets the seed before each of
// its two runs.
TEST(CountryFlagsTest, ALocaleNamesItsCountryOrNone) {
    struct Case {
        const char* locale;
        const char* country;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", "GB"},
        {"de_AT", "AT"},
        {"pt-BR", "BR"},
        {"zh-Hant-TW", "TW"},
        {"sr_RS@latin", "RS"},
        {"fr_ca.utf8", "CA"},
        {"C", ""},
        {"POSIX", ""},
        {"fr", ""},
        {"", ""},
        {"en_001", ""},
        {"C.UTF-8", ""},
        {"es_419.UTF-8", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CountryFlags::CountryOfLocale(c.locale), c.country) << c.locale;
}

// The colour of a flag at a point of its cloth, u from the hoist, v from the top.
Color At(const SpriteRef& flag, float u, float v) {
    TexturePixels* pixels = Texture2D::PixelsOf(flag->texture);
    // The scale is the size minus one, so u or v of 1 lands on the last column or row and never
    // outside the picture; the cast rounds down.
    const int x = static_cast<int>(u * (CountryFlags::FlagWidth - 1));
    const int row = static_cast<int>(v * (CountryFlags::FlagHeight - 1));
    // Pixel rows are counted from the bottom, while v runs from the top: row 0 here becomes
    // FlagHeight - 1 there.
    return pixels->GetPixel(x, CountryFlags::FlagHeight - 1 - row);
}

void ExpectColour(const Color& got, unsigned hex, const char* where) {
    const Color want = Color::Hex(hex);
    // 0.02 is about five steps out of 255, enough for rounding but not for another colour. Alpha
    // is not compared.
    EXPECT_NEAR(got.r, want.r, 0.02f) << where;
    EXPECT_NEAR(got.g, want.g, 0.02f) << where;
    EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

TEST(CountryFlagsTest, FlagsAreDrawnTheRightWayUpAndOncePerCountry) {
    const SpriteRef de = CountryFlags::GetFlag("DE");
    ASSERT_TRUE(de && de->texture);
    EXPECT_EQ(de->texture->width, CountryFlags::FlagWidth);
    EXPECT_EQ(de->texture->height, CountryFlags::FlagHeight);
    ExpectColour(At(de, 0.5f, 0.05f), 0x000000, "Germany: black on top");
    ExpectColour(At(de, 0.5f, 0.95f), 0xFFCE00, "Germany: gold below");
    const SpriteRef fr = CountryFlags::GetFlag("fr");
    ExpectColour(At(fr, 0.05f, 0.5f), 0x0055A4, "France: blue at the hoist");
    ExpectColour(At(fr, 0.95f, 0.5f), 0xEF4135, "France: red at the fly");
    const SpriteRef jp = CountryFlags::GetFlag("JP");
    ExpectColour(At(jp, 0.5f, 0.5f), 0xBC002D, "Japan: the red disc in the middle");
    ExpectColour(At(jp, 0.05f, 0.05f), 0xFFFFFF, "Japan: white in the corner");

    EXPECT_EQ(CountryFlags::GetFlag("DE"), de) << "one picture per country for the run";
    // Same sprite for the lower-case code, so the case is folded before the picture is looked up.
    EXPECT_EQ(CountryFlags::GetFlag("de"), de);
    // Every country's flag is its own picture.
    std::set<std::vector<std::uint8_t>> pictures;
    for (const std::string& code : CountryFlags::Codes()) {
        EXPECT_TRUE(CountryFlags::HasFlag(code));
        EXPECT_FALSE(CountryFlags::CountryName(code).empty()) << code;
        // The set compares raw RGBA bytes, so two countries with identical pictures would merge
        // into one entry and the size check below would fail.
        pictures.insert(Texture2D::PixelsOf(CountryFlags::GetFlag(code)->texture)->rgba);
    }
    EXPECT_EQ(pictures.size(), CountryFlags::Codes().size());
    EXPECT_FALSE(CountryFlags::HasFlag("XX"));
    EXPECT_NE(CountryFlags::GetFlag("XX"), nullptr) << "an unknown country gets a blank flag, not none";
}

TEST(CountryFlagsTest, TheLocationComesFromTheLocaleOrIsANetworkError) {
    const char* was = std::getenv("LC_ALL");
    // Copied now, because the setenv calls below may make the pointer from getenv invalid.
    const std::string saved = was ? was : "";
    struct Case {
        const char* locale;
        const char* country;
    };
    for (const Case& c : {Case{"it_IT.UTF-8", "IT"}, Case{"C", ""}}) {
        setenv("LC_ALL", c.locale, 1);
        // The platform's own list may name another locale than LC_ALL; then there is nothing to check.
        if (CountryFlags::CountryOfLocale(CountryFlags::SystemLocale()) != c.country) continue;
        LocationInfo got;
        bool answered = false;
        // Without a running engine the answer comes at once.
        CountryFlags::GetLocation([&](const LocationInfo& info) {
            got = info;
            answered = true;
        });
        ASSERT_TRUE(answered) << c.locale;
        EXPECT_EQ(got.countryCode, c.country) << c.locale;
        // A country and a network error exclude each other: IT comes without an error, the locale
        // C with one, and the error text is filled in only in the second case.
        EXPECT_EQ(got.networkError, std::string(c.country).empty()) << c.locale;
        EXPECT_EQ(got.error.empty(), !got.networkError) << c.locale;
    }
    // The old pointer is only tested for null here. A variable that was unset has to be unset
    // again, which is not the same as being set to an empty text.
    if (was)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(CountryFlagsTest, WithAnEngineTheLocationArrivesAtTheNextFrame) {
    Engine engine;
    bool answered = false;
    // The callback holds a reference to the local flag and runs later, so the flag has to live
    // until the tick is over.
    CountryFlags::GetLocation([&](const LocationInfo&) { answered = true; });
    EXPECT_FALSE(answered);
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(answered);
}

TEST(RandomPlayersTest, PlayersComeFromTheListsAndTheSeedReplaysThem) {
    const std::vector<std::string>& names = RandomPlayers::Names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "no two names alike";
    Random::InitState(7);
    std::vector<RandomPlayer> first;
    // All 200 players are drawn before the seed is set again; mixing the two runs would advance
    // the one generator they share.
    for (int i = 0; i < 200; ++i) first.push_back(RandomPlayers::GetRandomPlayer());
    Random::InitState(7);
    std::set<std::string> seenNames, seenCountries;
    for (int i = 0; i < 200; ++i) {
        const RandomPlayer p = RandomPlayers::GetRandomPlayer();
        EXPECT_EQ(p.playerName, first[static_cast<size_t>(i)].playerName);
        EXPECT_EQ(p.countryCode, first[static_cast<size_t>(i)].countryCode);
        EXPECT_TRUE(CountryFlags::HasFlag(p.countryCode));
        EXPECT_EQ(p.countryName, CountryFlags::CountryName(p.countryCode));
        // Compares sprite references, so the player must carry the cached flag itself, not a
        // second copy of the picture.
        EXPECT_EQ(p.countrySprite, CountryFlags::GetFlag(p.countryCode));
        seenNames.insert(p.playerName);
        seenCountries.insert(p.countryCode);
    }
    // Loose lower bounds: they show that the draws spread over the lists without tying the test to
    // one exact sequence.
    EXPECT_GT(seenNames.size(), 60u);
    EXPECT_GT(seenCountries.size(), 25u);
}

}  // namespace
