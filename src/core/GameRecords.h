// The monster, level and skin records that the game controller keeps, and the
// enemy scaling helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/Helper.h"
#include "platform/core/Core.h"

// One skin of a monster. Textures and icons are names of generated art.
struct TextureSkinPack {
    std::vector<std::string> skinsTextures;
    std::string icoSkin;
    std::string nameSkin;
    bool isOpen = false;
    bool isReward = false;
    // What the skin's textures are generated from: a pattern name and its colour.
    std::string pattern = "plain";
    Color color = Color::White();
};

struct PlayerUnit {
    std::string nameMonster;
    bool Unique = false;
    int32_t monsterLevel = 0;
    int32_t damage_level = 0;
    int32_t health_level = 0;
    int32_t speed_level = 0;
    int32_t levelLock_damage = -1;
    int32_t levelLock_health = -1;
    int32_t levelLock_speed = -1;
    int32_t levelLock_skin = -1;
    float shear_distance = 0.f;
    int32_t numSkin = 0;
    std::vector<TextureSkinPack> skins;
    std::vector<int32_t> saveNumSkins;
};

struct PlayerLevel {
    std::string nameMonster;
    int32_t numScene = 0;
    int32_t closeLevel = 0;
    bool isOpen = false;
    int32_t sumOpenLevel = 0;
    int32_t countOpenLobby = 0;
    int32_t numLockSkinMonster = 0;
};

// A monster's skins in the order win rewards offer them.
struct KitSkinsMonster {
    std::vector<int32_t> skins;
};

// One preview object per skin, shown on the win panel.
struct IcoSkinsMonster {
    std::vector<Ref<GameObject>> skins;
};

class MeshRenderer;
// The meshes of one monster model that take a skin's textures.
struct SkinnedPack {
    std::vector<Ref<MeshRenderer>> meshRenderers;
};
