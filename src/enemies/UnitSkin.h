// The skins of a monster model that an opponent wears (a boss, a PvP bot): the model's
// skin list as generated looks and the meshes a skin paints. The lobby's own skin control
// dresses the player's monster; opponents are dressed here, from the same skin table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

class MeshRenderer;

// One skin as the game's data describes it: a pattern name and a colour.
struct SkinLook {
    std::string pattern = "plain";
    Color color = Color::White();
};

// Every skin of one monster, by skin number (skin 0 is the default).
struct MonsterLook {
    std::vector<SkinLook> skins;
};

class UnitSkin : public Component {
public:
    std::vector<SkinLook> skins;
    // The one material every skinned mesh of the model shares; a skin repaints it.
    MaterialPtr skinMaterial;
    // The skin worn; -1 before the first one is put on.
    int32_t numSkin = -1;

    // Wears skin `numSkin`; a number outside the list leaves the model as it is (logged).
    void UpdateSkin(int32_t numSkin);
    // Wears a skin drawn uniformly from the list.
    void UpdateRundomSkin();
};
