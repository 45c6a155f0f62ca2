#include "lobby/SkinControll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameData.h"
#include "platform/render/Color32.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PaintedSprites.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"

namespace {
int32_t SkinCount(const GameData& gd, int32_t monster) {
    if (monster < 0 || monster >= static_cast<int32_t>(gd.playerUnits.size())) return 0;
    return static_cast<int32_t>(gd.playerUnits[monster].skins.size());
}
}  // namespace

TextureHandle SkinControll::SkinTexture(const TextureSkinPack& skin) {
    return TextureGenerator::Skin(skin.pattern, skin.color);
}

SpriteRef SkinControll::SkinIcon(const TextureSkinPack& skin, int size) {
    size = std::clamp(size, 16, 512);
    // The ball depends on the pattern, the colour and the size alone; the name only labels it.
    const Color32 c = Color32::FromColor(skin.color);
    const std::string key = "skin-icon/" + skin.pattern + "/" + std::to_string(c.r) + "," +
                            std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
                            "/" + std::to_string(size);
    // Painted when first drawn: a list of offers builds every ball and shows one.
    return PaintedSprites::Get(key, [&] {
        return MakeSprite("SkinIcon " + skin.nameSkin, Texture2D::Deferred(key, size, size, [skin, size] {
                              return PaintSkinIcon(skin, size);
                          }));
    });
}

TextureHandle SkinControll::PaintSkinIcon(const TextureSkinPack& skin, int size) {
    const TextureHandle source = SkinTexture(skin);
    const TexturePixels* from = Texture2D::PixelsOf(source);
    TextureHandle icon = Texture2D::Create("SkinIcon " + skin.nameSkin, size, size);
    TexturePixels* to = Texture2D::PixelsOf(icon);
    // Lit from the upper left, as the shop's stage is: a soft shadow away from the light,
    // a highlight towards it and a darker rim, so the flat pattern reads as a ball.
    constexpr float kRadius = 0.94f, kLx = -0.45f, kLy = 0.55f, kLz = 0.70f;
    constexpr int kSamples = 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u =
                        (static_cast<float>(x) + (sx + 0.5f) / kSamples) / static_cast<float>(size);
                    const float v =
                        (static_cast<float>(y) + (sy + 0.5f) / kSamples) / static_cast<float>(size);
                    const float px = (u * 2.f - 1.f) / kRadius, py = (v * 2.f - 1.f) / kRadius;
                    const float d2 = px * px + py * py;
                    if (d2 > 1.f) continue;
                    const float pz = std::sqrt(1.f - d2);
                    // The pattern wraps round the ball twice across, so its marks read small.
                    Color base = skin.color;
                    if (from) {
                        const float tu = (px * 0.5f + 0.5f) * 2.f, tv = (py * 0.5f + 0.5f) * 2.f;
                        base = from->GetPixel(static_cast<int>(tu * from->width) % from->width,
                                              static_cast<int>(tv * from->height) % from->height);
                    }
                    const float lambert = std::max(0.f, px * kLx + py * kLy + pz * kLz);
                    const float shade = 0.62f + 0.5f * lambert - 0.22f * std::pow(std::sqrt(d2), 6.f);
                    const float highlight = 0.35f * std::pow(std::max(0.f, 2.f * lambert * pz - kLz), 12.f);
                    r += std::clamp(base.r * shade + highlight, 0.f, 1.f);
                    g += std::clamp(base.g * shade + highlight, 0.f, 1.f);
                    b += std::clamp(base.b * shade + highlight, 0.f, 1.f);
                    a += 1.f;
                }
            if (a <= 0.f) continue;
            // Colour averaged over the covered samples; coverage is the edge's smoothing.
            to->SetPixel(x, y, Color(r / a, g / a, b / a, a / (kSamples * kSamples)));
        }
    ++to->version;
    return icon;
}

void SkinControll::Start() {
    GameData& gd = *GameData::ins;
    if (numMonster != gd.selectUnit || !startUpdateSkin) return;
    if (SkinCount(gd, numMonster) == 0) return;
    // A closed monster that wears its default skin shows the skin the lobby dressed it in
    // (the one a trial of it was offered in); the shop shows what it really wears.
    if (!gd.IsOpenMonster() && !isShop && gd.playerUnits[numMonster].numSkin <= 0)
        UpdateSkin(gd.NumSkinLockMonster());
    else
        UpdateSkin();
}

void SkinControll::UpdateSkin() {
    const GameData& gd = *GameData::ins;
    if (SkinCount(gd, numMonster) == 0) return;
    UpdateSkin(gd.playerUnits[numMonster].numSkin);
}

void SkinControll::UpdateSkin(int32_t numSkin) {
    GameData& gd = *GameData::ins;
    const int32_t count = SkinCount(gd, numMonster);
    if (count < 2) return;
    if (numSkin < 0 || numSkin >= count) {
        Debug::LogWarning("SkinControll on " + gameObject().name + ": monster " + std::to_string(numMonster) +
                          " has no skin " + std::to_string(numSkin) + "; the model keeps its look");
        return;
    }
    Dress(gd.SkinTexture(numMonster, numSkin));
    shownSkin_ = numSkin;
}

void SkinControll::UpdateRundomSkin() {
    const int32_t count = SkinCount(*GameData::ins, numMonster);
    if (count < 2) return;
    UpdateSkin(Random::Range(1, count));
}

void SkinControll::Dress(const TextureSkinPack& skin) {
    const TextureHandle texture = SkinTexture(skin);
    for (SkinnedPack& group : skinneds)
        for (Ref<MeshRenderer>& mesh : group.meshRenderers)
            // The model's own copy of its material: other models with the same look keep theirs.
            if (mesh) mesh->material()->SetTexture(Material::BaseMapProperty, texture);
}
