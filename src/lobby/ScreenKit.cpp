/*
 * Builds interface objects in code and runs the two small components that go with them. The
 * rectangle helpers create an object and lay it out, and Paint, Write and MakeButton then add a
 * picture, a caption or a tap action to it, so a caller makes the rectangle first and dresses it
 * afterwards. Coin is composed from the same helpers. PinTo and CoinCounter work per frame
 * instead, one following another rectangle and the other following the balance in GameData.
 */
#include "lobby/ScreenKit.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "platform/anim/Tween.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kit {

RectTransform* Placed(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(*go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

RectTransform* Centered(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at,
                        Vector2 size) {
    RectTransform* rt = Placed(name, parent, anchor, at, size);
    rt->SetPivot(Vector2(0.5f));
    // Written again once the pivot has moved from the anchor to the middle, so that `at` is where
    // the centre ends up.
    rt->SetAnchoredPosition(at);
    return rt;
}

RectTransform* Stretched(const std::string& name, Transform* parent, float inset) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(*go);
    rt->SetAnchors(Vector2(0.f), Vector2(1.f));
    // With the anchors on opposite corners the size is a difference from the parent's: an inset of
    // 20 gives -40, which is 20 off each side.
    rt->SetSizeDelta(Vector2(-2.f * inset));
    rt->SetAnchoredPosition(Vector2(0.f));
    return rt;
}

Image* Paint(RectTransform* rt, const Color& color, SpriteRef sprite, bool takesTaps) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = takesTaps;
    return image;
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, const Color& color,
            TextAnchor alignment, float outline) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = FontStyle::Bold;
    text->alignment = alignment;
    text->color = color;
    text->outlineWidth = outline;
    text->outlineColor = Color(0.05f, 0.07f, 0.16f, 0.9f);
    text->raycastTarget = false;
    return text;
}

SpriteRef RoundedRect(int w, int h, int radius, float sheen) {
    return MakeSprite("RoundedRect", TextureGenerator::RoundedRect(w, h, radius, sheen));
}

SpriteRef Disc() {
    return MakeSprite("Disc", TextureGenerator::Shape(SpriteShape::Circle, 128));
}

// The size is read at the time of the call, so `rt` must be laid out before it. A 300 x 90
// rectangle with radius 24 is drawn as 150 x 45 with radius 12, and neither side goes below 4
// pixels.
Image* RoundedFill(RectTransform* rt, const Color& color, float radius, float sheen, bool takesTaps) {
    // Drawn at half the reference size: sharp enough at a phone's scale, a quarter of the pixels.
    const Vector2 size = rt->size();
    const int w = std::max(4, static_cast<int>(std::lround(size.x * 0.5f)));
    const int h = std::max(4, static_cast<int>(std::lround(size.y * 0.5f)));
    return Paint(rt, color, RoundedRect(w, h, static_cast<int>(std::lround(radius * 0.5f)), sheen),
                 takesTaps);
}

void Bounce(GameObject& obj) {
    Transform& t = obj.transform();
    // A tap during a bounce would otherwise start from a half-grown scale, and the yoyo would
    // return to that scale instead of 1.
    Tween::Kill(&t);
    t.SetLocalScale(Vector3(1.f));
    Tween::Scale(t, 1.1f, 0.07f).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
}

Button* MakeButton(Image* face, std::function<void()> onTap) {
    GameObject& obj = face->gameObject();
    face->raycastTarget = true;
    auto* button = obj.AddComponent<Button>();
    button->targetGraphic = face;
    Ref<GameObject> ref(&obj);
    // The listener holds a Ref and tests it at each tap. The bounce runs before the action, which
    // may hide or remove the button.
    button->onClick.AddListener([ref, onTap = std::move(onTap)] {
        if (ref) Bounce(*ref);
        if (onTap) onTap();
    });
    return button;
}

RectTransform* Coin(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, float size) {
    RectTransform* coin = Centered(name, parent, anchor, at, Vector2(size));
    Paint(coin, GoldDeep, Disc());
    RectTransform* face =
        Centered("Face", &coin->transform(), Vector2(0.5f), Vector2(0.f), Vector2(size * 0.78f));
    Paint(face, Gold, Disc());
    RectTransform* shine = Centered("Shine", &coin->transform(), Vector2(0.5f),
                                    Vector2(-size * 0.12f, size * 0.12f), Vector2(size * 0.3f));
    Paint(shine, Color(1.f, 0.95f, 0.7f, 0.85f), Disc());
    return coin;
}

void PinTo::LateUpdate() {
    if (!target) return;
    target->LayoutChain();
    const Vector3 at = target->transform().position();
    const Vector3 own = transform().position();
    // Only x and y follow the target; the object keeps its own depth.
    transform().SetPosition({at.x, at.y, own.z});
}

void CoinCounter::Awake() {
    // All three figures start at the balance, so the counter does not count up from zero when it
    // appears.
    shown_ = to_ = from_ = GameData::ins->coins;
    Write();
}

void CoinCounter::Update() {
    const int32_t coins = GameData::ins->coins;
    if (coins != to_) {
        // The new count starts from the figure on show, so a balance that changes in mid-count
        // causes no jump.
        from_ = shown_;
        to_ = coins;
        elapsed_ = 0.f;
        counting_ = true;
        if (text) Bounce(text->gameObject());
    }
    if (!counting_) return;
    // Real time: it counts on while an ad has paused the game.
    elapsed_ += Time::unscaledDeltaTime();
    const float k = std::min(1.f, elapsed_ / CountTime);
    // Fast at first, then slowing: halfway through the time k is 0.5 and eased is 0.75, so a count
    // from 100 to 600 shows 475. At k = 1 it is exactly 1, which lands on the balance.
    const float eased = 1.f - (1.f - k) * (1.f - k);
    const int32_t next = from_ + static_cast<int32_t>(std::lround(static_cast<double>(to_ - from_) * eased));
    if (k >= 1.f) counting_ = false;
    if (next == shown_) return;
    shown_ = next;
    Write();
}

void CoinCounter::Write() {
    if (text) text->text = std::to_string(shown_);
}

}  // namespace kit
