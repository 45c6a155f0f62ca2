// Dresses one monster model in a skin: each mesh of the model's skinned groups shows the
// skin's generated texture as its base map. The lobby's models, the shop's preview, the
// level's monster, bosses and arena opponents all carry one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/GameRecords.h"
#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class SkinControll : public Component {
public:
    // Scene data.
    // Whether the model is dressed when it starts (only the selected monster's model is).
    bool startUpdateSkin = true;
    // The model stands in the skin shop: a closed monster shows its worn skin there, not
    // the skin the lobby shows it in.
    bool isShop = false;
    // The model's meshes in groups; group i takes texture i of a skin. Generated skins draw
    // every texture from the skin's one pattern and colour, so all groups look alike.
    std::vector<SkinnedPack> skinneds;
    // The monster the model is of.
    int32_t numMonster = 0;

    void Start() override;

    // The monster's worn skin.
    void UpdateSkin();
    // Skin `numSkin` of the monster. A monster with fewer than two skins keeps its look, and
    // so does the model for a skin the monster does not have.
    void UpdateSkin(int32_t numSkin);
    // A skin drawn uniformly from 1 to the last (never the default one); nothing for a
    // monster with fewer than two skins.
    void UpdateRundomSkin();

    // The skin the model was last dressed in; -1 until it is dressed.
    int32_t shownSkin() const { return shownSkin_; }

    // A skin's texture: generated from its pattern and colour, shared by every model in it.
    static TextureHandle SkinTexture(const TextureSkinPack& skin);
    // A skin's icon: its texture on a shaded ball, clear around it, `size` pixels square.
    // Painted once a run for each look and size, then shared.
    static SpriteRef SkinIcon(const TextureSkinPack& skin, int size = 128);

private:
    static TextureHandle PaintSkinIcon(const TextureSkinPack& skin, int size);
    void Dress(const TextureSkinPack& skin);
    int32_t shownSkin_ = -1;
};
