/*
 * Builds two promotional interfaces entirely in code, a full-screen ad with a countdown and a
 * banner strip, and keeps them up to date. The helpers at the top make a rectangle (Placed,
 * Spanning, Stretched) and put a graphic on it (Paint, Write, Rounded, Disc); the two Create
 * methods assemble these into trees that start inactive. From then on the ad is driven through
 * Open, SetSecondsLeft and FitScreen, and the banner through Place, SetBackground, SetFilled and
 * SetShown, which adjust the parts Create made. Taps leave as events; the views do not close or
 * change themselves in answer.
 */
#include "platform/sdk/HouseAdView.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UI.h"

namespace {

// The interface is laid out for a portrait phone of this size, as the game's own is.
constexpr Vector2 kReference{1080.f, 1920.f};
// Side of the generated shape textures in pixels. QuarterSprite cuts its rectangle in these same
// pixels, so both must come from this one constant.
constexpr int kCircleTexture = 128;
// The shape generator's circle spans 0.9 of its square.
constexpr float kDiscShare = 0.9f;

constexpr Color kBackdrop = Color::Hex(0x0b0918, 0.93f);
constexpr Color kCard = Color::Hex(0xffffff);
constexpr Color kHeroSky = Color::Hex(0x4a7dff);
constexpr Color kInk = Color::Hex(0x1d1b3a);
constexpr Color kGreyInk = Color::Hex(0x5b5f7a);
constexpr Color kGold = Color::Hex(0xffb800);
constexpr Color kAction = Color::Hex(0x22c55e);
constexpr Color kActionShade = Color::Hex(0x15803d);
constexpr Color kControl = Color::Hex(0x2a2838);
constexpr Color kMonster = Color::Hex(0x4cd964);
constexpr Color kMonsterShade = Color::Hex(0x2f9e48);

SpriteRef CircleSprite() {
    return MakeSprite("Circle", TextureGenerator::Shape(SpriteShape::Circle, kCircleTexture));
}

// A quarter of the circle shape: `right` and `top` pick which.
SpriteRef QuarterSprite(bool right, bool top) {
    // With a 128 texture the centre is 64 and the disc's radius 57.6, so a left or bottom quarter
    // starts at 6.4 and a right or top one at 64. Cutting off the empty margin lets the curve meet
    // the straight pieces of a RoundedFill without a gap.
    const float c = kCircleTexture * 0.5f, radius = c * kDiscShare;
    return MakeSprite("Corner", TextureGenerator::Shape(SpriteShape::Circle, kCircleTexture),
                      Rect(right ? c : c - radius, top ? c : c - radius, radius, radius));
}

RectTransform* Element(const char* name, Transform& parent) {
    GameObject* obj = GameObject::Create(name, &parent);
    return RectTransform::Of(*obj);
}

// Pinned at `anchor` of the parent, centred there plus `at`, of a fixed size.
RectTransform* Placed(const char* name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size,
                      Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = Element(name, parent);
    // Both anchors are the same point, so the size delta below is the element's own size and does
    // not change with the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// Covering the part of the parent between two fractions of it, so it scales with the parent.
RectTransform* Spanning(const char* name, Transform& parent, Vector2 min, Vector2 max) {
    RectTransform* rt = Element(name, parent);
    rt->SetAnchors(min, max);
    // With a zero size delta the rectangle is exactly the span between the anchors; any other
    // value would be added to it.
    rt->SetSizeDelta({0.f, 0.f});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

RectTransform* Stretched(const char* name, Transform& parent) {
    return Spanning(name, parent, {0.f, 0.f}, {1.f, 1.f});
}

// Taps are off unless asked for, so decoration laid over a control does not catch the taps meant
// for it.
Image* Paint(RectTransform* rt, Color color, SpriteRef sprite = nullptr, bool takesTaps = false) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = takesTaps;
    return image;
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, Color color, bool bold = true) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    // Labels lie on top of their buttons; if they took taps, they would stand between the finger
    // and the button's own graphic.
    text->raycastTarget = false;
    return text;
}

// A disc of the circle shape seen `diameter` across (a share of the parent) at `centre`.
Image* Disc(const char* name, Transform& parent, Vector2 centre, float diameter, Color color) {
    // The sprite's square is made larger than the disc to make up for its empty margin. A diameter
    // of 0.8 gives a half side of about 0.444, so the square spans 0.889 of the parent and the
    // visible disc 0.8 of it.
    const float half = diameter / kDiscShare * 0.5f;
    return Paint(Spanning(name, parent, centre - Vector2(half), centre + Vector2(half)), color,
                 CircleSprite());
}

RoundedFill* Rounded(RectTransform* rt, Color color, float radius, bool takesTaps = false) {
    auto* fill = rt->gameObject().AddComponent<RoundedFill>();
    // Build creates the pieces that SetRadius works on, so it runs right here, before a caller can
    // get hold of the component.
    fill->Build(color, radius, takesTaps);
    return fill;
}

// The game's monster as its icon: horns, a round green body with a pale belly, big eyes
// and a toothy grin, drawn from the shape sprites inside a square of any size.
void DrawMonster(Transform& square) {
    const Color horn = Color::Hex(0xffe7b0);
    // Takes a centre in fractions of the square. The two calls mirror each other about x = 0.5
    // (0.29 and 0.71) with opposite tilts.
    const auto hornAt = [&](Vector2 centre, float tilt) {
        RectTransform* rt =
            Spanning("Horn", square, centre - Vector2(0.09f, 0.13f), centre + Vector2(0.09f, 0.13f));
        rt->transform().SetLocalEulerAngles({0.f, 0.f, tilt});
        Paint(rt, horn, MakeSprite("Arrow", TextureGenerator::Shape(SpriteShape::Arrow, kCircleTexture)));
    };
    hornAt({0.29f, 0.85f}, 26.f);
    hornAt({0.71f, 0.85f}, -26.f);
    // The order of calls is the stacking order: arms and feet come before the body, which covers
    // their inner parts, and belly and face come after it. Moving the body down would hide the
    // face.
    Disc("Arm", square, {0.11f, 0.40f}, 0.2f, kMonsterShade);
    Disc("Arm", square, {0.89f, 0.40f}, 0.2f, kMonsterShade);
    Disc("Foot", square, {0.35f, 0.11f}, 0.2f, kMonsterShade);
    Disc("Foot", square, {0.65f, 0.11f}, 0.2f, kMonsterShade);
    Disc("Body", square, {0.5f, 0.48f}, 0.8f, kMonster);
    Disc("Belly", square, {0.5f, 0.3f}, 0.4f, Color::Hex(0xb7f5c4));
    Disc("Cheek", square, {0.24f, 0.46f}, 0.09f, Color::Hex(0xff8fa3, 0.8f));
    Disc("Cheek", square, {0.76f, 0.46f}, 0.09f, Color::Hex(0xff8fa3, 0.8f));
    for (float side : {-1.f, 1.f}) {
        // The eyes sit at x = 0.355 and 0.645. Multiplying by -side moves each pupil 0.02 towards
        // the middle, to 0.375 and 0.625.
        const Vector2 eye(0.5f + side * 0.145f, 0.61f);
        Disc("Eye", square, eye, 0.25f, Color::White());
        Disc("Pupil", square, eye + Vector2(-side * 0.02f, -0.025f), 0.12f, kInk);
        // The added 0.025 is not multiplied by side, so the glint lies to the right of the pupil's
        // centre in both eyes, as if lit from one direction.
        Disc("Glint", square, eye + Vector2(-side * 0.02f + 0.025f, 0.01f), 0.04f, Color::White());
    }
    Paint(Spanning("Mouth", square, {0.36f, 0.34f}, {0.64f, 0.45f}), Color::Hex(0x4a1530),
          MakeSprite("Box", TextureGenerator::Shape(SpriteShape::RoundedBox, kCircleTexture)));
    // The teeth stay inside the mouth's span (0.34 to 0.45 in height) and are drawn after it; if
    // the mouth moves, they have to move with it.
    Paint(Spanning("Tooth", square, {0.41f, 0.395f}, {0.47f, 0.445f}), Color::White());
    Paint(Spanning("Tooth", square, {0.53f, 0.395f}, {0.59f, 0.445f}), Color::White());
}

void DrawCoin(Transform& parent, Vector2 at, float size) {
    RectTransform* coin = Placed("Coin", parent, {0.5f, 0.5f}, at, {size, size});
    // The rim's diameter is the full box, so its sprite square reaches past the box by about 0.056
    // on each side while the visible disc just touches the edges. The smaller face leaves a ring
    // of the rim showing.
    Disc("Rim", coin->transform(), {0.5f, 0.5f}, 1.f, Color::Hex(0xe09b00));
    Disc("Face", coin->transform(), {0.5f, 0.5f}, 0.78f, kGold);
    Disc("Shine", coin->transform(), {0.38f, 0.62f}, 0.2f, Color::Hex(0xfff1b8));
}

void DrawHeart(Transform& parent, Vector2 at, float size, Color color) {
    Paint(Placed("Heart", parent, {0.5f, 0.5f}, at, {size, size}), color,
          MakeSprite("Heart", TextureGenerator::Shape(SpriteShape::Heart, kCircleTexture)));
}

// Made under a BuildScope and moved to the run-long scene, so the whole tree wakes at once
// and outlives the scene that was active when the first ad came.
GameObject* RunLongRoot(const char* name) {
    GameObject* root = GameObject::Create(name);
    DontDestroyOnLoad(root);
    return root;
}

}  // namespace

// ---------------------------------------------------------------- round corners

void RoundedFill::Build(Color color, float radius, bool takesTaps) {
    Transform& t = transform();
    // The three straight pieces all cover the whole rectangle at first; SetRadius at the end of
    // Build pulls them apart.
    middle_ = Paint(Stretched("Middle", t), color, nullptr, takesTaps);
    left_ = Paint(Stretched("Left", t), color, nullptr, takesTaps);
    right_ = Paint(Stretched("Right", t), color, nullptr, takesTaps);
    const Vector2 corners[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        // Anchor and pivot are the same corner, so each quarter grows inwards from it and a new
        // radius needs nothing but a new size.
        RectTransform* rt = Placed("Corner", t, corners[i], {0.f, 0.f}, {radius, radius}, corners[i]);
        corners_[i] = Paint(rt, color, QuarterSprite(corners[i].x > 0.5f, corners[i].y > 0.5f), takesTaps);
    }
    SetRadius(radius);
}

// Needs Build to have run, as it moves the pieces made there. The radius should be at most half
// the shorter side: at exactly half, the side strips shrink to nothing and the shape is a pill, as
// with the 170 high action button and its radius of 85; beyond that their height would turn
// negative.
void RoundedFill::SetRadius(float r) {
    auto offsets = [](Image* part, Vector2 anchorMin, Vector2 anchorMax, Vector2 min, Vector2 max) {
        RectTransform& rt = part->rectTransform();
        // The anchors are set before the offsets, since the offsets are measured from them.
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetOffsetMin(min);
        rt.SetOffsetMax(max);
    };
    // For the 920 by 1400 panel with radius 60, the middle is 800 wide at full height, and each
    // side strip is 60 wide and 1280 high, leaving 60 by 60 at each corner for the quarters.
    offsets(middle_, {0.f, 0.f}, {1.f, 1.f}, {r, 0.f}, {-r, 0.f});
    offsets(left_, {0.f, 0.f}, {0.f, 1.f}, {0.f, r}, {r, -r});
    offsets(right_, {1.f, 0.f}, {1.f, 1.f}, {-r, r}, {0.f, -r});
    for (Image* corner : corners_) corner->rectTransform().SetSizeDelta({r, r});
}

// ---------------------------------------------------------------- the full-screen ad

HouseAdView* HouseAdView::Create() {
    // Declared outside the block because the BuildScope has to end before the finished view is
    // returned.
    HouseAdView* view = nullptr;
    {
        BuildScope scope;
        GameObject* root = RunLongRoot("House Ad");
        view = root->AddComponent<HouseAdView>();
        view->canvas = root->AddComponent<Canvas>();
        view->canvas->sortingOrder = SortingOrder;
        view->canvas->referenceResolution = kReference;
        Transform& top = root->transform();

        // Takes every tap that misses the controls: nothing reaches the game under the ad.
        view->backdrop = Paint(Stretched("Backdrop", top), kBackdrop, nullptr, true);

        // At the reference size the panel's top edge lies 290 units below the screen's top, while
        // the corner controls end at 176, so they do not overlap.
        RectTransform* panel = Placed("Panel", top, {0.5f, 0.5f}, {0.f, -30.f}, {920.f, 1400.f});
        view->panel = panel;
        Rounded(panel, kCard, 60.f);
        Transform& card = panel->transform();

        // The picture at the top of the card: the sky, with round top corners only.
        RectTransform* hero = Placed("Hero", card, {0.5f, 1.f}, {0.f, 0.f}, {920.f, 760.f}, {0.5f, 1.f});
        view->hero = hero;
        Rounded(hero, kHeroSky, 60.f);
        // A square strip as high as the corner radius covers the hero's two lower round corners,
        // so the sky ends in a straight edge. Its height must follow the radius given above.
        Paint(Placed("Hero Base", hero->transform(), {0.5f, 0.f}, {0.f, 0.f}, {920.f, 60.f}, {0.5f, 0.f}),
              kHeroSky);
        Transform& sky = hero->transform();
        Disc("Cloud", sky, {0.16f, 0.8f}, 0.3f, Color(1.f, 1.f, 1.f, 0.12f));
        Disc("Cloud", sky, {0.86f, 0.26f}, 0.34f, Color(1.f, 1.f, 1.f, 0.09f));
        Disc("Cloud", sky, {0.8f, 0.84f}, 0.12f, Color(1.f, 1.f, 1.f, 0.14f));
        // Drawn before the monster so that the feet stand on it. The circle is stretched to 400 by
        // 80, which makes a flat ellipse.
        Paint(Placed("Shadow", sky, {0.5f, 0.5f}, {0.f, -262.f}, {400.f, 80.f}), Color(0.f, 0.f, 0.f, 0.2f),
              CircleSprite());
        RectTransform* monster = Placed("Monster", sky, {0.5f, 0.5f}, {0.f, -20.f}, {470.f, 470.f});
        DrawMonster(monster->transform());
        DrawCoin(sky, {-330.f, -150.f}, 96.f);
        DrawCoin(sky, {-250.f, -250.f}, 66.f);
        DrawCoin(sky, {325.f, -60.f}, 84.f);
        DrawHeart(sky, {-310.f, 120.f}, 96.f, Color::Hex(0xff4d6d));
        DrawHeart(sky, {335.f, 190.f}, 70.f, Color::Hex(0xff8fab));

        RectTransform* badge = Placed("Ad Badge", sky, {0.f, 1.f}, {32.f, -32.f}, {112.f, 64.f}, {0.f, 1.f});
        Rounded(badge, Color::Hex(0xffd23f), 20.f);
        Write(Stretched("Label", badge->transform()), "AD", 38, kInk);

        view->title = Write(Placed("Title", card, {0.5f, 1.f}, {0.f, -855.f}, {860.f, 130.f}), "MONSTER GAME",
                            88, kInk);
        Write(Placed("Tagline", card, {0.5f, 1.f}, {0.f, -955.f}, {870.f, 70.f}),
              "Smash rooms, grab coins, beat the boss!", 38, kGreyInk, false);
        Write(Placed("Rating", card, {0.5f, 1.f}, {0.f, -1035.f}, {820.f, 60.f}),
              "\u2605\u2605\u2605\u2605\u2605  4.8  \u00b7  FREE", 40, kGold);

        // The same shape as the button, 12 units lower and drawn first, so a darker edge shows
        // beneath the button. It takes no taps itself.
        RectTransform* press = Placed("Action Shade", card, {0.5f, 0.f}, {0.f, 133.f}, {780.f, 170.f});
        Rounded(press, kActionShade, 85.f);
        RectTransform* action = Placed("Action", card, {0.5f, 0.f}, {0.f, 145.f}, {780.f, 170.f});
        Rounded(action, kAction, 85.f, true);
        Write(Stretched("Label", action->transform()), "PLAY NOW", 76, Color::White());
        view->actionButton = action->gameObject().AddComponent<Button>();
        // The listener keeps a plain pointer to the view. The button belongs to the view's own
        // tree, so the two live and go together.
        view->actionButton->onClick.AddListener([view] { view->actionTapped.Raise(); });

        // The rewarded video's countdown, at the top left.
        view->pillRect_ = Placed("Countdown", top, {0.f, 1.f}, {40.f, -40.f}, {440.f, 110.f}, {0.f, 1.f});
        view->pill_ = &view->pillRect_->gameObject();
        Rounded(view->pillRect_, kControl, 55.f);
        view->countdown = Write(Stretched("Label", view->pillRect_->transform()), "", 44, Color::White());

        // The interstitial's countdown, where its close control will appear.
        view->ringRect_ = Placed("Countdown Ring", top, {1.f, 1.f}, {-100.f, -100.f}, {136.f, 136.f});
        view->ring_ = &view->ringRect_->gameObject();
        Paint(view->ringRect_, kControl, CircleSprite());
        view->ringText_ = Write(Stretched("Label", view->ringRect_->transform()), "", 56, Color::White());

        view->closeRect_ = Placed("Close", top, {1.f, 1.f}, {-100.f, -100.f}, {136.f, 136.f});
        Paint(view->closeRect_, kControl, CircleSprite(), true);
        Write(Stretched("Label", view->closeRect_->transform()), "X", 60, Color::White());
        view->closeButton = view->closeRect_->gameObject().AddComponent<Button>();
        view->closeButton->onClick.AddListener([view] { view->closeTapped.Raise(); });

        // Switched off while still inside the scope, so the new tree starts closed; Open is what
        // first shows it.
        root->SetActive(false);
    }
    return view;
}

void HouseAdView::Open(HouseAdFormat format, int seconds) {
    format_ = format;
    // SetSecondsLeft ignores an unchanged value. As the seconds passed below are at least 0, -1
    // never matches, so the controls are set up for the new format even if the last ad ended on
    // the same number.
    secondsLeft_ = -1;
    // No screen is -1 wide, so FitScreen lays everything out again on each opening.
    fittedWidth_ = -1;
    gameObject().SetActive(true);
    SetSecondsLeft(std::max(seconds, 0));
    FitScreen();
}

void HouseAdView::Close() {
    // Hides the tree but keeps it, so the same view can be opened again.
    gameObject().SetActive(false);
}

bool HouseAdView::isOpen() const {
    return gameObject().activeSelf();
}

void HouseAdView::SetSecondsLeft(int seconds) {
    // A caller may pass the seconds on every frame; the texts are rebuilt just when the number
    // changes.
    if (seconds == secondsLeft_) return;
    secondsLeft_ = seconds;
    ShowCountdown();
}

// An interstitial with 3 seconds left shows the ring with "3" and no close control; at 0 the ring
// goes and the close control takes its place. A rewarded ad keeps both its pill and the close
// control throughout, and its text alone changes.
void HouseAdView::ShowCountdown() {
    const bool rewarded = format_ == HouseAdFormat::Rewarded;
    const bool running = secondsLeft_ > 0;
    pill_->SetActive(rewarded);
    ring_->SetActive(!rewarded && running);
    closeButton->gameObject().SetActive(rewarded || !running);
    if (rewarded)
        countdown->text = running ? "Reward in " + std::to_string(secondsLeft_) + " s" : "Reward granted!";
    else
        ringText_->text = std::to_string(secondsLeft_);
}

void HouseAdView::FitScreen() {
    const Rect& safe = Screen::safeArea;
    if (Screen::width == fittedWidth_ && Screen::height == fittedHeight_ && safe == fittedSafeArea_) return;
    fittedWidth_ = Screen::width;
    fittedHeight_ = Screen::height;
    fittedSafeArea_ = safe;
    // The reference shape is 0.5625 wide for each unit of height. A narrower screen, such as 1080
    // by 2400 (0.45), is fitted by width, and a wider one by height.
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    // The whole reference layout fits on any screen: the tighter side decides the scale.
    canvas->matchWidthOrHeight = screen.x / screen.y < kReference.x / kReference.y ? 0.f : 1.f;
    // The safe area is in screen pixels but positions are in canvas units, so each inset is
    // divided by this scale: at a scale of 2, a 60 pixel notch moves the controls down by 30
    // units.
    const float scale = Canvas::ScaleFactorFor(screen, kReference, canvas->matchWidthOrHeight);
    // The corner controls keep clear of notches and rounded corners.
    const float top = std::max(screen.y - safe.yMax(), 0.f) / scale;
    // Clamped at 0, so a safe area that reaches past the screen cannot push a control outwards.
    const float left = std::max(safe.x, 0.f) / scale;
    const float right = std::max(screen.x - safe.xMax(), 0.f) / scale;
    pillRect_->SetAnchoredPosition({40.f + left, -40.f - top});
    // 108 is half of the control's 136 plus a margin of 40, the same margin the pill has on its
    // side. Ring and close control get equal values so that one replaces the other in place.
    ringRect_->SetAnchoredPosition({-108.f - right, -108.f - top});
    closeRect_->SetAnchoredPosition({-108.f - right, -108.f - top});
}

// ---------------------------------------------------------------- the banner

HouseBannerView* HouseBannerView::Create(const std::string& adUnitId) {
    HouseBannerView* view = nullptr;
    {
        BuildScope scope;
        GameObject* root = RunLongRoot(("Banner " + adUnitId).c_str());
        view = root->AddComponent<HouseBannerView>();
        view->canvas = root->AddComponent<Canvas>();
        view->canvas->sortingOrder = SortingOrder;
        // Placed in screen pixels, as the service reports the banner's layout.
        view->canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;

        // Strip, icon and play button have no size until Place is called; the radii of 1 and the
        // font sizes below are likewise replaced there.
        view->strip = Placed("Strip", root->transform(), {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
        // A banner takes the taps on it, as a real one does.
        view->background = Paint(view->strip, Color::Black(), nullptr, true);
        auto* button = view->strip->gameObject().AddComponent<Button>();
        // The strip catches taps even while it is empty, but an event is raised just when a
        // promotion is showing.
        button->onClick.AddListener([view] {
            if (view->content->activeSelf()) view->tapped.Raise();
        });

        RectTransform* content = Stretched("Promotion", view->strip->transform());
        view->content = &content->gameObject();
        Transform& c = content->transform();
        view->icon_ = Placed("Icon", c, {0.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.5f});
        view->tile_ = Rounded(Stretched("Tile", view->icon_->transform()), kHeroSky, 1.f);
        // Given in fractions of the icon, so the monster follows the icon's size and Place need
        // not touch it.
        RectTransform* monster = Spanning("Monster", view->icon_->transform(), {0.08f, 0.06f}, {0.92f, 0.9f});
        DrawMonster(monster->transform());
        view->line_ = Element("Words", c);
        RectTransform* name = Spanning("Name", view->line_->transform(), {0.f, 0.5f}, {1.f, 1.f});
        view->nameText_ = Write(name, "MONSTER GAME", 20, Color::White());
        view->nameText_->alignment = TextAnchor::LowerLeft;
        RectTransform* pitch = Spanning("Pitch", view->line_->transform(), {0.f, 0.f}, {1.f, 0.5f});
        view->lineText_ = Write(pitch, "Smash rooms, grab coins!", 16, Color::Hex(0xd9dcf0), false);
        view->lineText_->alignment = TextAnchor::UpperLeft;
        view->play_ = Placed("Play", c, {1.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 0.5f});
        view->playFill_ = Rounded(view->play_, kAction, 1.f);
        view->playText_ = Write(Stretched("Label", view->play_->transform()), "PLAY", 18, Color::White());
        // Two separate switches start off: this one for the promotion and the root's for the whole
        // banner. An ad can therefore load into a hidden strip without making it appear.
        view->content->SetActive(false);

        root->SetActive(false);
    }
    return view;
}

void HouseBannerView::Place(const Rect& r) {
    if (r == placed_) return;
    placed_ = r;
    strip->SetAnchoredPosition(r.position());
    strip->SetSizeDelta(r.size());
    // The promotion scales with the strip's height, as an adaptive banner's creative does.
    const float h = r.height;
    // For a strip 100 pixels high, the icon covers 20 to 100 from the left, the words begin at 118
    // and stop 190 from the right, and the play button covers 175 to 25 from the right. The words
    // thus need a strip wider than about 3.08 times its height.
    icon_->SetSizeDelta({h * 0.8f, h * 0.8f});
    icon_->SetAnchoredPosition({h * 0.2f, 0.f});
    tile_->SetRadius(h * 0.16f);
    line_->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    line_->SetOffsetMin({h * 1.18f, h * 0.1f});
    line_->SetOffsetMax({-h * 1.9f, -h * 0.1f});
    // Rounded to whole sizes with a lower limit: a height of 50 gives 13.5 and so 14, while a
    // height of 20 would give 5 and is raised to 8.
    nameText_->fontSize = std::max(8, static_cast<int>(std::lround(h * 0.27f)));
    lineText_->fontSize = std::max(7, static_cast<int>(std::lround(h * 0.2f)));
    play_->SetSizeDelta({h * 1.5f, h * 0.56f});
    play_->SetAnchoredPosition({-h * 0.25f, 0.f});
    playFill_->SetRadius(h * 0.28f);
    playText_->fontSize = std::max(7, static_cast<int>(std::lround(h * 0.27f)));
}

void HouseBannerView::SetBackground(const Color& color) {
    background->color = color;
    // The words keep to the side of the background they can be read on: dark ink on a
    // light strip (the white the game asks for), light ink on a dark one.
    const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    // Green weighs most, so pure green (0.7152) counts as light, and pure red (0.2126) or blue
    // (0.0722) as dark. Alpha plays no part. The ink colours set in Create are those of the dark
    // case, which suits the black strip it starts with.
    const bool light = luminance > 0.5f;
    nameText_->color = light ? Color::Hex(0x1c1d3a) : Color::White();
    lineText_->color = light ? Color::Hex(0x5a5e7a) : Color::Hex(0xd9dcf0);
}

void HouseBannerView::SetFilled(bool filled) {
    content->SetActive(filled);
}

void HouseBannerView::SetShown(bool shown) {
    // Leaves the promotion's own switch alone, so a banner shown again still has the content it
    // had when hidden.
    gameObject().SetActive(shown);
}

bool HouseBannerView::shown() const {
    return gameObject().activeSelf();
}
