/*
 * Swaps the texture on a coin box's renderers and raises the count of its coin burst, leaving
 * boxes that drop nothing as they were.
 */
#include "enemies/GoldBox.h"

#include "enemies/BitcoinPush.h"
#include "enemies/Box.h"
#include "platform/render/MeshRenderer.h"

void GoldBox::SetGold() {
    if (!_box) {
        Debug::LogError("GoldBox on \"" + name() + "\": no box");
        return;
    }
    if (!_box->IsDrop()) return;
    for (auto& renderer : meshRenderers)
        if (renderer) renderer->material()->SetTexture(Material::BaseMapProperty, goldTexture);
    if (_bitcoinPush)
        _bitcoinPush->count = GoldCoins;
    else
        Debug::LogError("GoldBox on \"" + name() + "\": no coin burst to fill");
}
