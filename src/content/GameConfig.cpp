#include "content/GameConfig.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/GameData.h"
#include "platform/json/Json.h"

#ifndef MG_ASSETS_DIR
#define MG_ASSETS_DIR ""
#endif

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
    return true;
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
            if (name.empty()) {
                r.Fail(where, "expected a non-empty scene name");
            } else if (!seen.insert(name).second) {
                r.Fail(where, "\"" + name + "\" is listed twice");
            } else if (name == "MainMenu" || name == "ArenaPvP_mini") {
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
        for (size_t i = 0; i < monsters.Size() && r.ok(); ++i) {
            MonsterDef m;
            std::string where = "monsters[" + std::to_string(i) + "]";
            if (!ReadMonster(monsters[i], where, m, err)) break;
            if (i < 4 && m.name != kOldSaveNames[i])
                r.Fail(where + ".name", "monster " + std::to_string(i) + " must be \"" + kOldSaveNames[i] +
                                            "\" (old saves are keyed by its number)");
            else if (!names.insert(m.name).second)
                r.Fail(where + ".name", "\"" + m.name + "\" is used twice (names are save keys)");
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
    if (const char* env = std::getenv("MG_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (*MG_ASSETS_DIR && std::filesystem::exists(MG_ASSETS_DIR, ec)) return MG_ASSETS_DIR;
    return "assets";
}

std::string SkinTextureName(const std::string& monster, int skin) {
    return "skin/" + monster + "/" + std::to_string(skin);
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
