/*
 * Reads the game's JSON configuration, checks it and copies it into the game's data.
 * LoadGameConfig fetches the text and ParseGameConfig walks it section by section: level scenes,
 * monsters with their skins and sounds, then the ability draw. The Read helpers each take a node
 * and its path, so that an error names the exact place in the file, and they report into a shared
 * error string. Parsing fills a local configuration that replaces the caller's only when no error
 * was found. ApplyGameConfig is a separate, later step that assumes the checks have passed.
 */
#include "content/GameConfig.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "abilities/AbilityManager.h"
#include "abilities/AbilityPopup.h"
#include "content/GameScenes.h"
#include "core/GameData.h"
#include "platform/core/Resources.h"
#include "platform/json/Json.h"

namespace content {

namespace {

// The position in this list is the monster's number in old saves, so the order must stay.
constexpr const char* kOldSaveNames[4] = {"Alien", "Spider", "Pupkin", "Wailor"};

// Takes exactly '#' and six hex digits, so "#FF8000" becomes 0xFF8000. The digits are checked one
// by one because strtoul alone would also take blanks, a sign or "0x", or stop early at a bad
// character. `out` is untouched on refusal.
bool ParseColor(const std::string& text, Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    out = Color::Hex(static_cast<unsigned>(std::strtoul(text.c_str() + 1, nullptr, 16)));
    return true;
}

// Letters and digits only, because the name becomes part of save keys and of texture names such as
// "skin/Alien/0", where a slash would blur the parts. The cast to unsigned char is required:
// isalnum is undefined for negative char values.
bool IsKeySafeName(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool ReadSkin(JsonValue node, const std::string& path, SkinDef& skin, std::string& error) {
    JsonReader r(node, path, error);
    std::string color;
    // The && chain stops at the first member that fails, so later reads do not run after an error.
    r.Text("name", skin.name) && r.Text("color", color) && r.Bool("reward", skin.reward);
    if (!r.ok()) return false;
    // The pattern may be left out, but the check below runs all the same, so SkinDef's own default
    // has to be one of the four names.
    r.Text("pattern", skin.pattern, false);
    if (skin.name.empty()) r.Fail(r.Path("name"), "must not be empty");
    if (!ParseColor(color, skin.color))
        r.Fail(r.Path("color"), "\"" + color + "\" is not a colour like #RRGGBB");
    static const std::set<std::string> patterns = {"plain", "spots", "stripes", "cracks"};
    if (!patterns.count(skin.pattern))
        r.Fail(r.Path("pattern"), "\"" + skin.pattern + "\" is not one of plain, spots, stripes, cracks");
    return r.ok();
}

// A stream writes 0.05 as "0.05" and 4000 as "4000", where std::to_string would pad both with
// zeros.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A number of a sound, in lo..hi.
bool ReadBetween(JsonReader& r, JsonValue node, const char* key, float& out, float lo, float hi) {
    // `r` does the reading and `node` only supplies the value for the message, so both must stand
    // for the same JSON object.
    if (!r.Float(key, out)) return false;
    if (std::isfinite(out) && out >= lo && out <= hi) return true;
    r.Fail(r.Path(key), node.Member(key).Write() + " is outside " + Number(lo) + " to " + Number(hi));
    return false;
}

// Matches the name exactly, case included, and sets `out` only when it is found. The names in the
// error text are written by hand and must follow the table.
bool ReadWave(JsonReader& r, const char* key, Synth::Wave& out) {
    static constexpr std::pair<const char*, Synth::Wave> kWaves[] = {{"sine", Synth::Wave::Sine},
                                                                     {"square", Synth::Wave::Square},
                                                                     {"triangle", Synth::Wave::Triangle},
                                                                     {"saw", Synth::Wave::Saw}};
    std::string name;
    if (!r.Text(key, name)) return false;
    for (const auto& [waveName, wave] : kWaves)
        if (name == waveName) {
            out = wave;
            return true;
        }
    r.Fail(r.Path(key), "\"" + name + "\" is not one of sine, square, triangle, saw");
    return false;
}

// The limits keep a typing slip from making a sound nobody can hear, or one that takes
// long to synthesise at start-up.
bool ReadVoice(JsonValue node, const std::string& path, GameSounds::VoiceTraits& v, std::string& error) {
    // The first value out of bounds ends the chain, which leaves `v` partly filled; the caller
    // must not use it after a failure.
    JsonReader r(node, path, error);
    return ReadBetween(r, node, "pitch", v.pitch, 20.f, 4000.f) &&
           ReadBetween(r, node, "glide", v.glide, 0.1f, 10.f) && ReadWave(r, "wave", v.wave) &&
           ReadBetween(r, node, "wobble", v.wobble, 0.f, 100.f) &&
           ReadBetween(r, node, "hiss", v.hiss, 0.f, 1.f) &&
           ReadBetween(r, node, "length", v.length, 0.05f, 5.f);
}

bool ReadTheme(JsonValue node, const std::string& path, GameSounds::ThemeTraits& t, std::string& error) {
    // A root of 24 reaches down to 12 and a root of 96 reaches up to 120, both inside MIDI's 0 to
    // 127.
    JsonReader r(node, path, error);
    // An octave below the root to two above it stays within the MIDI notes.
    return r.Int("root", t.root, true, 24, 96) && ReadBetween(r, node, "beat", t.beat, 0.05f, 1.f) &&
           ReadWave(r, "lead", t.lead) && ReadWave(r, "bass", t.bass);
}

// The errors of the sound members also name the monster: rows of numbers are easy to mix up.
bool ReadSounds(JsonValue node, const std::string& path, MonsterDef& m, std::string& error) {
    // Works through the name, the voice and the theme in turn, each only if the one before was
    // good. `subject` is changed before a section is opened, so a missing section is named too. A
    // fault in the voice ends up as the inner message followed by " (Alien's voice)", which is why
    // the monster's name has to be read before this is called.
    GameSounds::MonsterTraits& s = m.sounds;
    std::string inner;
    JsonReader r(node, path, inner);
    const char* subject = "sound clips";
    if (r.Text("soundName", s.name) && !IsKeySafeName(s.name))
        r.Fail(r.Path("soundName"), "\"" + s.name + "\" must be 1 to 32 letters or digits");
    if (r.ok()) {
        subject = "voice";
        JsonValue voice = r.Object("voice");
        // The result is not used: ReadVoice reports into the same `inner` that `r` was built on,
        // and the r.ok() tests below have to see it there. The theme works the same way.
        if (voice.Exists()) ReadVoice(voice, r.Path("voice"), s.voice, inner);
    }
    if (r.ok()) {
        subject = "theme";
        JsonValue theme = r.Object("theme");
        if (theme.Exists()) ReadTheme(theme, r.Path("theme"), s.theme, inner);
    }
    if (r.ok()) return true;
    error = inner + " (" + m.name + "'s " + subject + ")";
    return false;
}

// The order of the steps matters. The name comes first because later messages use it, the skins
// come before skinOrder because its indices are checked against their number, and the sounds come
// last. On failure `m` is left half filled and the caller drops it.
bool ReadMonster(JsonValue node, const std::string& path, MonsterDef& m, std::string& error) {
    JsonReader r(node, path, error);
    std::string color;
    r.Text("name", m.name) && r.Bool("unique", m.unique) && r.Int("sumOpenLevel", m.sumOpenLevel, true, 0) &&
        r.Float("shearDistance", m.shearDistance) && r.Text("color", color);
    if (!r.ok()) return false;
    if (!IsKeySafeName(m.name)) {
        r.Fail(r.Path("name"),
               "\"" + m.name + "\" must be 1 to 32 letters or digits (it is part of save keys)");
        return false;
    }
    if (!ParseColor(color, m.color)) {
        r.Fail(r.Path("color"), "\"" + color + "\" is not a colour like #RRGGBB");
        return false;
    }
    JsonValue skins = r.Array("skins");
    if (!skins.Exists()) return false;
    // Besides giving every monster a skin to wear, this keeps the size minus 1 in the skinOrder
    // message from wrapping below zero.
    if (skins.Size() == 0) {
        r.Fail(r.Path("skins"), "a monster needs at least its default skin");
        return false;
    }
    for (size_t i = 0; i < skins.Size(); ++i) {
        SkinDef s;
        if (!ReadSkin(skins[i], r.Path("skins") + "[" + std::to_string(i) + "]", s, error)) return false;
        m.skins.push_back(std::move(s));
    }
    JsonValue order = r.Array("skinOrder");
    if (!order.Exists()) return false;
    for (size_t i = 0; i < order.Size(); ++i) {
        JsonValue v = order[i];
        std::string where = r.Path("skinOrder") + "[" + std::to_string(i) + "]";
        // The integer test has to come first, since AsInt is only meaningful for a whole number.
        // With three skins, 0 to 2 pass while -1, 3 and 1.5 are refused. Only the range is checked
        // here, not whether an index repeats.
        if (!v.IsInteger() || v.AsInt() < 0 || v.AsInt() >= static_cast<std::int64_t>(m.skins.size())) {
            r.Fail(where, v.Write() + " is not a skin index of " + m.name + " (0 to " +
                              std::to_string(m.skins.size() - 1) + ")");
            return false;
        }
        m.skinOrder.push_back(static_cast<int>(v.AsInt()));
    }
    return ReadSounds(node, path, m, error);
}

// ---------------------------------------------------------------- the ability draw

constexpr std::pair<const char*, Ability::Special> kKinds[] = {
    {"GoldBox", Ability::Special::GoldBox}, {"Throw", Ability::Special::Throw},
    {"Shoot", Ability::Special::Shoot},     {"Damage", Ability::Special::Damage},
    {"Health", Ability::Special::Health},   {"Speed", Ability::Special::Speed}};

// Looks the kind up by its exact name in kKinds. A new kind needs a row there and its name in the
// message below.
bool ReadKind(JsonReader& r, Ability::Special& out) {
    std::string name;
    if (!r.Text("special", name)) return false;
    for (const auto& [kindName, kind] : kKinds)
        if (name == kindName) {
            out = kind;
            return true;
        }
    r.Fail(r.Path("special"),
           "unknown kind \"" + name + "\" (GoldBox, Throw, Shoot, Damage, Health or Speed)");
    return false;
}

// The reverse of ReadKind, used in error messages; a kind without a row in kKinds reads "None".
const char* KindText(Ability::Special kind) {
    for (const auto& [kindName, k] : kKinds)
        if (k == kind) return kindName;
    return "None";
}

// The name, when given, is the kind's own: the placements and save keys are made of it,
// and a name of another kind would sell one ability under the other's name.
bool ReadKindName(JsonReader& r, Ability::Special kind, bool required, std::string& out) {
    const std::string own = AbilityKindName(kind);
    // Set before the member is read, so an offer without a name still gets the kind's own.
    out = own;
    std::string name;
    // Text fails both for an absent member and for one of the wrong type. r.ok() tells them apart:
    // an absent optional name is fine and leaves `out` as set above.
    if (!r.Text("name", name, required)) return r.ok();
    if (name != own) {
        r.Fail(r.Path("name"),
               "\"" + name + "\" is not the name of a " + KindText(kind) + " ability (\"" + own + "\")");
        return false;
    }
    return true;
}

// An optional number in lo..hi.
bool ReadOptional(JsonReader& r, JsonValue node, const char* key, float& out, float lo, float hi) {
    // As in ReadKindName, a false result with r.ok() still true means the member is simply absent,
    // and the caller's value stays.
    if (!r.Float(key, out, false)) return r.ok();
    if (std::isfinite(out) && out >= lo && out <= hi) return true;
    r.Fail(r.Path(key), node.Member(key).Write() + " is outside " + Number(lo) + " to " + Number(hi));
    return false;
}

// The readers look up only the members they ask for, so a misspelt optional one such as "upDamge"
// would otherwise pass unnoticed and the offer would lose its effect.
bool NoStrangers(JsonReader& r, JsonValue node, const std::set<std::string>& known) {
    for (const JsonMember& m : node.Members())
        if (!known.count(std::string(m.key))) {
            r.Fail(r.Path(std::string(m.key).c_str()), "not a member of an ability offer (a misspelling?)");
            return false;
        }
    return true;
}

bool ReadOffer(JsonValue node, const std::string& path, const std::set<Ability::Special>& catalogued,
               Ability& a, std::string& error) {
    JsonReader r(node, path, error);
    if (!node.IsObject()) {
        r.Fail(path, std::string("expected an ability offer (an object), found ") + node.KindName());
        return false;
    }
    static const std::set<std::string> known = {"name",     "special",  "price",   "priceCount",
                                                "upDamage", "upHealth", "upSpeed", "timer"};
    // The kind has to be read before the name, which is checked against it.
    if (!NoStrangers(r, node, known) || !ReadKind(r, a.special) || !ReadKindName(r, a.special, false, a.name))
        return false;
    std::string price;
    if (!r.Text("price", price)) return false;
    if (price == "Coin") {
        a.price = Ability::Price::Coin;
    } else if (price == "Rewards") {
        a.price = Ability::Price::Rewards;
    } else if (price == "Free") {
        a.price = Ability::Price::Free;
    } else {
        r.Fail(r.Path("price"), "unknown price \"" + price + "\" (Coin, Rewards or Free)");
        return false;
    }
    r.Int("priceCount", a.priceCount, false, 0, GameData::MaxCoins);
    r.Int("upDamage", a.upDamage, false, 0, 1000);
    r.Int("upHealth", a.upHealth, false, 0, 1000);
    // The r.ok() here covers the three whole numbers above, whose results are not looked at one by
    // one.
    if (!r.ok() || !ReadOptional(r, node, "upSpeed", a.upSpeed, 0.f, 5.f) ||
        !ReadOptional(r, node, "timer", a.timer, 0.f, 600.f))
        return false;
    // Throw and Shoot work through a button in the level, so for them the otherwise optional timer
    // must be above 0. A Damage offer with a timer of 0 passes.
    const bool active = a.special == Ability::Special::Throw || a.special == Ability::Special::Shoot;
    if (active && !(a.timer > 0.f)) {
        // A button with no cool-down would fire every frame.
        r.Fail(r.Path("timer"),
               std::string("a ") + KindText(a.special) + " ability needs a cool-down above 0 seconds");
        return false;
    }
    // An offer may only use a kind that the catalogue has already listed, which is why
    // ReadAbilities reads the catalogue first.
    if (!catalogued.count(a.special)) {
        r.Fail(r.Path("special"),
               std::string(KindText(a.special)) + " has no entry in abilities.catalogue (its icon)");
        return false;
    }
    return true;
}

// Used for each round's set and for the special one. The offers are appended in file order, one
// per popup button, so `set` must come in empty for the count to hold.
bool ReadSet(JsonValue node, const std::string& path, const std::set<Ability::Special>& catalogued,
             KitAbility& set, std::string& error) {
    JsonReader r(node, path, error);
    if (!node.IsArray()) {
        r.Fail(path, std::string("expected a set of offers (a list), found ") + node.KindName());
        return false;
    }
    if (node.Size() != static_cast<size_t>(AbilityPopup::ButtonCount)) {
        r.Fail(path, "a set has " + std::to_string(AbilityPopup::ButtonCount) +
                         " offers, one per button, not " + std::to_string(node.Size()));
        return false;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        Ability a;
        if (!ReadOffer(node[i], path + "[" + std::to_string(i) + "]", catalogued, a, error)) return false;
        set.ability.push_back(std::move(a));
    }
    return true;
}

bool ReadAbilities(JsonValue node, const std::string& path, AbilitiesDef& out, std::string& error) {
    JsonReader r(node, path, error);
    JsonValue catalogue = r.Array("catalogue");
    if (!catalogue.Exists()) return false;
    if (catalogue.Size() == 0) {
        r.Fail(r.Path("catalogue"), "the reels need at least one entry");
        return false;
    }
    // Gathers the kinds for the offer checks below. A kind listed twice stays twice in
    // out.catalogue but counts once here.
    std::set<Ability::Special> catalogued;
    for (size_t i = 0; i < catalogue.Size(); ++i) {
        const std::string where = r.Path("catalogue") + "[" + std::to_string(i) + "]";
        JsonReader entry(catalogue[i], where, error);
        IcoAbility ico;
        if (!ReadKind(entry, ico.special) || !ReadKindName(entry, ico.special, true, ico.name)) return false;
        catalogued.insert(ico.special);
        out.catalogue.push_back(std::move(ico));
    }
    JsonValue rounds = r.Array("abilitiesRound");
    if (!rounds.Exists()) return false;
    if (rounds.Size() == 0) {
        r.Fail(r.Path("abilitiesRound"), "needs at least one set (the levels past the list draw from them)");
        return false;
    }
    for (size_t i = 0; i < rounds.Size(); ++i) {
        KitAbility set;
        // The set's path carries its index, so a bad price in the second set's third offer is
        // reported under "abilities.abilitiesRound[1][2]".
        if (!ReadSet(rounds[i], r.Path("abilitiesRound") + "[" + std::to_string(i) + "]", catalogued, set,
                     error))
            return false;
        out.abilitiesRound.push_back(std::move(set));
    }
    JsonValue special = r.Array("abilitiesSpecial");
    if (!special.Exists()) return false;
    return ReadSet(special, r.Path("abilitiesSpecial"), catalogued, out.abilitiesSpecial, error);
}

}  // namespace

// All sections are read into `cfg`, and `out` is replaced only at the end, so a refused file
// leaves the caller's configuration as it was. The file name is put in front of whichever error
// ends the parse.
bool ParseGameConfig(const std::string& text, const std::string& fileName, GameConfig& out,
                     std::string& error) {
    JsonDocument doc;
    std::string inner;
    if (!ParseJson(text, doc, inner)) {
        error = fileName + ": " + inner;
        return false;
    }
    GameConfig cfg;
    std::string err;
    JsonReader r(doc.Root(), "", err);
    r.Int("startHPMonster", cfg.startHPMonster, true, 1, 1000000);
    // Once something has failed, an empty JsonValue stands in for the section and the block below
    // is skipped. The user therefore sees the first error, not ones that follow from it. The
    // monsters and abilities use the same guard.
    JsonValue scenes = r.ok() ? r.Array("nameScens") : JsonValue();
    if (scenes.Exists()) {
        if (scenes.Size() < 2)
            r.Fail("nameScens", "needs at least two level scenes (the first is played once)");
        // The insert in the chain below both tests for a repeat and records the name. It comes
        // after the type and empty checks, so only real names are recorded.
        std::set<std::string> seen;
        for (size_t i = 0; i < scenes.Size() && r.ok(); ++i) {
            // `name` means something only once IsString has passed, which the chain below tests
            // first.
            const std::string name = scenes[i].AsString();
            std::string where = "nameScens[" + std::to_string(i) + "]";
            if (!scenes[i].IsString()) {
                r.Fail(where, std::string("expected a scene name, found ") + scenes[i].KindName());
            } else if (name.empty()) {
                r.Fail(where, "expected a non-empty scene name");
            } else if (!seen.insert(name).second) {
                r.Fail(where, "\"" + name + "\" is listed twice");
            } else if (name == BootScene || name == GameData::MainMenuScene || name == GameData::ArenaScene) {
                // The boot scene would start the game over after every level, without end.
                r.Fail(where, "\"" + name + "\" is not a level scene");
            } else {
                cfg.nameScens.push_back(name);
            }
        }
    }
    JsonValue monsters = r.ok() ? r.Array("monsters") : JsonValue();
    if (monsters.Exists()) {
        if (monsters.Size() < 4) r.Fail("monsters", "needs at least the four monsters of the first saves");
        std::set<std::string> names;
        // Keeping the owner beside each sound name lets the error say whose it is: emplace leaves
        // the first entry in place on a clash, so it->second is the earlier monster.
        std::map<std::string, std::string> soundNames;  // to the monster that has it
        for (size_t i = 0; i < monsters.Size() && r.ok(); ++i) {
            MonsterDef m;
            std::string where = "monsters[" + std::to_string(i) + "]";
            if (!ReadMonster(monsters[i], where, m, err)) break;
            // The first four places are fixed, so monster 1 must be "Spider" and new monsters go
            // after the fourth. The else-if chain records a name only once this test has passed.
            if (i < 4 && m.name != kOldSaveNames[i])
                r.Fail(where + ".name", "monster " + std::to_string(i) + " must be \"" + kOldSaveNames[i] +
                                            "\" (old saves are keyed by its number)");
            else if (!names.insert(m.name).second)
                r.Fail(where + ".name", "\"" + m.name + "\" is used twice (names are save keys)");
            else if (auto [it, fresh] = soundNames.emplace(m.sounds.name, m.name); !fresh)
                r.Fail(where + ".soundName", "\"" + m.sounds.name + "\" is " + it->second + "'s already (" +
                                                 m.name + "'s sound clips need a name of their own)");
            // This also runs after a Fail above, but the loop then ends and `cfg` is dropped with
            // the error. Both name tables hold copies, so moving `m` away does not disturb them.
            cfg.monsters.push_back(std::move(m));
        }
    }
    JsonValue abilities = r.ok() ? r.Object("abilities") : JsonValue();
    if (abilities.Exists()) ReadAbilities(abilities, "abilities", cfg.abilities, err);
    // Each nested reader was given this same `err`, so one test covers every section, including
    // results ignored above such as ReadAbilities'.
    if (!err.empty()) {
        error = fileName + ": " + err;
        return false;
    }
    out = std::move(cfg);
    return true;
}

bool LoadGameConfig(const std::string& path, GameConfig& out, std::string& error) {
    // The error_code overload keeps exists from throwing; a path that cannot be examined is
    // reported as not found.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = path + ": not found";
        return false;
    }
    std::string text;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            error = path + ": cannot be opened";
            return false;
        }
        char buf[8192];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    // The full path serves as the file name in parse errors.
    return ParseGameConfig(text, path, out, error);
}

std::string AssetsFolder() {
    return Resources::Folder();
}

// For example "skin/Alien/2". The number is the skin's index in the monster's list, not its place
// in skinOrder.
std::string SkinTextureName(const std::string& monster, int skin) {
    return "skin/" + monster + "/" + std::to_string(skin);
}

// The traits keep the order of config.monsters, so index i is the same monster in both.
std::vector<GameSounds::MonsterTraits> SoundTraits(const GameConfig& config) {
    std::vector<GameSounds::MonsterTraits> out;
    out.reserve(config.monsters.size());
    for (const MonsterDef& m : config.monsters) out.push_back(m.sounds);
    return out;
}

// Replaces the three monster lists, so applying again leaves no doubles. Each pass adds one entry
// to each list, which keeps index i the same monster in all of them; code that adds or skips an
// entry must do so in all three. The sounds and the ability draw are not copied here.
void ApplyGameConfig(const GameConfig& config, GameData& data) {
    data.startHPMonster = config.startHPMonster;
    data.nameScens = config.nameScens;
    data.playerUnits.clear();
    data.playerLevels.clear();
    data.kitSkinsMonsters.clear();
    for (const MonsterDef& m : config.monsters) {
        PlayerUnit u;
        u.nameMonster = m.name;
        u.Unique = m.unique;
        u.shear_distance = m.shearDistance;
        for (size_t i = 0; i < m.skins.size(); ++i) {
            TextureSkinPack s;
            s.nameSkin = m.skins[i].name;
            s.isReward = m.skins[i].reward;
            s.pattern = m.skins[i].pattern;
            s.color = m.skins[i].color;
            // Only names are stored here, "skin/Alien/0" for the texture and "ico/skin/Alien/0"
            // for its icon. Whatever makes the textures has to use SkinTextureName too, or the
            // names will not match.
            s.skinsTextures = {SkinTextureName(m.name, static_cast<int>(i))};
            s.icoSkin = "ico/" + SkinTextureName(m.name, static_cast<int>(i));
            u.skins.push_back(std::move(s));
        }
        data.playerUnits.push_back(std::move(u));
        PlayerLevel l;
        l.nameMonster = m.name;
        l.sumOpenLevel = m.sumOpenLevel;
        data.playerLevels.push_back(std::move(l));
        // The skin order is a list of indices into the skins just added, so it holds only while
        // those stay in file order.
        data.kitSkinsMonsters.push_back(KitSkinsMonster{m.skinOrder});
    }
}

}  // namespace content
