// Swaps the object's material for another one that keeps the old one's picture (a skin
// texture onto a special shader), once, when asked.
#pragma once

#include "platform/core/Core.h"
#include "platform/render/Material.h"

class MaterialUpdateCustom : public Component {
public:
    MaterialPtr newMaterial;
    bool changeMaterial = false;

    void Update() override;
};
