// game.json's ability draw: the catalogue and the sets are read into the draw's records,
// and a bad offer, set or entry is refused naming it and what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/GameConfig.h"

namespace {

using Json = nlohmann::json;
using Kind = Ability::Special;

// Parses the shipped file anew on each call, so a case can edit its copy without touching the next
// one's. If the file cannot be opened the text stays empty, and Json::parse throws on empty text
// instead of handing back an empty document.
Json ShippedDocument() {
    std::ifstream in(content::AssetsFolder() + "/game.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The expected values are those of the shipped game.json, so a change to the draw there has to be
// made here too.
TEST(AbilitiesConfigTest, ShippedDrawIsReadIntoItsRecords) {
    content::GameConfig config;
    std::string error;
    ASSERT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    const content::AbilitiesDef& a = config.abilities;
    // An assertion, not an expectation: entry 5 is read next, and a shorter catalogue must end the
    // test before that.
    ASSERT_EQ(a.catalogue.size(), 6u);
    EXPECT_EQ(a.catalogue[5].name, "Gold Box");
    EXPECT_EQ(a.catalogue[5].special, Kind::GoldBox);
    // Asserted for the same reason, as sets 0 and 1 are indexed below.
    ASSERT_EQ(a.abilitiesRound.size(), 10u) << "a set for each of the first levels";
    for (const KitAbility& set : a.abilitiesRound) EXPECT_EQ(set.ability.size(), 3u);
    EXPECT_EQ(a.abilitiesSpecial.ability.size(), 3u);

    // The first set: a free dash, a hit for coins, health for a video.
    const std::vector<Ability>& first = a.abilitiesRound[0].ability;
    EXPECT_EQ(first[0].special, Kind::Throw);
    EXPECT_EQ(first[0].name, "Throw") << "the kind's name when none is written";
    EXPECT_EQ(first[0].price, Ability::Price::Free);
    EXPECT_FLOAT_EQ(first[0].timer, 5.f);
    EXPECT_EQ(first[1].special, Kind::Damage);
    EXPECT_EQ(first[1].price, Ability::Price::Coin);
    EXPECT_EQ(first[1].priceCount, 100);
    EXPECT_EQ(first[1].upDamage, 1);
    EXPECT_EQ(first[2].price, Ability::Price::Rewards);
    EXPECT_EQ(first[2].upHealth, 2);
    const Ability& speed = a.abilitiesRound[1].ability[1];
    EXPECT_EQ(speed.special, Kind::Speed);
    // 0.15 has no exact binary form, so the comparison allows for rounding in the last places.
    EXPECT_FLOAT_EQ(speed.upSpeed, 0.15f);
    EXPECT_EQ(a.abilitiesRound[1].ability[2].name, "Gold Box");
}

// Makes one edit to a fresh copy of the shipped document for each case, parses it and compares the
// start of the error. List positions count from 0 in the pointer and in the message alike:
// /abilities/abilitiesRound/3/1/special comes back as abilities.abilitiesRound[3][1].special, the
// second offer of the fourth set.
TEST(AbilitiesConfigTest, ABadEntryIsRefusedNamingItAndWhatIsWrong) {
    struct Case {
        const char* pointer;
        std::optional<Json> value;  // none: the member is taken out
        // Only the beginning of the message, without the "game.json: " in front. A row may stop
        // early: "-5 is outside 0" leaves the upper bound open.
        const char* expected;
    };
    // The rows lean on the shipped contents: offer 0 of set 1 has to be a Shoot and catalogue
    // entry 3 the one for Shoot, or the messages would name another kind. Reordering game.json
    // means revisiting them.
    const Case cases[] = {
        {"/abilities/abilitiesRound/3/1/special", "Sped",
         "abilities.abilitiesRound[3][1].special: unknown kind \"Sped\""},
        {"/abilities/abilitiesRound/3/1/special", 4,
         "abilities.abilitiesRound[3][1].special: expected a text"},
        {"/abilities/abilitiesRound/3/1/special", std::nullopt,
         "abilities.abilitiesRound[3][1].special: missing"},
        {"/abilities/abilitiesRound/0/0/price", "Gratis",
         "abilities.abilitiesRound[0][0].price: unknown price \"Gratis\""},
        {"/abilities/abilitiesRound/0/0/price", std::nullopt,
         "abilities.abilitiesRound[0][0].price: missing"},
        {"/abilities/abilitiesRound/2/1/name", "Speed",
         "abilities.abilitiesRound[2][1].name: \"Speed\" is not the name of a Health ability (\"Health\")"},
        {"/abilities/abilitiesRound/1/0/upDamge", 1,
         "abilities.abilitiesRound[1][0].upDamge: not a member of an ability offer"},
        {"/abilities/abilitiesRound/0/0/timer", std::nullopt,
         "abilities.abilitiesRound[0][0].timer: a Throw ability needs a cool-down above 0 seconds"},
        {"/abilities/abilitiesRound/1/0/timer", 0,
         "abilities.abilitiesRound[1][0].timer: a Shoot ability needs"},
        {"/abilities/abilitiesRound/4/1/priceCount", -5,
         "abilities.abilitiesRound[4][1].priceCount: -5 is outside 0"},
        {"/abilities/abilitiesRound/4/1/priceCount", 2.5,
         "abilities.abilitiesRound[4][1].priceCount: expected a whole number"},
        {"/abilities/abilitiesRound/7/1/upDamage", -1,
         "abilities.abilitiesRound[7][1].upDamage: -1 is outside 0"},
        {"/abilities/abilitiesRound/6/1/upSpeed", 9,
         "abilities.abilitiesRound[6][1].upSpeed: 9 is outside 0 to 5"},
        {"/abilities/abilitiesRound/5/2", std::nullopt,
         "abilities.abilitiesRound[5]: a set has 3 offers, one per button, not 2"},
        {"/abilities/abilitiesRound/6", "Throw",
         "abilities.abilitiesRound[6]: expected a set of offers (a list), found string"},
        {"/abilities/abilitiesRound/6/0", 3,
         "abilities.abilitiesRound[6][0]: expected an ability offer (an object), found number"},
        {"/abilities/abilitiesRound", Json::array(), "abilities.abilitiesRound: needs at least one set"},
        {"/abilities/abilitiesSpecial/0/price", "Cheap",
         "abilities.abilitiesSpecial[0].price: unknown price"},
        {"/abilities/abilitiesSpecial", std::nullopt,
         "abilities.abilitiesSpecial: missing (expected a list)"},
        {"/abilities/catalogue", Json::array(), "abilities.catalogue: the reels need at least one entry"},
        {"/abilities/catalogue/5/name", "Goldbox",
         "abilities.catalogue[5].name: \"Goldbox\" is not the name of a GoldBox ability (\"Gold Box\")"},
        {"/abilities/catalogue/0/name", std::nullopt, "abilities.catalogue[0].name: missing"},
        // The reels and the icons of an offered kind come from its catalogue entry.
        {"/abilities/catalogue/3", std::nullopt,
         "abilities.abilitiesRound[1][0].special: Shoot has no entry in abilities.catalogue (its icon)"},
        {"/abilities", std::nullopt, "abilities: missing (expected an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + (c.value ? " = " + c.value->dump() : " taken out"));
        Json doc = ShippedDocument();
        const Json::json_pointer at(c.pointer);
        if (c.value) {
            // Writing through a pointer creates an object member that does not exist yet, which is
            // how the upDamge row adds a name the reader does not know.
            doc[at] = *c.value;
        } else {
            // A value can only be erased from its container, so the pointer is split:
            // /abilities/abilitiesRound/5/2 gives the list abilitiesRound[5] and the last part
            // "2". For /abilities the container is the document itself.
            Json& parent = doc[at.parent_pointer()];
            // Lists erase by index and objects by key. Later list entries move down, so taking
            // offer 2 out of three leaves the two that the message counts.
            if (parent.is_array())
                parent.erase(static_cast<size_t>(std::stoul(at.back())));
            else
                parent.erase(at.back());
        }
        content::GameConfig config;
        // A mark set before the call: a parser that filled the config before it met the error
        // could overwrite it.
        config.startHPMonster = 42;
        std::string error;
        EXPECT_FALSE(content::ParseGameConfig(doc.dump(), "game.json", config, error));
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the error begins with the expected text.
        EXPECT_EQ(error.rfind(std::string("game.json: ") + c.expected, 0), 0u) << error;
        EXPECT_EQ(config.startHPMonster, 42) << "a refused file leaves the config as it was";
    }
}

}  // namespace
