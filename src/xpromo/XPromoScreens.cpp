/*
 * Builds the cross-promotion cards as UI objects in code and connects them to the client that
 * fills them. The two slot builders choose a rectangle, a layout and a card count and pass them to
 * Build, which stretches an area over the slot, makes the cards through BuildView and adds the
 * XPromoClient after them. Its service address comes from a settings file parsed at the first
 * request and kept from then on. Taps travel from a card's button through a listener to its
 * XPromoADObject, which opens the game's link. The small helpers at the top create, place and
 * paint the elements.
 */
#include "xpromo/XPromoScreens.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Tween.h"
#include "platform/core/Resources.h"
#include "platform/json/Json.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UI.h"
#include "platform/video/VideoPlayer.h"
#include "platform/web/Web.h"
#include "xpromo/CacheManager.h"
#include "xpromo/XPromoADObject.h"
#include "xpromo/XPromoClient.h"

namespace XPromoScreens {
namespace {

constexpr Color kCard = Color::Hex(0x1B2447);
constexpr Color kTag = Color::Hex(0x22C55E);
constexpr Color kTagShade = Color::Hex(0x15803D);
constexpr Color kInk = Color::Hex(0x0B1026, 0.6f);
constexpr float kInset = 12.f;
constexpr Vector2 kStripTag{200.f, 70.f};
// The strip fits between the win panel's card and a banner under it.
constexpr Vector2 kStripSize{880.f, 150.f};

// A white rectangle with round corners, smoothed over one pixel; one picture per size.
SpriteRef Rounded(int w, int h, int radius) {
    return MakeSprite("XPromo rounded", TextureGenerator::RoundedRect(w, h, radius));
}

RectTransform* Element(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 at, Vector2 size) {
    RectTransform* rt = RectTransform::Of(*GameObject::Create(name, &parent));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// The anchors sit on the parent's corners, so the size delta is the difference from the parent's
// size: an inset of 10 gives -20 on both axes and leaves 10 free on each side.
RectTransform* Fill(const std::string& name, Transform& parent, float inset) {
    return Element(name, parent, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                   {-2.f * inset, -2.f * inset});
}

// Taps are off unless asked for, so painted decoration does not catch a tap meant for the button
// around it.
Image* Paint(RectTransform* rt, Color color, SpriteRef sprite, bool takesTaps = false) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = takesTaps;
    return image;
}

Text* Write(RectTransform* rt, const std::string& words, int size, TextAnchor alignment) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = size;
    text->fontStyle = FontStyle::Bold;
    text->alignment = alignment;
    text->color = Color::White();
    text->raycastTarget = false;
    text->outlineWidth = 2.f;
    text->outlineColor = kInk;
    return text;
}

// The running tween is killed and the scale put back to 1 first. Without that, a second tap during
// the bounce would start from a card already enlarged, and the yoyo would return it to that size
// instead of 1.
void Bounce(GameObject& obj) {
    Transform& t = obj.transform();
    Tween::Kill(&t);
    t.SetLocalScale(Vector3(1.f));
    Tween::Scale(t, 1.06f, 0.07f).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
}

// The green PLAY tag with a darker lip under it.
void Tag(Transform& parent, Vector2 anchor, Vector2 at, Vector2 size) {
    // The lip is made before the face and sits 5 units lower, so the face covers it except for a
    // thin edge at the bottom.
    RectTransform* lip =
        Element("TagLip", parent, anchor, anchor, {0.5f, 0.5f}, at + Vector2(0.f, -5.f), size);
    // A radius of half the height makes the ends full half circles: the 200 by 70 strip tag gets a
    // radius of 35.
    Paint(lip, kTagShade,
          Rounded(static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(size.y / 2)));
    RectTransform* face = Element("Tag", parent, anchor, anchor, {0.5f, 0.5f}, at, size);
    Paint(face, kTag,
          Rounded(static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(size.y / 2)));
    Write(Fill("Caption", face->transform(), 0.f), "PLAY", static_cast<int>(size.y * 0.56f),
          TextAnchor::MiddleCenter);
}

}  // namespace

bool ReadSettings(const std::string& path, Settings& out, std::string& error) {
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error, JsonLimits{64u << 10, 8})) return false;
    // Values are read into a local and copied to `out` in the last step, so a refusal at any check
    // leaves the caller's settings untouched.
    Settings read;
    JsonReader r(doc.Root(), "", error);
    if (!doc.Root().IsObject()) {
        error = path + ": an object is expected";
        return false;
    }
    r.Text("serviceAddress", read.serviceAddress, false);
    if (!r.ok()) {
        error = path + ": " + error;
        return false;
    }
    std::string why;
    // An empty address is accepted without the check because it means no service. Otherwise a
    // slash is added for the check alone, as the setting holds scheme and host without a path; the
    // stored value stays as written.
    if (!read.serviceAddress.empty() && !WebClient::IsFetchable(read.serviceAddress + "/", why)) {
        error = path + ": serviceAddress \"" + read.serviceAddress + "\": " + why;
        return false;
    }
    out = read;
    return true;
}

const Settings& ShippedSettings() {
    // The lambda runs at the first call and its result lasts for the run. After a refusal `s` is
    // still as constructed, so callers get an empty address rather than a half-read one.
    static const Settings settings = [] {
        Settings s;
        std::string error;
        if (!ReadSettings(Resources::Path("ScriptableObjects/XPromoSettings.json"), s, error))
            Debug::LogError("XPromo settings refused, no cross-promotion service: " + error);
        return s;
    }();
    return settings;
}

XPromoADObject* BuildView(Transform& parent, const std::string& name, Layout layout, Vector2 anchor,
                          Vector2 at, Vector2 size) {
    // The anchor also serves as the pivot. With x at 0 the card's left edge lies on the parent's
    // left edge, and with x at 1 the right edges meet, so outer cards stay inside the area.
    RectTransform* card = Element(name, parent, anchor, anchor, anchor, at, size);
    GameObject& obj = card->gameObject();

    // The card, see-through until a video plays.
    const int radius = 28;
    Image* background = Paint(Fill("Background", card->transform(), 0.f), kCard,
                              Rounded(static_cast<int>(size.x), static_cast<int>(size.y), radius));

    const bool strip = layout == Layout::Strip;
    // The video is square, sized by the card's tighter direction: a strip 150 high gives 126, an
    // upright card 250 wide gives 226.
    const float side = strip ? size.y - 2.f * kInset : size.x - 2.f * kInset;
    RectTransform* video = strip ? Element("Video", card->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f},
                                           {kInset, 0.f}, {side, side})
                                 : Element("Video", card->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f},
                                           {0.f, -kInset}, {side, side});
    auto* raw = video->gameObject().AddComponent<RawImage>();
    raw->raycastTarget = false;
    auto* player = video->gameObject().AddComponent<VideoPlayer>();

    // In the 880 wide strip the name starts at 126 + 24 = 150 and is 880 - 374 = 506 wide. It ends
    // at 656, which leaves a 12 unit gap before the tag at 668.
    RectTransform* label =
        strip ? Element("Name", card->transform(), {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.5f},
                        {side + 2.f * kInset, 0.f}, {-(side + 3.f * kInset + kStripTag.x + kInset), 70.f})
              : Element("Name", card->transform(), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f},
                        {0.f, -(side + kInset + 6.f)}, {-2.f * kInset, 48.f});
    Text* nameText =
        Write(label, "", strip ? 44 : 32, strip ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    // Plain white on the dark card: an outline would take the width a long name needs.
    nameText->outlineWidth = 0.f;

    // The tap target covers the card; its tag says what a tap does.
    RectTransform* hit = Fill("AdButton", card->transform(), 0.f);
    // This clear image exists to receive taps. The other images and texts of the card have their
    // raycast target off, so a tap on the name or the tag lands here as well.
    Image* hitImage = Paint(hit, Color::Clear(), nullptr, true);
    auto* button = hit->gameObject().AddComponent<Button>();
    button->targetGraphic = hitImage;
    if (strip)
        Tag(hit->transform(), {1.f, 0.5f}, {-(kInset + kStripTag.x / 2.f), 0.f}, kStripTag);
    else
        Tag(hit->transform(), {0.5f, 0.f}, {0.f, kInset + 30.f}, {150.f, 52.f});

    auto* view = obj.AddComponent<XPromoADObject>();
    view->rawImage = raw;
    view->videoPlayer = player;
    view->adButton = &hit->gameObject();
    view->adBackground = background;
    view->gameNameText = nameText;
    // The listener holds a Ref and tests it before use, so a tap that comes after the view is gone
    // does nothing.
    button->onClick.AddListener([v = Ref<XPromoADObject>(view)] {
        if (!v) return;
        Bounce(v->gameObject());
        v->OpenGameLink();
    });
    return view;
}

Built Build(Transform& parent, Layout layout, int count, Vector2 cardSize) {
    Built built;
    RectTransform* area = Fill("XPromo", parent, 0.f);
    // Both sides must be positive for the given size to count; a size of 300 by 0 falls back to
    // the layout's default.
    const Vector2 size = cardSize.x > 0.f && cardSize.y > 0.f ? cardSize
                         : layout == Layout::Strip            ? kStripSize
                                                              : Vector2(250.f, 350.f);
    for (int i = 0; i < count; ++i) {
        // Spread over the width: alone in the middle, two at the edges.
        const float x = count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
        built.views.push_back(BuildView(area->transform(), "XPromoAD" + std::to_string(i + 1), layout,
                                        {x, 0.5f}, {0.f, 0.f}, size));
    }
    // Last: the manager starts its flow once its views are there.
    built.manager = area->gameObject().AddComponent<XPromoClient>();
    built.manager->serviceAddress = ShippedSettings().serviceAddress;
    built.manager->cacheManager = CacheManager::self;
    return built;
}

Built BuildLobbySlot(Transform& parent) {
    if (Transform* slot = parent.Find("XPromoSlot")) {
        // A slot without a RectTransform has no size to offer; the zero passed on makes Build use
        // its default card.
        const RectTransform* rt = slot->gameObject().GetComponent<RectTransform>();
        return Build(*slot, Layout::Cards, 1, rt ? rt->sizeDelta() : Vector2(0.f));
    }
    // Stretched across the parent's top, the slot leaves 30 units free at either side, and its
    // height of 360 holds the default cards of 350.
    RectTransform* rt =
        Element("XPromoSlot", parent, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -310.f}, {-60.f, 360.f});
    return Build(rt->transform(), Layout::Cards, 2);
}

Built BuildDebriefSlot(GameObject& winPanel) {
    // The slot has the strip's own size, so the single default card made in it fills it exactly.
    RectTransform* rt = Element("XPromoSlot", winPanel.transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f},
                                {0.f, 12.f}, kStripSize);
    return Build(rt->transform(), Layout::Strip, 1);
}

}  // namespace XPromoScreens
