// game.json: each monster's sounds are read into their own fields, and a malformed voice,
// theme or sound name is refused with the field, the monster's name and what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/GameConfig.h"
#include "content/GameScenes.h"
#include "core/GameData.h"

namespace {

// The shipped file as a document the test edits (with the JSON library itself: the game's
// reader is what is under test).
using Json = nlohmann::json;

// Hands out a newly parsed document on each call, so edits never carry over from one case to the
// next. A file that does not open gives empty text, on which the parse throws.
Json ShippedDocument() {
    std::ifstream in(content::AssetsFolder() + "/game.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The values written to monster 1 all differ from one another, so two members read into each
// other's fields would show up as a mismatch.
TEST(GameConfigSoundsTest, EachMemberIsReadIntoItsOwnField) {
    Json doc = ShippedDocument();
    // The new name has to satisfy the rules tested further down: 1 to 32 letters or digits, and
    // not another monster's already.
    doc["monsters"][1]["soundName"] = "Buzz";
    // Replaces the whole object, so nothing of the shipped voice is left to satisfy a check by
    // accident. The numbers keep within the limits quoted in the messages below, such as 611.5 for
    // a pitch of 20 to 4000 and 0.75 for a hiss of 0 to 1. They are also exact in binary, which
    // allows plain equality later.
    doc["monsters"][1]["voice"] = {{"pitch", 611.5}, {"glide", 0.25}, {"wave", "triangle"},
                                   {"wobble", 3.5},  {"hiss", 0.75},  {"length", 2.5}};
    // Root 71 lies within 24 to 96 and beat 0.4 within 0.05 to 1; outside them the file would be
    // refused before any field could be compared.
    doc["monsters"][1]["theme"] = {{"root", 71}, {"beat", 0.4}, {"lead", "sine"}, {"bass", "saw"}};
    content::GameConfig config;
    std::string error;
    ASSERT_TRUE(content::ParseGameConfig(doc.dump(), "game.json", config, error)) << error;

    const std::vector<GameSounds::MonsterTraits> sounds = content::SoundTraits(config);
    // Traits are matched to monsters by position, so the two lists must be equally long before
    // they are indexed.
    ASSERT_EQ(config.monsters.size(), sounds.size());
    const GameSounds::MonsterTraits& s = sounds[1];
    EXPECT_EQ("Buzz", s.name);
    EXPECT_EQ(611.5f, s.voice.pitch);
    EXPECT_EQ(0.25f, s.voice.glide);
    EXPECT_EQ(Synth::Wave::Triangle, s.voice.wave);
    EXPECT_EQ(3.5f, s.voice.wobble);
    EXPECT_EQ(0.75f, s.voice.hiss);
    EXPECT_EQ(2.5f, s.voice.length);
    EXPECT_EQ(71, s.theme.root);
    // 0.4 is not exact in binary; the two sides agree because the value read is rounded to the
    // same nearest float as the literal.
    EXPECT_EQ(0.4f, s.theme.beat);
    EXPECT_EQ(Synth::Wave::Sine, s.theme.lead);
    EXPECT_EQ(Synth::Wave::Saw, s.theme.bass);
    // Checks the order for the whole list against the edited document, so at index 1 the name
    // looked for is Buzz and elsewhere the shipped one.
    for (size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(doc["monsters"][i]["soundName"].get<std::string>(), sounds[i].name) << "by monster number";
}

// Spoils one member per case and compares the entire message: the path, what is wrong, and in
// brackets whose voice, theme or sound clips are meant. A change to the wording in the reader has
// to be repeated here.
TEST(GameConfigSoundsTest, MalformedSoundsAreRefusedNamingTheMonsterAndTheMember) {
    struct Case {
        const char* pointer;
        std::optional<Json> value;  // none: the member is taken out
        const char* expected;
    };
    // The name in brackets is the monster's own, not its soundName: monster 1 is Spider, while its
    // clips go by Creature. That is why giving Creature to monster 5 is reported as Spider's
    // already, and against the later of the two.
    const Case cases[] = {
        {"/monsters/1/voice", std::nullopt,
         "monsters[1].voice: missing (expected an object) (Spider's voice)"},
        {"/monsters/1/voice", "loud", "monsters[1].voice: expected an object, found string (Spider's voice)"},
        {"/monsters/0/voice/pitch", std::nullopt,
         "monsters[0].voice.pitch: missing (expected a number) (Alien's voice)"},
        {"/monsters/0/voice/pitch", "high",
         "monsters[0].voice.pitch: expected a number, found string (Alien's voice)"},
        {"/monsters/2/voice/pitch", 0, "monsters[2].voice.pitch: 0 is outside 20 to 4000 (Pupkin's voice)"},
        {"/monsters/3/voice/glide", -1.5,
         "monsters[3].voice.glide: -1.5 is outside 0.1 to 10 (Wailor's voice)"},
        {"/monsters/4/voice/wave", "sawtooth",
         "monsters[4].voice.wave: \"sawtooth\" is not one of sine, square, triangle, saw (Cyclops's voice)"},
        {"/monsters/4/voice/wave", 3,
         "monsters[4].voice.wave: expected a text, found number (Cyclops's voice)"},
        {"/monsters/5/voice/wobble", -1, "monsters[5].voice.wobble: -1 is outside 0 to 100 (Yeti's voice)"},
        {"/monsters/5/voice/hiss", 1.5, "monsters[5].voice.hiss: 1.5 is outside 0 to 1 (Yeti's voice)"},
        {"/monsters/6/voice/length", 60,
         "monsters[6].voice.length: 60 is outside 0.05 to 5 (Dragon's voice)"},
        {"/monsters/6/theme", std::nullopt,
         "monsters[6].theme: missing (expected an object) (Dragon's theme)"},
        {"/monsters/0/theme/root", 57.5,
         "monsters[0].theme.root: expected a whole number, found number (Alien's theme)"},
        {"/monsters/0/theme/root", 200, "monsters[0].theme.root: 200 is outside 24 to 96 (Alien's theme)"},
        {"/monsters/1/theme/beat", 0, "monsters[1].theme.beat: 0 is outside 0.05 to 1 (Spider's theme)"},
        {"/monsters/2/theme/lead", "piano",
         "monsters[2].theme.lead: \"piano\" is not one of sine, square, triangle, saw (Pupkin's theme)"},
        {"/monsters/3/theme/bass", std::nullopt,
         "monsters[3].theme.bass: missing (expected a text) (Wailor's theme)"},
        {"/monsters/4/soundName", std::nullopt,
         "monsters[4].soundName: missing (expected a text) (Cyclops's sound clips)"},
        {"/monsters/4/soundName", "",
         "monsters[4].soundName: \"\" must be 1 to 32 letters or digits (Cyclops's sound clips)"},
        {"/monsters/4/soundName", "Big P",
         "monsters[4].soundName: \"Big P\" must be 1 to 32 letters or digits (Cyclops's sound clips)"},
        {"/monsters/5/soundName", "Creature",
         "monsters[5].soundName: \"Creature\" is Spider's already (Yeti's sound clips need a name of their "
         "own)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + (c.value ? c.value->dump() : "(taken out)"));
        Json doc = ShippedDocument();
        const Json::json_pointer at(c.pointer);
        // Erasing by key is enough here because the rows that take something out name a member of
        // an object. A row removing a list entry would need an erase by index.
        if (c.value)
            doc[at] = *c.value;
        else
            doc[at.parent_pointer()].erase(at.back());
        content::GameConfig config;
        // Set beforehand so that the last check can tell whether a refused parse wrote to the
        // config.
        config.startHPMonster = 77;
        std::string error;
        EXPECT_FALSE(content::ParseGameConfig(doc.dump(), "game.json", config, error));
        EXPECT_EQ(std::string("game.json: ") + c.expected, error);
        EXPECT_EQ(77, config.startHPMonster) << "a refused file leaves the configuration as it was";
    }
}

}  // namespace

namespace {

// Every whole-number member of game.json refuses a number with a fraction or an exponent,
// naming the member: read as the default, it would quietly change the game.
TEST(GameConfigTest, AFractionUnderAWholeNumberMemberIsRefusedNamingIt) {
    // The value is not optional here: these cases replace a number and take nothing out.
    struct Case {
        const char* pointer;
        Json value;
        const char* expected;
    };
    // 3.0 and 1e2 are whole in value but are held as doubles, and dump writes them with a decimal
    // point, as 3.0 and 100.0. The root of 100 is also above the limit of 96, so its message shows
    // that the kind of number is judged before its range.
    const Case cases[] = {
        {"/startHPMonster", 2.5, "startHPMonster: expected a whole number, found number"},
        {"/startHPMonster", 3.0, "startHPMonster: expected a whole number, found number"},
        {"/monsters/1/sumOpenLevel", 2.5, "monsters[1].sumOpenLevel: expected a whole number, found number"},
        {"/monsters/0/skinOrder/1", 1.5, "monsters[0].skinOrder[1]: 1.5 is not a skin index of Alien"},
        {"/monsters/0/theme/root", 1e2, "monsters[0].theme.root: expected a whole number, found number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        Json doc = ShippedDocument();
        doc[Json::json_pointer(c.pointer)] = c.value;
        content::GameConfig config;
        std::string error;
        EXPECT_FALSE(content::ParseGameConfig(doc.dump(), "game.json", config, error));
        // Looks for the text anywhere in the error, since more may follow it: a theme's message
        // ends with the monster's name in brackets.
        EXPECT_NE(error.find(std::string("game.json: ") + c.expected), std::string::npos) << error;
    }
}

// The level sequence holds level scenes only: the boot scene would start the game over
// without end, the lobby and the arena are not built from level files.
TEST(GameConfigTest, NameScensRefusesWhatIsNoLevelScene) {
    const std::string boot = content::BootScene, lobby = GameData::MainMenuScene,
                      arena = GameData::ArenaScene;
    // Each pair is a value for the third place of the sequence and the end of its message. Level_1
    // is a proper level scene and is refused only because the shipped list has it in another
    // place; the last two rows fail on form, before any question of which scene is meant.
    const std::pair<Json, std::string> cases[] = {
        {boot, "\"Boot\" is not a level scene"},           {lobby, "\"MainMenu\" is not a level scene"},
        {arena, "\"ArenaPvP_mini\" is not a level scene"}, {"Level_1", "\"Level_1\" is listed twice"},
        {"", "expected a non-empty scene name"},           {7, "expected a scene name, found number"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.dump());
        Json doc = ShippedDocument();
        // Overwrites the entry at index 2 and leaves the others alone, hence nameScens[2] at the
        // head of each expected message.
        doc["nameScens"][2] = value;
        content::GameConfig config;
        std::string error;
        EXPECT_FALSE(content::ParseGameConfig(doc.dump(), "game.json", config, error));
        // The whole message is compared, so nothing may follow the reason.
        EXPECT_EQ("game.json: nameScens[2]: " + expected, error);
    }
}

}  // namespace
