#include "content/GameConfig.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "content/GameScenes.h"
#include "core/GameData.h"
#include "platform/core/Resources.h"
#include "platform/json/Json.h"

namespace content {

namespace {

constexpr const char* kOldSaveNames[4] = {"Alien", "Spider", "Pupkin", "Wailor"};

bool ParseColor(const std::string& text, Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    out = Color::Hex(static_cast<unsigned>(std::strtoul(text.c_str() + 1, nullptr, 16)));
    return true;
}

bool IsKeySafeName(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool ReadSkin(JsonValue node, const std::string& path, SkinDef& skin, std::string& error) {
    JsonReader r(node, path, error);
    std::string color;
    r.Text("name", skin.name) && r.Text("color", color) && r.Bool("reward", skin.reward);
    if (!r.ok()) return false;
    r.Text("pattern", skin.pattern, false);
    if (skin.name.empty()) r.Fail(r.Path("name"), "must not be empty");
    if (!ParseColor(color, skin.color))
        r.Fail(r.Path("color"), "\"" + color + "\" is not a colour like #RRGGBB");
    static const std::set<std::string> patterns = {"plain", "spots", "stripes", "cracks"};
    if (!patterns.count(skin.pattern))
        r.Fail(r.Path("pattern"), "\"" + skin.pattern + "\" is not one of plain, spots, stripes, cracks");
    return r.ok();
}

std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A number of a sound, in lo..hi.
bool ReadBetween(JsonReader& r, JsonValue node, const char* key, float& out, float lo, float hi) {
    if (!r.Float(key, out)) return false;
    if (std::isfinite(out) && out >= lo && out <= hi) return true;
    r.Fail(r.Path(key), node.Member(key).Write() + " is outside " + Number(lo) + " to " + Number(hi));
    return false;
}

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
    JsonReader r(node, path, error);
    return ReadBetween(r, node, "pitch", v.pitch, 20.f, 4000.f) &&
           ReadBetween(r, node, "glide", v.glide, 0.1f, 10.f) && ReadWave(r, "wave", v.wave) &&
           ReadBetween(r, node, "wobble", v.wobble, 0.f, 100.f) &&
           ReadBetween(r, node, "hiss", v.hiss, 0.f, 1.f) &&
           ReadBetween(r, node, "length", v.length, 0.05f, 5.f);
}

bool ReadTheme(JsonValue node, const std::string& path, GameSounds::ThemeTraits& t, std::string& error) {
    JsonReader r(node, path, error);
    // An octave below the root to two above it stays within the MIDI notes.
    return r.Int("root", t.root, true, 24, 96) && ReadBetween(r, node, "beat", t.beat, 0.05f, 1.f) &&
           ReadWave(r, "lead", t.lead) && ReadWave(r, "bass", t.bass);
}

// The errors of the sound members also name the monster: rows of numbers are easy to mix up.
bool ReadSounds(JsonValue node, const std::string& path, MonsterDef& m, std::string& error) {
    GameSounds::MonsterTraits& s = m.sounds;
    std::string inner;
    JsonReader r(node, path, inner);
    const char* subject = "sound clips";
    if (r.Text("soundName", s.name) && !IsKeySafeName(s.name))
        r.Fail(r.Path("soundName"), "\"" + s.name + "\" must be 1 to 32 letters or digits");
    if (r.ok()) {
        subject = "voice";
        JsonValue voice = r.Object("voice");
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
        if (!v.IsInteger() || v.AsInt() < 0 || v.AsInt() >= static_cast<std::int64_t>(m.skins.size())) {
            r.Fail(where, v.Write() + " is not a skin index of " + m.name + " (0 to " +
                              std::to_string(m.skins.size() - 1) + ")");
            return false;
        }
        m.skinOrder.push_back(static_cast<int>(v.AsInt()));
    }
    return ReadSounds(node, path, m, error);
}

}  // namespace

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
    JsonValue scenes = r.ok() ? r.Array("nameScens") : JsonValue();
    if (scenes.Exists()) {
        if (scenes.Size() < 2)
            r.Fail("nameScens", "needs at least two level scenes (the first is played once)");
        std::set<std::string> seen;
        for (size_t i = 0; i < scenes.Size() && r.ok(); ++i) {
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
        std::map<std::string, std::string> soundNames;  // to the monster that has it
        for (size_t i = 0; i < monsters.Size() && r.ok(); ++i) {
            MonsterDef m;
            std::string where = "monsters[" + std::to_string(i) + "]";
            if (!ReadMonster(monsters[i], where, m, err)) break;
            if (i < 4 && m.name != kOldSaveNames[i])
                r.Fail(where + ".name", "monster " + std::to_string(i) + " must be \"" + kOldSaveNames[i] +
                                            "\" (old saves are keyed by its number)");
            else if (!names.insert(m.name).second)
                r.Fail(where + ".name", "\"" + m.name + "\" is used twice (names are save keys)");
            else if (auto [it, fresh] = soundNames.emplace(m.sounds.name, m.name); !fresh)
                r.Fail(where + ".soundName", "\"" + m.sounds.name + "\" is " + it->second + "'s already (" +
                                                 m.name + "'s sound clips need a name of their own)");
            cfg.monsters.push_back(std::move(m));
        }
    }
    if (!err.empty()) {
        error = fileName + ": " + err;
        return false;
    }
    out = std::move(cfg);
    return true;
}

bool LoadGameConfig(const std::string& path, GameConfig& out, std::string& error) {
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
    return ParseGameConfig(text, path, out, error);
}

std::string AssetsFolder() {
    return Resources::Folder();
}

std::string SkinTextureName(const std::string& monster, int skin) {
    return "skin/" + monster + "/" + std::to_string(skin);
}

std::vector<GameSounds::MonsterTraits> SoundTraits(const GameConfig& config) {
    std::vector<GameSounds::MonsterTraits> out;
    out.reserve(config.monsters.size());
    for (const MonsterDef& m : config.monsters) out.push_back(m.sounds);
    return out;
}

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
            s.skinsTextures = {SkinTextureName(m.name, static_cast<int>(i))};
            s.icoSkin = "ico/" + SkinTextureName(m.name, static_cast<int>(i));
            u.skins.push_back(std::move(s));
        }
        data.playerUnits.push_back(std::move(u));
        PlayerLevel l;
        l.nameMonster = m.name;
        l.sumOpenLevel = m.sumOpenLevel;
        data.playerLevels.push_back(std::move(l));
        data.kitSkinsMonsters.push_back(KitSkinsMonster{m.skinOrder});
    }
}

}  // namespace content
