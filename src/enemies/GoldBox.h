// A coin box that the gold-box ability upgrades: gold all over and a hundred coins.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Box;
class BitcoinPush;
class MeshRenderer;

class GoldBox : public Component {
public:
    static constexpr int32_t GoldCoins = 100;

    Ref<Box> _box;
    Ref<BitcoinPush> _bitcoinPush;
    std::vector<Ref<MeshRenderer>> meshRenderers;
    TextureHandle goldTexture;

    // Only a box that drops coins turns gold.
    void SetGold();
};
