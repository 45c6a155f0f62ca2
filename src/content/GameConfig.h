// assets/game.json: the monster table, skins, the level sequence and the other values
// the boot scene gives the game controller. Validated at load; a bad file is refused
// with the file, the field and what is wrong.
#pragma once

#include <string>
#include <vector>

#include "contracts/Ability.h"
#include "level/GameSounds.h"
#include "platform/core/Math.h"

class GameData;

namespace content {

struct SkinDef {
    std::string name;
    Color color;
    std::string pattern = "plain";
    bool reward = false;
};

struct MonsterDef {
    std::string name;
    bool unique = false;
    int sumOpenLevel = 0;
    float shearDistance = 0.f;
    Color color;
    std::vector<SkinDef> skins;
    std::vector<int> skinOrder;
    // What the monster sounds like, every member required:
    //     "soundName": "A",
    //     "voice": {"pitch": 520, "glide": 1.45, "wave": "square",
    //               "wobble": 17, "hiss": 0.05, "length": 0.7},
    //     "theme": {"root": 57, "beat": 0.18, "lead": "square", "bass": "triangle"}
    // The voice starts at `pitch` Hz and ends at pitch × glide after `length` seconds, growls
    // `wobble` times a second and is `hiss` (0..1) breath; the death cry is made from it. The
    // theme is in the key of MIDI note `root`, `beat` seconds a note. A wave is sine, square,
    // triangle or saw. soundName names the clips (Voice_A, Die_A, Theme_A), one per monster.
    GameSounds::MonsterTraits sounds;
};

// The ability draw before a level, under "abilities":
//     "catalogue": [{"name": "Damage", "special": "Damage"}, ...],
//     "abilitiesRound": [[offer, offer, offer], ...],   a set per completed level, in order
//     "abilitiesSpecial": [offer, offer, offer]          the arena's set at two completed levels
// An offer: {"special": "Throw", "price": "Free", "priceCount": 0, "timer": 5} with the
// optional "name" (the kind's own name: "Gold Box", "Damage", ...), "priceCount", "upDamage",
// "upHealth", "upSpeed" and "timer" (a cool-down above 0 for Throw and Shoot). A kind is
// GoldBox, Throw, Shoot, Damage, Health or Speed; a price Coin, Rewards or Free. Every
// offered kind has a catalogue entry (its icon), and every set has one offer per button.
struct AbilitiesDef {
    // Names and kinds; the icons are drawn by the popup.
    std::vector<IcoAbility> catalogue;
    std::vector<KitAbility> abilitiesRound;
    KitAbility abilitiesSpecial;
};

struct GameConfig {
    int startHPMonster = 1;
    std::vector<std::string> nameScens;
    std::vector<MonsterDef> monsters;
    AbilitiesDef abilities;
};

// False with `error` = "<file>: <field>: <what is wrong>".
bool LoadGameConfig(const std::string& path, GameConfig& out, std::string& error);
bool ParseGameConfig(const std::string& text, const std::string& fileName, GameConfig& out,
                     std::string& error);
// The folder of the game's data files: $MG_ASSETS, else the one built in, else ./assets.
std::string AssetsFolder();
// What every monster sounds like, by monster number: what the sound players are made of.
std::vector<GameSounds::MonsterTraits> SoundTraits(const GameConfig& config);
// Fills the controller's tables as a scene file would, before it wakes.
void ApplyGameConfig(const GameConfig& config, GameData& data);
// The name of the generated texture of a monster's skin.
std::string SkinTextureName(const std::string& monster, int skin);

}  // namespace content
