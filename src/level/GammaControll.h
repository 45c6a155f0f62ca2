// Room colours: recolours the level's walls, floor, doors, underside, water, background and
// light with one of the scene's colour sets, chosen by the selected monster's level, so the
// look changes with every level won and repeats after as many levels as there are sets.
// The I key steps through the sets (for designers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Color32.h"

class MeshRenderer;

struct ColorSet {
    Color wall;
    Color32 wallEmission;
    Color floor;
    Color32 floorEmission;
    Color door;
    Color32 doorEmission;
    Color under;
    Color32 underEmission;
    Color backGround;
    Color light;
    Color water;
};

struct GammaColorsMonster {
    std::string nameMonster;
    std::vector< ::ColorSet> ColorSet;
};

class GammaControll : public Component {
public:
    // Only the first entry is used.
    std::vector<GammaColorsMonster> gammaScene;
    std::vector<Ref<GameObject>> wallObjects;
    std::vector<Ref<GameObject>> fragmentWallObjects;
    std::vector<Ref<GameObject>> floorObjects;
    std::vector<Ref<GameObject>> doorObjects;
    std::vector<Ref<GameObject>> underObjects;
    Ref<MeshRenderer> waterRenderer;
    // The set last chosen by key.
    int32_t numColorSer = 0;

    // The number of colour sets (of the first entry of gammaScene).
    int32_t SetCount() const;
    // Applies set `index` modulo the set count; nothing when there are no sets.
    void ApplyColorSet(int32_t index);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Apply(const ::ColorSet& set);
};
