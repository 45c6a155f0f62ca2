// The pieces the lobby's screens are built of: placed rectangles, pictures, captions,
// rounded panels drawn at their own proportions, buttons that bounce when tapped, and a
// coin counter that counts to the balance instead of jumping. Sizes are in the
// interface's reference pixels (a 1080 x 1920 portrait canvas).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"

class Button;
class Image;
class RectTransform;

namespace kit {

// The palette the shop and the offers share.
inline constexpr Color Ink = Color::Hex(0x1F2A44);
inline constexpr Color Navy = Color::Hex(0x223056);
inline constexpr Color NavyDeep = Color::Hex(0x141C36);
inline constexpr Color Card = Color::Hex(0xF4F6FB);
inline constexpr Color Green = Color::Hex(0x34C759);
inline constexpr Color Gold = Color::Hex(0xFFC23A);
inline constexpr Color GoldDeep = Color::Hex(0xD98E04);
inline constexpr Color Video = Color::Hex(0x8B5CF6);
inline constexpr Color Orange = Color::Hex(0xFF8A1F);
inline constexpr Color Alert = Color::Hex(0xFF3B30);

// Pinned at `anchor` of the parent (its pivot there too), at `at` from it, of a fixed size.
RectTransform* Placed(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size);
// The same, but centred on its place (its pivot in its middle).
RectTransform* Centered(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size);
// Covering the parent, `inset` reference pixels in from each edge.
RectTransform* Stretched(const std::string& name, Transform* parent, float inset = 0.f);

Image* Paint(RectTransform* rt, const Color& color, SpriteRef sprite = nullptr, bool takesTaps = false);
Text* Write(RectTransform* rt, const std::string& words, int fontSize, const Color& color,
            TextAnchor alignment = TextAnchor::MiddleCenter, float outline = 0.f);

// A white rectangle with round corners of `radius` pixels, `w` x `h` pixels, lighter at
// the top by `sheen` (0 flat): painted at that size or one of the same proportions.
SpriteRef RoundedRect(int w, int h, int radius, float sheen = 0.f);
// The interface's white disc.
SpriteRef Disc();
// A rounded picture filling `rt`, drawn at half its size (corners `radius` reference pixels).
Image* RoundedFill(RectTransform* rt, const Color& color, float radius, float sheen = 0.f,
                   bool takesTaps = false);

// Makes `face`'s object a button that runs `onTap` and bounces when tapped.
Button* MakeButton(Image* face, std::function<void()> onTap);
// The bounce alone, for a control made elsewhere.
void Bounce(GameObject& obj);

// A coin: a gold disc with a darker rim and a lighter face, `size` across, centred at `at`.
RectTransform* Coin(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, float size);

// Keeps its rectangle over another one wherever that one is laid out (a point coins fly
// to, over a counter that lives in another part of the interface).
class PinTo : public Component {
public:
    Ref<RectTransform> target;
    void LateUpdate() override;
};

// Writes the coin balance into its text, counting there over a short time when it changes,
// and bounces the text as it does.
class CoinCounter : public Component {
public:
    static constexpr float CountTime = 0.45f;
    Ref<Text> text;
    // The figure shown now.
    int32_t shown() const { return shown_; }

    void Awake() override;
    void Update() override;

private:
    void Write();
    int32_t shown_ = 0;
    int32_t from_ = 0;
    int32_t to_ = 0;
    float elapsed_ = 0.f;
    bool counting_ = false;
};

}  // namespace kit
