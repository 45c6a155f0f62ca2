/*
 * Assembles the popup that offers three abilities before a level and wires it to an AbilityManager
 * it creates. Build works from the outside in: small helpers place, paint and label rectangles,
 * MakeCard fills one offer with its face, reel and buy controls, and the results are stored in the
 * fields of the manager and the buttons. Taps travel from a Control's callback to the
 * AbilityButton or AbilityManager it holds. The popup, the taken marks and the flying icons are
 * finished first and then hidden, because their small components start animating when switched on.
 * When countCloseLevels is 0, Build stops after the tap hint.
 */
#include "abilities/AbilityPopup.h"

#include <cmath>
#include <functional>
#include <string>

#include "abilities/AbilityArt.h"
#include "abilities/AbilityButton.h"
#include "abilities/AbilityManager.h"
#include "abilities/FlyIcoAbility.h"
#include "abilities/SlotMashine.h"
#include "core/GameData.h"
#include "core/SceneHelpers.h"
#include "enemies/GoldBox.h"
#include "enemies/InfoPlayerHPUI.h"
#include "level/Room.h"
#include "level/RoomControll.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UI.h"

namespace AbilityPopup {

namespace {

// ---------------------------------------------------------------- small behaviours

// Holds the joystick still while the popup is up: a tap on an offer must not steer the
// monster (or wake the room) under it.
class JoystickHold : public Component {
public:
    // May stay empty: Build's joystick argument defaults to null, so both handlers test it first.
    Ref<FloatingJoystick> joystick;
    void OnEnable() override {
        if (joystick) joystick->SetEnabled(false);
    }
    // The release hangs on the component being disabled, not on a particular button, so whichever
    // path hides the popup also gives the joystick back.
    void OnDisable() override {
        if (joystick) joystick->SetEnabled(true);
    }
};

// Grows in with a small overshoot each time it is shown; with a group, fades in too.
class PopIn : public Component {
public:
    float from = 0.7f;
    float duration = 0.28f;
    // Optional. Without a group only the scale moves; with one, its alpha also runs from 0 to 1.
    Ref<CanvasGroup> fade;
    void OnEnable() override {
        Transform& t = transform();
        // Ends a scale tween still running from an earlier showing or from a tap on the same
        // control, so two tweens do not fight over one scale.
        Tween::Kill(&t);
        t.SetLocalScale(Vector3(from));
        Tween::Scale(t, 1.f, duration).SetEase(Ease::OutBack);
        if (fade) {
            fade->SetAlpha(0.f);
            // The fade takes 70% of the growth time, 0.196 s of the default 0.28 s, so the content
            // is fully opaque before the overshoot settles.
            Tween::Fade(*fade, 1.f, duration * 0.7f);
        }
    }
};

// Starts a little large and shrinks toward `to` while it is shown: a flying icon getting
// smaller on its way to its place.
class ShrinkOnEnable : public Component {
public:
    float from = 1.15f;
    float to = 0.5f;
    float duration = 0.8f;
    void OnEnable() override {
        Transform& t = transform();
        Tween::Kill(&t);
        // The scale is put back on every showing, since the previous run left it at `to`. With
        // these defaults a 184-unit icon goes from about 212 units wide to 92.
        t.SetLocalScale(Vector3(from));
        // InQuad starts slowly: halfway through the time only a quarter of the change is done, so
        // the scale is still about 0.99 after 0.4 s.
        Tween::Scale(t, to, duration).SetEase(Ease::InQuad);
    }
};

// A gentle beat for hints.
class Pulse : public Component {
public:
    float amplitude = 0.08f;
    float perSecond = 1.4f;
    void Update() override {
        // 6.2831853 is a full turn in radians, so perSecond counts whole beats per second. The
        // default amplitude swings the scale between 0.92 and 1.08. The phase comes from the
        // shared clock, so pulses with the same rate beat together.
        const float k = 1.f + amplitude * std::sin(static_cast<float>(Time::time()) * perSecond * 6.2831853f);
        // Written every frame, so a scale tween on the same object would be overwritten; keep
        // Pulse and PopIn on separate objects.
        transform().SetLocalScale(Vector3(k, k, 1.f));
    }
};

// The coin balance, counting toward the controller's coins instead of jumping.
class CoinCounter : public Component {
public:
    Ref<Text> text;
    void OnEnable() override {
        // Starts at the true balance, so opening the popup does not replay a count from zero; only
        // changes made while it is shown are animated.
        shown_ = static_cast<float>(GameData::ins->coins);
        Show();
    }
    void Update() override {
        const float target = static_cast<float>(GameData::ins->coins);
        // The speed is three times the remaining gap per second, but at least 300 coins per
        // second. A gain of 500 starts at 1500 per second and slows until the gap is 100; from
        // there the floor finishes it in a third of a second instead of creeping toward the
        // target.
        const float rate = std::max(std::fabs(target - shown_) * 3.f, 300.f);
        shown_ = Mathf::MoveTowards(shown_, target, rate * Time::deltaTime());
        Show();
    }

private:
    void Show() {
        // The counter is added to its object before its text is assigned, so the text can still be
        // empty here.
        if (!text) return;
        const std::string words = std::to_string(static_cast<long>(std::lround(shown_)));
        // The text is assigned only when the rounded number differs, which leaves it untouched
        // once the count has arrived.
        if (text->text != words) text->text = words;
    }
    // Kept as a float because a single frame may move it by a fraction of a coin; only the
    // displayed words are rounded.
    float shown_ = 0.f;
};

// What an offer does, in a few words under its name.
std::string Describe(const Ability& a) {
    // Works in whole tenths to avoid long decimals and to drop a zero fraction: 2.5 gives 25
    // tenths and "Cooldown 2.5 s", while 3.0 gives 30 and "Cooldown 3 s".
    auto seconds = [](float s) {
        const int tenths = static_cast<int>(std::lround(s * 10.f));
        std::string n = std::to_string(tenths / 10);
        if (tenths % 10 != 0) n += "." + std::to_string(tenths % 10);
        return "Cooldown " + n + " s";
    };
    switch (a.special) {
        case Ability::Special::Damage:
            return "+" + std::to_string(a.upDamage) + " damage";
        case Ability::Special::Health:
            return "+" + std::to_string(a.upHealth) + " health";
        case Ability::Special::Speed:
            // upSpeed is a fraction: 0.15 shows as "+15% speed". Rounding, not truncating, keeps a
            // product just under 15 from reading 14.
            return "+" + std::to_string(static_cast<int>(std::lround(a.upSpeed * 100.f))) + "% speed";
        case Ability::Special::Shoot:
        case Ability::Special::Throw:
            return seconds(a.timer);
        case Ability::Special::GoldBox:
            return "Boxes pay " + std::to_string(GoldBox::GoldCoins);
        default:
            // Kinds without a case, None among them, give an empty caption.
            return {};
    }
}

// Keeps the line under an offer's name in step with the offer.
class OfferCaption : public Component {
public:
    Ref<AbilityButton> button;
    Ref<Text> text;
    void Update() override {
        // Compares the offer counter, not the ability, so a new offer refreshes the line even if
        // it has the same kind as the last one. Between offers this returns at once.
        if (!button || !text || button->offerCount() == seen_) return;
        seen_ = button->offerCount();
        text->text = Describe(button->_useAbility);
    }

private:
    // The offerCount last described. Since it starts at 0, a button whose count is 0 keeps the
    // empty caption it was built with.
    int32_t seen_ = 0;
};

// ---------------------------------------------------------------- layout helpers

constexpr Color kInk = Color::Hex(0x2B2F4A);
constexpr Color kCaptionShade = Color::Hex(0x14182E, 0.45f);

// Both anchors sit on one point of the parent, so `size` is the real size and `at` is an offset
// from that point, the parent's centre by default.
RectTransform* Placed(const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                      Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* obj = GameObject::Create(name, &parent);
    RectTransform* rt = RectTransform::Of(*obj);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// With anchors on opposite corners the size delta is added to the parent's size; zero makes the
// rectangle match the parent and follow it when it changes.
RectTransform* Stretched(const std::string& name, Transform& parent) {
    GameObject* obj = GameObject::Create(name, &parent);
    RectTransform* rt = RectTransform::Of(*obj);
    rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt->SetSizeDelta({0.f, 0.f});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

// Taps are refused by default, so icons and decorations laid over a control do not swallow the
// taps meant for its face. The sprite may be null, as it is for the plain dim and for icons that
// are filled in later.
Image* Paint(RectTransform* rt, SpriteRef sprite, Color color = Color::White(), bool takesTaps = false) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->raycastTarget = takesTaps;
    return image;
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, Color color, float outline = 0.f) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    // Captions lie on top of the controls they label, so they must let taps through.
    text->raycastTarget = false;
    if (outline > 0.f) {
        text->outlineWidth = outline;
        text->outlineColor = kCaptionShade;
    }
    return text;
}

AbilityArt::PanelLook Look(uint32_t top, uint32_t bottom, float radius, uint32_t lip, float lipHeight,
                           float gloss = 0.f) {
    AbilityArt::PanelLook look;
    look.top = Color::Hex(top);
    look.bottom = Color::Hex(bottom);
    look.radius = radius;
    look.lip = Color::Hex(lip);
    look.lipHeight = lipHeight;
    look.gloss = gloss;
    return look;
}

// The picture is drawn at the size of the rectangle it fills, so radius, border and lip are in
// layout units and the corners are not stretched.
SpriteRef Face(Vector2 size, const AbilityArt::PanelLook& look) {
    return AbilityArt::Panel(static_cast<int>(size.x), static_cast<int>(size.y), look);
}

// A pressable control: its face takes the taps, shrinks a little under the finger and
// springs back, then `action` runs.
GameObject* Control(const std::string& name, Transform& parent, Vector2 at, Vector2 size, SpriteRef face,
                    std::function<void()> action, Image** faceImage = nullptr) {
    // The returned object starts active; callers that offer it only at times hide it themselves.
    // faceImage hands out the picture for callers that need to change it later.
    RectTransform* rt = Placed(name, parent, at, size);
    Image* image = Paint(rt, std::move(face), Color::White(), true);
    auto* button = rt->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    Transform* t = &rt->transform();
    button->onClick.AddListener([t, action = std::move(action)] {
        Tween::Kill(t);
        t->SetLocalScale(Vector3(0.9f));
        Tween::Scale(*t, 1.f, 0.2f).SetEase(Ease::OutBack);
        action();
    });
    // Only the coin control asks for this, because its face has two versions, `money` and
    // `noMoney`.
    if (faceImage) *faceImage = image;
    return &rt->gameObject();
}

// ---------------------------------------------------------------- sizes and places

constexpr Vector2 kPanelSize{1000.f, 1240.f};
// Raised by 40, the panel spans y from -580 to 660 around the screen's centre, which leaves room
// for the continue control below it.
constexpr Vector2 kPanelAt{0.f, 40.f};
constexpr Vector2 kCardSize{300.f, 780.f};
constexpr float kCardY = 70.f;
// Cards are 300 wide, so this step leaves a gap of 20, and three of them span 940 of the panel's
// 1000.
constexpr float kCardStep = 320.f;
constexpr Vector2 kFaceAt{0.f, 180.f};
constexpr Vector2 kBackSize{240.f, 240.f};
constexpr Vector2 kIconSize{184.f, 184.f};
constexpr Vector2 kReelSize{256.f, 400.f};
// Ten more than a slot's own height, which is the gap between slots. The reel gets the same value,
// so its movement and the initial placing must agree on it.
constexpr float kSlotHeight = 128.f;
constexpr Vector2 kSlotSize{224.f, 118.f};
constexpr Vector2 kNameAt{0.f, -50.f};
constexpr Vector2 kInfoAt{0.f, -106.f};
// Shared by the three buy controls and the "TAKEN" ribbon, so only one of the controls should be
// active at a time.
constexpr Vector2 kBuyAt{0.f, -258.f};
constexpr Vector2 kBuySize{264.f, 124.f};
constexpr Vector2 kCoinOfferAt{0.f, -480.f};
constexpr Vector2 kCoinOfferSize{460.f, 140.f};
constexpr Vector2 kContinueAt{0.f, -700.f};
constexpr Vector2 kContinueSize{440.f, 110.f};
constexpr float kFlySpeed = 450.f;

float CardX(int j) {
    // Centres the row on the panel whatever the count: with three buttons, j = 0, 1, 2 gives -320,
    // 0 and 320.
    return (static_cast<float>(j) - static_cast<float>(ButtonCount - 1) * 0.5f) * kCardStep;
}

// ---------------------------------------------------------------- the parts

SlotMashine* MakeSlot(Transform& reel, int i) {
    // Slots 0, 1 and 2 start at y = 128, 0 and -128, so the middle one is centred in the reel's
    // window.
    RectTransform* rt = Placed("Slot " + std::to_string(i), reel,
                               {0.f, (1.f - static_cast<float>(i)) * kSlotHeight}, kSlotSize);
    rt->gameObject().AddComponent<CanvasGroup>();
    auto* slot = rt->gameObject().AddComponent<SlotMashine>();
    // Drawn in white and grey, so a colour set on the image tints it and the shading still shows.
    slot->backImage = Paint(Stretched("Back", rt->transform()),
                            Face(kSlotSize, Look(0xFFFFFF, 0xC8C8C8, 30.f, 0x8A8A8A, 8.f, 0.2f)));
    auto* icon = Paint(Placed("Icon", rt->transform(), {0.f, 16.f}, {76.f, 76.f}), nullptr);
    icon->preserveAspect = true;
    slot->icoAbility = icon;
    slot->textNameAbility =
        Write(Placed("Name", rt->transform(), {0.f, -36.f}, {220.f, 40.f}), "", 28, Color::White(), 3.f);
    return slot;
}

AbilityButton* MakeCard(Transform& panel, int j) {
    RectTransform* card = Placed("AbilityButton " + std::to_string(j), panel, {CardX(j), kCardY}, kCardSize);
    AbilityArt::PanelLook cardLook = Look(0xFFFFFF, 0xE2E7F5, 40.f, 0xA9B3D6, 14.f);
    Paint(card, Face(kCardSize, cardLook), Color::White(), true);
    auto* button = card->gameObject().AddComponent<AbilityButton>();
    auto* shake = card->gameObject().AddComponent<Animator>();
    shake->playStyle = Animator::PlayStyle::Shake;
    shake->shakeDistance = 18.f;
    shake->shakeFrequency = 14.f;
    button->animError = shake;
    // Takes a delay in seconds in spite of its name: 0.2, 0.45 and 0.7 for cards 0, 1 and 2. The
    // table has ButtonCount entries, so j must stay below that.
    button->speedAnimationSlotmachine = ReelDelays[j];
    Transform& ct = card->transform();

    // The face the reel lands on: a glow, the kind's colour and the icon.
    RectTransform* face = Placed("Face", ct, kFaceAt, kBackSize);
    Paint(Placed("Glow", face->transform(), {0.f, 0.f}, {340.f, 340.f}), AbilityArt::Glow(),
          Color(1.f, 0.96f, 0.8f, 0.9f));
    button->backImage = Paint(Stretched("Back", face->transform()),
                              Face(kBackSize, Look(0xFFFFFF, 0xC4C4C4, 44.f, 0x8A8A8A, 10.f, 0.22f)));
    auto* icon = Paint(Placed("Icon", face->transform(), {0.f, 6.f}, kIconSize), nullptr);
    icon->preserveAspect = true;
    button->icoAbility = icon;

    // The reel in its window over the face until it lands.
    RectTransform* reelRt = Placed("Reel", ct, kFaceAt, kReelSize);
    AbilityArt::PanelLook window = Look(0x2A335C, 0x161C36, 36.f, 0x0F1428, 0.f);
    window.border = Color::Hex(0x4A5A9A);
    window.borderWidth = 6.f;
    Paint(reelRt, Face(kReelSize, window));
    auto* reelGroup = reelRt->gameObject().AddComponent<CanvasGroup>();
    auto* reelAnimator = reelRt->gameObject().AddComponent<Animator>();
    reelAnimator->playPunch = 0.06f;
    reelAnimator->playDuration = 0.25f;
    auto* reel = reelRt->gameObject().AddComponent<SlotReel>();
    reel->animator = reelAnimator;
    reel->button = button;
    reel->group = reelGroup;
    reel->face = &face->gameObject();
    // Must be the same step MakeSlot used to place the slots.
    reel->slotHeight = kSlotHeight;
    for (int i = 0; i < 3; ++i) {
        SlotMashine* slot = MakeSlot(reelRt->transform(), i);
        // The button and the reel hold the same three slots in the same order; a change to one
        // list has to be made in the other.
        button->slotsMashine.emplace_back(slot);
        reel->slots.emplace_back(slot);
    }
    button->slotAnimators.emplace_back(reelAnimator);

    button->textNameAbility = Write(Placed("Name", ct, kNameAt, {290.f, 66.f}), "", 50, kInk);
    auto* caption = card->gameObject().AddComponent<OfferCaption>();
    caption->button = button;
    caption->text = Write(Placed("Info", ct, kInfoAt, {290.f, 46.f}), "", 32, Color::Hex(0x5D6485));

    // The buy controls; the offer shows one of them.
    Ref<AbilityButton> self(button);
    // Filled by Control through its last argument, so the button can reach the picture behind the
    // price.
    Image* coinFace = nullptr;
    button->money = Face(kBuySize, Look(0x72EE72, 0x25AE48, 40.f, 0x1B7A33, 12.f, 0.25f));
    button->noMoney = Face(kBuySize, Look(0xD3D7E0, 0x9BA2B1, 40.f, 0x6C7383, 12.f, 0.2f));
    GameObject* coin = Control(
        "ButtonCoin", ct, kBuyAt, kBuySize, button->money,
        [self] {
            if (self) self->PushButtonCoin();
        },
        &coinFace);
    button->imgButton = coinFace;
    Paint(Placed("Coin", coin->transform(), {-70.f, 6.f}, {70.f, 70.f}), AbilityArt::Coin());
    Text* price =
        Write(Placed("Price", coin->transform(), {30.f, 6.f}, {160.f, 90.f}), "0", 54, Color::White(), 3.f);
    button->textCoins = price;
    button->buttonCoin = coin;

    GameObject* video =
        Control("ButtonReward", ct, kBuyAt, kBuySize,
                Face(kBuySize, Look(0xFFC552, 0xFF8220, 40.f, 0xBE550F, 12.f, 0.25f)), [self] {
                    if (self) self->PushButtonRewards();
                });
    Paint(Placed("Video", video->transform(), {-70.f, 6.f}, {66.f, 66.f}), AbilityArt::Video());
    Write(Placed("Caption", video->transform(), {28.f, 6.f}, {150.f, 90.f}), "GET", 54, Color::White(), 3.f);
    button->buttonReward = video;

    GameObject* free = Control("ButtonFree", ct, kBuyAt, kBuySize,
                               Face(kBuySize, Look(0x62D2FF, 0x1E86FF, 40.f, 0x155DBF, 12.f, 0.25f)), [self] {
                                   if (self) self->PushButtonFree();
                               });
    Write(Placed("Caption", free->transform(), {0.f, 6.f}, {240.f, 90.f}), "FREE", 56, Color::White(), 3.f);
    button->buttonFree = free;
    // Hidden here so that no control shows before the button has an offer to sell.
    for (GameObject* control : {coin, video, free}) control->SetActive(false);

    // The taken mark over the whole card.
    RectTransform* taken = Stretched("Select", ct);
    // The veil's radius of 40 equals the card's, so the white wash does not spill past the rounded
    // corners.
    AbilityArt::PanelLook veil;
    veil.top = veil.bottom = Color(1.f, 1.f, 1.f, 0.5f);
    veil.radius = 40.f;
    Paint(taken, Face(kCardSize, veil));
    auto* veilFade = taken->gameObject().AddComponent<CanvasGroup>();
    // Offset up and to the right of the face's centre, so the badge sits near its corner and
    // leaves the icon visible.
    RectTransform* badge = Placed("Badge", taken->transform(), kFaceAt + Vector2(80.f, 90.f), {120.f, 120.f});
    auto* badgePop = badge->gameObject().AddComponent<PopIn>();
    badgePop->from = 0.2f;
    badgePop->duration = 0.35f;
    Paint(badge, MakeSprite("Circle", TextureGenerator::Shape(SpriteShape::Circle, 128)),
          Color::Hex(0x22C55E));
    Paint(Placed("Check", badge->transform(), {0.f, 0.f}, {86.f, 86.f}), AbilityArt::Check());
    RectTransform* ribbon = Placed("Taken", taken->transform(), kBuyAt, kBuySize);
    Paint(ribbon, Face(kBuySize, Look(0x4BE08A, 0x1FAF5A, 40.f, 0x15803D, 12.f, 0.2f)));
    Write(Placed("Caption", ribbon->transform(), {0.f, 6.f}, {240.f, 90.f}), "TAKEN", 50, Color::White(),
          3.f);
    ribbon->gameObject().AddComponent<PopIn>()->from = 0.6f;
    auto* veilIn = taken->gameObject().AddComponent<PopIn>();
    // Starting at full size makes the growth a standstill, so the veil only fades, taking the
    // badge and ribbon with it, while those two pop in by their own components.
    veilIn->from = 1.f;
    veilIn->fade = veilFade;
    // Hidden last, once the PopIn settings are in place; switching the mark on then plays all
    // three animations with them.
    taken->gameObject().SetActive(false);
    button->select = &taken->gameObject();
    return button;
}

// The hint has nothing to say once the level is over: a win or a loss that came before any
// tap (the room emptied by a blast, say) must not leave it over the end panels.
class HideWhenLevelEnds : public Component {
public:
    void Update() override {
        // Without a room the hint is left alone. Hiding the object also stops this Update, so
        // nothing here brings the hint back.
        const RoomControll* room = Room();
        if (room && room->isGameOver) gameObject().SetActive(false);
    }
};

GameObject* MakeHelp(Transform& screen) {
    RectTransform* help = Stretched("TapToStart", screen);
    help->gameObject().AddComponent<Close>();
    help->gameObject().AddComponent<HideWhenLevelEnds>();
    RectTransform* hint = Placed("Hint", help->transform(), {0.f, -330.f}, {900.f, 110.f});
    Text* words = Write(hint, "TAP TO START", 76, Color::White(), 5.f);
    // Set after Write, which has already applied the lighter shared shade of 0.45.
    words->outlineColor = Color::Hex(0x14182E, 0.8f);
    hint->gameObject().AddComponent<Pulse>();
    RectTransform* hand = Placed("Hand", help->transform(), {150.f, -470.f}, {150.f, 150.f});
    Paint(hand, AbilityArt::Hand());
    auto* beat = hand->gameObject().AddComponent<Pulse>();
    beat->amplitude = 0.12f;
    return &help->gameObject();
}

}  // namespace

// The position in this list is the index the manager's int32_t lookups take: Damage is 0 and
// GoldBox is 5. None has no entry. Each icon is drawn here, so Build has none to fill in for this
// catalogue.
std::vector<IcoAbility> DefaultCatalogue() {
    std::vector<IcoAbility> out;
    for (Ability::Special kind :
         {Ability::Special::Damage, Ability::Special::Health, Ability::Special::Speed,
          Ability::Special::Shoot, Ability::Special::Throw, Ability::Special::GoldBox})
        out.push_back(IcoAbility{AbilityKindName(kind), kind, AbilityArt::Icon(kind)});
    return out;
}

AbilityManager* Build(Transform& screen, const AbilityPopupDef& def, FloatingJoystick* joystick,
                      InfoPlayerHPUI* healthBar) {
    // Created outside the screen's hierarchy, so hiding the popup or its layer does not switch the
    // manager off.
    GameObject* managerObject = GameObject::Create("AbilityManager");
    auto* manager = managerObject->AddComponent<AbilityManager>();
    manager->abilitiesRound = def.abilitiesRound;
    manager->abilitiesSpecial = def.abilitiesSpecial;
    manager->icoAbilities = def.catalogue;
    manager->infoPlayerHPUI = healthBar;
    Ref<AbilityManager> owner(manager);

    // A canvas of its own above the level's interface: what the room adds to the screen
    // while the popup is up (edge arrows, bars) stays under it.
    RectTransform* layer = Stretched("AbilityDraw", screen);
    auto* layerCanvas = layer->gameObject().AddComponent<Canvas>();
    // The sorting order counts only with this set; otherwise the nested canvas would sort with its
    // parent.
    layerCanvas->overrideSorting = true;
    layerCanvas->sortingOrder = SortingOrder;
    Transform& root = layer->transform();

    // Under the popup, so a popup shown over it hides it.
    GameObject* help = MakeHelp(root);
    help->SetActive(GameData::ins->countCloseLevels == 0);
    manager->helpUI = help;
    // The first level has no draw: none of the popup's pictures is painted for it, which
    // keeps the first start quick.
    if (GameData::ins->countCloseLevels == 0) return manager;
    // Fills the manager's own copy by reference; `def` stays unchanged, and icons that came with
    // the data are kept.
    for (IcoAbility& entry : manager->icoAbilities)
        if (!entry.ico) entry.ico = AbilityArt::Icon(entry.special);

    // The popup: a dim that takes every tap, the panel, the offers.
    RectTransform* popup = Stretched("AbilityPopup", root);
    Paint(popup, nullptr, Color::Hex(0x070A1A, 0.8f), true);
    auto* popupGroup = popup->gameObject().AddComponent<CanvasGroup>();
    popup->gameObject().AddComponent<JoystickHold>()->joystick = joystick;
    Transform& pt = popup->transform();

    RectTransform* panel = Placed("Panel", pt, kPanelAt, kPanelSize);
    AbilityArt::PanelLook panelLook = Look(0x34487F, 0x202B55, 60.f, 0x121A36, 16.f);
    panelLook.border = Color::Hex(0x7393F5);
    panelLook.borderWidth = 8.f;
    Paint(panel, Face(kPanelSize, panelLook), Color::White(), true);
    auto* appear = panel->gameObject().AddComponent<PopIn>();
    appear->from = 0.85f;
    // The group belongs to the whole popup, so the dim, balance and continue control fade in with
    // the panel, while only the panel itself grows.
    appear->fade = popupGroup;
    Transform& panelT = panel->transform();

    // The centre is 10 below the panel's top edge (620 - 10 = 610), so the 130-high title sticks
    // out 55 above it.
    RectTransform* title = Placed("Title", panelT, {0.f, kPanelSize.y * 0.5f - 10.f}, {720.f, 130.f});
    Paint(title, Face({720.f, 130.f}, Look(0xFFB648, 0xFF7A1F, 46.f, 0xC4530F, 12.f, 0.25f)));
    Write(Placed("Caption", title->transform(), {0.f, 6.f}, {700.f, 110.f}), "CHOOSE ABILITIES", 62,
          Color::White(), 4.f);

    // The order matters: entry j is the card at CardX(j), and the flying icons below are matched
    // to it by the same index.
    for (int j = 0; j < ButtonCount; ++j) manager->abilityButtons.emplace_back(MakeCard(panelT, j));

    // The coin offer, and the continue control below the panel.
    GameObject* coinOffer =
        Control("FreeCoins", panelT, kCoinOfferAt, kCoinOfferSize,
                Face(kCoinOfferSize, Look(0xC27DFF, 0x7A38EC, 50.f, 0x5220AE, 12.f, 0.25f)), [owner] {
                    if (owner) owner->RewardCoins();
                });
    Paint(Placed("Coin", coinOffer->transform(), {-150.f, 6.f}, {84.f, 84.f}), AbilityArt::Coin());
    Write(Placed("Caption", coinOffer->transform(), {0.f, 6.f}, {220.f, 100.f}),
          "+" + std::to_string(AbilityManager::CoinOfferCoins), 64, Color::White(), 4.f);
    Paint(Placed("Video", coinOffer->transform(), {150.f, 6.f}, {76.f, 76.f}), AbilityArt::Video());
    coinOffer->AddComponent<PopIn>();
    coinOffer->SetActive(false);

    AbilityArt::PanelLook ghost;
    ghost.top = ghost.bottom = Color(1.f, 1.f, 1.f, 0.14f);
    ghost.border = Color(1.f, 1.f, 1.f, 0.45f);
    ghost.borderWidth = 4.f;
    ghost.radius = 55.f;
    // A child of the popup and not of the panel, so it keeps its own size while the panel grows.
    GameObject* next =
        Control("Continue", pt, kContinueAt, kContinueSize, Face(kContinueSize, ghost), [owner] {
            // The callback holds a Ref and tests it at each tap instead of relying on the manager
            // still being there.
            if (!owner) return;
            owner->Continue();
            owner->ContinueGame();
        });
    Write(Placed("Caption", next->transform(), {0.f, 0.f}, {420.f, 100.f}), "CONTINUE", 52, Color::White(),
          3.f);
    next->AddComponent<PopIn>()->from = 0.9f;
    next->SetActive(false);
    manager->buttonContinue = next;
    // Only card 0 is given the coin offer and the continue control; on the other cards these two
    // fields stay as they were.
    AbilityButton* first = manager->abilityButtons.front().get();
    first->freeCoins = coinOffer;
    first->continueButton = next;

    // The balance, so the prices can be weighed.
    RectTransform* balance = Placed("Coins", pt, {-190.f, -80.f}, {320.f, 100.f}, {1.f, 1.f});
    AbilityArt::PanelLook pill;
    pill.top = pill.bottom = Color(0.f, 0.f, 0.f, 0.45f);
    pill.radius = 50.f;
    Paint(balance, Face({320.f, 100.f}, pill));
    Paint(Placed("Coin", balance->transform(), {-110.f, 0.f}, {76.f, 76.f}), AbilityArt::Coin());
    auto* counter = balance->gameObject().AddComponent<CoinCounter>();
    counter->text = Write(Placed("Count", balance->transform(), {36.f, 0.f}, {210.f, 90.f}), "0", 52,
                          Color::White(), 3.f);
    // Hidden only when complete, so the next showing plays the panel's entrance and holds the
    // joystick with every reference set.
    popup->gameObject().SetActive(false);
    manager->abilityUI = &popup->gameObject();

    // Where the icons of the taken abilities fly once play continues.
    RectTransform* buttonPlace =
        Placed("AbilityButtonPlace", root, {-170.f, 330.f}, {10.f, 10.f}, {1.f, 0.f});
    // Without a health bar a small empty rectangle at the screen's centre takes its place, so
    // monsterPosition has a target either way.
    GameObject* monsterPlace = healthBar
                                   ? &healthBar->gameObject()
                                   : &Placed("MonsterPlace", root, {0.f, 0.f}, {10.f, 10.f})->gameObject();
    for (int j = 0; j < ButtonCount; ++j) {
        // The icons belong to the layer, not the popup, so they can still be seen after it is
        // hidden. The start point therefore adds up the offsets of panel, card and face: for j = 0
        // it is (-320, 40 + 70 + 180), or (-320, 290). This holds as long as all three stay
        // anchored to their parents' centres.
        RectTransform* rt = Placed("FlyIco " + std::to_string(j), root,
                                   kPanelAt + Vector2(CardX(j), kCardY) + kFaceAt, kIconSize);
        auto* fly = rt->gameObject().AddComponent<FlyIcoAbility>();
        rt->gameObject().AddComponent<ShrinkOnEnable>();
        Image* image = Paint(rt, nullptr);
        image->preserveAspect = true;
        fly->imgIco = image;
        fly->buttonPosition = &buttonPlace->gameObject();
        fly->monsterPosition = monsterPlace;
        fly->speed = kFlySpeed;
        // Stays hidden until its flight; switching it on is also what starts the shrinking.
        rt->gameObject().SetActive(false);
        manager->abilityButtons[static_cast<size_t>(j)]->flyIcoAbility = fly;
    }
    return manager;
}

}  // namespace AbilityPopup
