/*
 * Builds the arena's interface in code: rounded shapes, discs and captions are put together into
 * the lobby offer and the two end screens. Small helpers make buttons, badges and swords; the
 * larger builders place them and hand the parts that change later to a view or screen component
 * through its fields. Buttons call back into that component through a Ref, so a tap after it is
 * gone does nothing. BuildArenaOffer and BuildFinishScreens are the entry points, and both hold a
 * BuildScope while they set the fields. The lobby button, mark, panel and end screens are left
 * inactive, to be switched on later.
 */
#include "offers/PvpScreens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/GameData.h"
#include "level/RoomControll.h"
#include "lobby/DebriefArt.h"
#include "lobby/DebriefWidgets.h"
#include "lobby/ScreenKit.h"
#include "offers/PvpArenaOfferView.h"
#include "offers/PvpFinishScreen.h"
#include "offers/TimerView.h"
#include "platform/anim/Tween.h"
#include "platform/ui/UI.h"

namespace PvpScreens {

using namespace kit;

namespace {

// The arena's colours: a fiery red badge, the lobby's navy cards, green and violet buttons.
constexpr Color kArena = Color::Hex(0xE8433A);
constexpr Color kArenaDeep = Color::Hex(0xA8231C);
constexpr Color kSteel = Color::Hex(0xE6ECF5);
constexpr Color kHilt = Color::Hex(0x7A4A1E);
constexpr Color kWell = Color::Hex(0x141C36, 0.9f);
constexpr Color kSoftInk = Color::Hex(0xB9C3E6);
constexpr Color kGreenLip = Color::Hex(0x1E8E3E);
constexpr Color kVideoLip = Color::Hex(0x5B34C7);
constexpr Color kSlate = Color::Hex(0x64748B);
constexpr Color kSlateLip = Color::Hex(0x475569);
constexpr Color kYou = Color::Hex(0x7CF3A0);
// Ordered by place: BuildRow reads entry place - 1, so the first colour goes to first place.
constexpr Color kMedals[] = {Color::Hex(0xFFC23A), Color::Hex(0xC9D3E0), Color::Hex(0xD98A4E)};

// A rounded face on a darker lip, wired to `onTap`, bouncing when tapped; captions go on
// the returned transform.
Transform& ChunkyButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                        Color face, Color lip, std::function<void()> onTap) {
    RectTransform* root = Centered(name, &parent, anchor, at, size);
    // Half the shorter side rounds the ends fully: a 720 x 180 button gets a radius of 90, and the
    // 110 x 110 close button becomes a circle of radius 55.
    const float radius = std::min(size.x, size.y) * 0.5f;
    // A fully transparent lip is left out. Otherwise it is made before the face, which lies over
    // it and leaves 12 pixels showing below.
    if (lip.a > 0.f)
        RoundedFill(Centered("Lip", &root->transform(), Vector2(0.5f), {0.f, -12.f}, size), lip, radius);
    Image* faceImage = RoundedFill(Stretched("Face", &root->transform()), face, radius, 0.25f);
    // The button sits on the root, so it keeps its name and its face bounces with it.
    Image* hit = Paint(root, Color::Clear(), nullptr, true);
    Button* button = MakeButton(hit, std::move(onTap));
    // The tap area is the clear image on the root, so the face is named here as the graphic that
    // answers the press.
    button->targetGraphic = faceImage;
    return root->transform();
}

Text* Caption(Transform& parent, const std::string& words, int fontSize, Color color = Color::White(),
              float outline = 4.f) {
    return Write(Stretched("Caption", &parent), words, fontSize, color, TextAnchor::MiddleCenter, outline);
}

// The video mark of a button: a white disc with the play sign, at the button's left.
void VideoBadge(Transform& button, float height, Color ink) {
    // Everything scales with the button's height: at 180 the disc is about 112 across with its
    // centre about 104 from the left edge, so it ends near 160, where the captions of the video
    // buttons begin.
    const float size = height * 0.62f;
    RectTransform* badge = Centered("Video", &button, {0.f, 0.5f}, {height * 0.58f, 0.f}, Vector2(size));
    Paint(badge, Color::White(), Disc());
    Write(Centered("Play", &badge->transform(), Vector2(0.5f), {size * 0.06f, 0.f}, Vector2(size)), "\u25B6",
          static_cast<int>(size * 0.48f), ink);
}

// Two swords crossed, `size` across: the arena's sign.
void CrossedSwords(Transform& parent, Vector2 at, float size) {
    RectTransform* sign = Centered("Swords", &parent, Vector2(0.5f), at, Vector2(size));
    for (float angle : {45.f, -45.f}) {
        RectTransform* sword =
            Centered("Sword", &sign->transform(), Vector2(0.5f), Vector2(0.f), Vector2(size));
        sword->transform().SetLocalEulerAngles({0.f, 0.f, angle});
        Transform& s = sword->transform();
        // Heights are measured from the middle of the box: at size 100 the blade runs from -25 to
        // 45, the guard crosses it at -25, and grip and pommel follow below.
        RoundedFill(Centered("Blade", &s, Vector2(0.5f), {0.f, size * 0.1f}, {size * 0.13f, size * 0.7f}),
                    kSteel, size * 0.06f);
        Paint(
            Centered("Edge", &s, Vector2(0.5f), {size * 0.025f, size * 0.12f}, {size * 0.035f, size * 0.58f}),
            Color(1.f, 1.f, 1.f, 0.7f));
        RoundedFill(Centered("Guard", &s, Vector2(0.5f), {0.f, -size * 0.25f}, {size * 0.42f, size * 0.09f}),
                    Gold, size * 0.04f);
        RoundedFill(Centered("Grip", &s, Vector2(0.5f), {0.f, -size * 0.36f}, {size * 0.1f, size * 0.16f}),
                    kHilt, size * 0.04f);
        Paint(Centered("Pommel", &s, Vector2(0.5f), {0.f, -size * 0.45f}, Vector2(size * 0.12f)), Gold,
              Disc());
    }
}

// The arena's round badge: a red disc with a light rim and the crossed swords.
void ArenaBadge(Transform& parent, Vector2 anchor, Vector2 at, float size) {
    RectTransform* badge = Centered("Badge", &parent, anchor, at, Vector2(size));
    Transform& b = badge->transform();
    Paint(Centered("Shadow", &b, Vector2(0.5f), {0.f, -size * 0.05f}, Vector2(size)),
          Color(0.f, 0.f, 0.f, 0.3f), Disc());
    Paint(Stretched("Rim", &b), Color::Hex(0xFFD9A0), Disc());
    Paint(Stretched("Face", &b, size * 0.06f), kArenaDeep, Disc());
    Paint(Stretched("Light", &b, size * 0.11f), kArena, Disc());
    CrossedSwords(b, {0.f, size * 0.02f}, size * 0.66f);
    auto* pulse = badge->gameObject().AddComponent<LoopingMotion>();
    pulse->period = 1.4f;
    pulse->amount = 1.06f;
}

// The monster's portrait in the skin it wears, painted the first time it is shown.
GameObject* MonsterPicture(Transform& stage, int32_t monster) {
    RectTransform* pic = Stretched("Monster" + std::to_string(monster), &stage);
    Image* image = Paint(pic, Color::White());
    auto* lazy = pic->gameObject().AddComponent<LazyPicture>();
    lazy->image = image;
    // Only the index is captured: the skin is looked up when the picture is painted, so a skin
    // changed between the build and that moment still counts. The index has to be valid in
    // playerUnits at that time.
    lazy->paint = [monster] {
        GameData& gd = *GameData::ins;
        const PlayerUnit& unit = gd.playerUnits[static_cast<size_t>(monster)];
        // An index outside the list falls back to the first skin: with three skins, 3 or -1 gives
        // 0.
        const int32_t skin =
            unit.numSkin >= 0 && unit.numSkin < static_cast<int32_t>(unit.skins.size()) ? unit.numSkin : 0;
        // A unit without skins is drawn with a default pack instead of reading entry 0 of an empty
        // list.
        const TextureSkinPack& look =
            unit.skins.empty() ? TextureSkinPack{} : unit.skins[static_cast<size_t>(skin)];
        return MakeSprite("PvpMonster", DebriefArt::MonsterPortrait(monster, look.pattern, look.color, 256));
    };
    pic->gameObject().SetActive(false);
    return &pic->gameObject();
}

// Attaches the countdown to a text already written. Both looks copy the text's outline width as it
// is now, so they differ only in the main colour, and the text must have its final width before
// this call.
TimerView* CountdownLook(Text* text, RectTransform* pulsing) {
    auto* view = text->gameObject().AddComponent<TimerView>();
    view->_timerText = text;
    view->_timer = pulsing;
    view->_whiteColor = TextLook{Color::White(), Color(0.05f, 0.07f, 0.16f, 0.9f), text->outlineWidth};
    view->_redColor = TextLook{Color::Hex(0xFF6B5E), Color(0.05f, 0.07f, 0.16f, 0.9f), text->outlineWidth};
    return view;
}

// ---------------------------------------------------------------- the lobby's button and panel

void BuildLobbyButton(Transform& slot, PvpArenaOfferView& view) {
    Ref<PvpArenaOfferView> ref(&view);
    RectTransform* root = Stretched(ArenaButton, &slot);
    Image* hit = Paint(root, Color::Clear(), nullptr, true);
    MakeButton(hit, [ref] {
        if (ref) ref->OfferLobbyButtonClick();
    });
    Transform& r = root->transform();
    ArenaBadge(r, {0.5f, 1.f}, {0.f, -100.f}, 190.f);
    RectTransform* label = Centered("Label", &r, {0.5f, 1.f}, {0.f, -212.f}, {210.f, 64.f});
    RoundedFill(label, kArenaDeep, 32.f);
    Caption(label->transform(), "ARENA", 40, Color::White(), 3.f);
    // Stacked from the slot's top edge: the timer, centred 276 down and 58 high, ends at 305, just
    // inside the 310 of the default slot.
    RectTransform* timer = Centered("Timer", &r, {0.5f, 1.f}, {0.f, -276.f}, {190.f, 58.f});
    RoundedFill(timer, kWell, 29.f);
    Text* time = Caption(timer->transform(), "10:00", 40, Color::White(), 3.f);
    CountdownLook(time, timer);
    view._offerButton = &root->gameObject();
    view._timerOfferButton = &timer->gameObject();
    view._timeOfferButton = time;
    root->gameObject().SetActive(false);
}

void BuildProgressMark(Transform& slot, PvpArenaOfferView& view) {
    RectTransform* mark = Stretched("PvpIconProgressbar", &slot);
    Paint(Stretched("Rim", &mark->transform()), Color::Hex(0xFFD9A0), Disc());
    Paint(Stretched("Face", &mark->transform(), 5.f), kArena, Disc());
    // Sized from the mark, which takes its size from the slot, so the slot must have its size by
    // now: the default slot of 88 gives swords of about 62.
    CrossedSwords(mark->transform(), Vector2(0.f), mark->size().x * 0.7f);
    view._pvpIconProgressbar = &mark->gameObject();
    mark->gameObject().SetActive(false);
}

void BuildPanel(Transform& holder, PvpArenaOfferView& view) {
    Ref<PvpArenaOfferView> ref(&view);
    RectTransform* panel = Stretched("PvpOfferPanel", &holder);
    Transform& p = panel->transform();
    // The backdrop takes every tap that misses the card.
    Paint(panel, Color(0.02f, 0.03f, 0.08f, 0.76f), nullptr, true);

    RectTransform* card = Centered("Card", &p, Vector2(0.5f), {0.f, 40.f}, {900.f, 1260.f});
    RoundedFill(card, Navy, 60.f, 0.3f);
    Transform& c = card->transform();
    RectTransform* ribbon = Centered("Ribbon", &c, {0.5f, 1.f}, {0.f, 0.f}, {620.f, 150.f});
    RoundedFill(Centered("Lip", &ribbon->transform(), Vector2(0.5f), {0.f, -12.f}, {620.f, 150.f}),
                kArenaDeep, 50.f);
    RoundedFill(Stretched("Face", &ribbon->transform()), kArena, 50.f, 0.3f);
    Caption(ribbon->transform(), "PVP ARENA", 70, Color::White(), 5.f);
    Write(Centered("Pitch", &c, {0.5f, 1.f}, {0.f, -160.f}, {840.f, 120.f}),
          "Take on 8 players from around the world\nand make the top three!", 34, kSoftInk);

    // The monster on show, between the swords.
    RectTransform* stage = Centered("Stage", &c, {0.5f, 1.f}, {0.f, -460.f}, Vector2(470.f));
    Paint(stage, Color(1.f, 1.f, 1.f, 0.07f), Disc());
    Paint(Stretched("Glow", &stage->transform(), 60.f), Color(1.f, 0.4f, 0.3f, 0.1f), Disc());
    RectTransform* pictures = Stretched("Pictures", &stage->transform(), 30.f);
    // One picture per unit in the order of playerUnits, so the icons added here follow the
    // monsters' indices. The list is read once, at build time; units added later get no picture.
    for (int32_t m = 0; m < static_cast<int32_t>(GameData::ins->playerUnits.size()); ++m)
        view._monsterIcons.emplace_back(MonsterPicture(pictures->transform(), m));
    auto* bob = pictures->gameObject().AddComponent<LoopingMotion>();
    bob->period = 1.6f;
    bob->amount = 1.04f;
    CrossedSwords(c, {-330.f, 90.f}, 150.f);
    CrossedSwords(c, {330.f, 90.f}, 150.f);

    // The countdown to the free fight, or the word that the arena is open.
    RectTransform* timer = Centered("TimerPart", &c, {0.5f, 1.f}, {0.f, -785.f}, {640.f, 150.f});
    RoundedFill(timer, kWell, 40.f);
    Write(Centered("Label", &timer->transform(), {0.5f, 1.f}, {0.f, -38.f}, {600.f, 56.f}), "FREE FIGHT IN",
          36, kSoftInk);
    RectTransform* clock = Centered("Clock", &timer->transform(), {0.5f, 0.f}, {0.f, 50.f}, {400.f, 80.f});
    Text* time = Write(clock, "10:00", 70, Color::White(), TextAnchor::MiddleCenter, 4.f);
    CountdownLook(time, clock);
    view._timerOfferPanel = &timer->gameObject();
    view._timeOfferPanel = time;
    // Lies at the same height as the timer part, so the two would overlap if both were active; the
    // view is given each of them to switch.
    RectTransform* open = Centered("TimeHasCome", &c, {0.5f, 1.f}, {0.f, -785.f}, {820.f, 110.f});
    Write(open, "THE ARENA IS OPEN!", 62, kYou, TextAnchor::MiddleCenter, 5.f);
    view._timeHasComeText = &open->gameObject();

    Transform& play =
        ChunkyButton(c, PlayNowButton, {0.5f, 0.f}, {0.f, 170.f}, {720.f, 180.f}, Green, kGreenLip, [ref] {
            if (ref) ref->EnterPVPBattleAvailable();
        });
    Caption(play, "FIGHT FOR FREE", 64);
    view._playPVPButton = &play.gameObject();
    // Takes the same spot as the free fight button above, so these two must not be active together
    // either.
    Transform& video =
        ChunkyButton(c, VideoButton, {0.5f, 0.f}, {0.f, 170.f}, {720.f, 180.f}, Video, kVideoLip, [ref] {
            if (ref) ref->RequestPvpModeRV();
        });
    VideoBadge(video, 180.f, Video);
    // Shifted 60 right and narrowed to 520, the words run from 160 to 680 across the 720 button
    // and leave the left end to the disc.
    Write(Centered("Caption", &video, Vector2(0.5f), {60.f, 0.f}, {520.f, 180.f}), "FIGHT NOW", 64,
          Color::White(), TextAnchor::MiddleCenter, 4.f);
    view._rvOfferButton = &video.gameObject();

    // The way out, at the card's corner, grows in only after a moment.
    Transform& close = ChunkyButton(c, CloseButton, {1.f, 1.f}, {-30.f, -30.f}, Vector2(110.f), Alert,
                                    Color::Hex(0xB3261E), [ref] {
                                        if (ref) ref->SwitchOfferPan(false);
                                    });
    Caption(close, "\u2715", 54, Color::White(), 2.f);
    view._exitButton = close.gameObject().GetComponent<RectTransform>();
    view._offerPanel = &panel->gameObject();
    panel->gameObject().SetActive(false);
}

// ---------------------------------------------------------------- the end screens

struct Look {
    // Serves both as the ribbon's caption and as the name of the screen's root object, so
    // rewording it also renames the object.
    const char* title;
    Color ribbon;
    Color ribbonLip;
    Color backdrop;
    const char* lobbyCaption;
    Color lobbyFace;
    Color lobbyLip;
};

// `place` counts from 1, and `y` is the row's centre measured from the top of the list, negative
// downwards. Name, flag and kills are placeholders until PvpFinishScreen::FillList writes them.
PVPCompetitorInfoDisplay BuildRow(Transform& list, int32_t place, float y) {
    constexpr Vector2 kRow{820.f, 160.f};
    PVPCompetitorInfoDisplay row;
    row.Place = place;
    RectTransform* root = Centered("Place" + std::to_string(place), &list, {0.5f, 1.f}, {0.f, y}, kRow);
    Transform& r = root->transform();
    // Made before the well and 22 larger, so only a rim of 11 shows around the row. It stays off
    // until FillList marks the player's row.
    row.OutlinePanel =
        RoundedFill(Centered("Outline", &r, Vector2(0.5f), Vector2(0.f), kRow + Vector2(22.f)), kYou, 56.f);
    row.OutlinePanel->SetEnabled(false);
    RoundedFill(Stretched("Well", &r), Color::Hex(0x101733), 46.f);
    const Color medal = kMedals[(place - 1) % 3];
    RectTransform* disc = Centered("Medal", &r, {0.f, 0.5f}, {80.f, 0.f}, Vector2(104.f));
    Paint(disc, Color(medal.r * 0.7f, medal.g * 0.7f, medal.b * 0.7f, 1.f), Disc());
    Paint(Stretched("Face", &disc->transform(), 7.f), medal, Disc());
    Write(Stretched("Number", &disc->transform()), std::to_string(place), 56, Color::Hex(0x3A2A00),
          TextAnchor::MiddleCenter, 0.f);
    // From the row's left edge the medal ends at 132, the frame spans 159 to 271 and the name
    // starts at 290; widening one means moving the others.
    RectTransform* frame = Centered("FlagFrame", &r, {0.f, 0.5f}, {215.f, 0.f}, {112.f, 78.f});
    RoundedFill(frame, Color(0.f, 0.f, 0.f, 0.5f), 10.f);
    row.Flag = Paint(Stretched("Flag", &frame->transform(), 5.f), Color::White());
    // Room for the longest player names the picker gives ("RocketRaccoon").
    row.Name = Write(Placed("Name", &r, {0.f, 0.5f}, {290.f, 0.f}, {400.f, 120.f}), "", 46, Color::White(),
                     TextAnchor::MiddleLeft, 3.f);
    RectTransform* kills = Placed("Kills", &r, {1.f, 0.5f}, {-28.f, 0.f}, {110.f, 120.f});
    // With the pivot on the right edge the box ends 28 inside the row, and the right-aligned
    // figure grows to the left.
    kills->SetPivot({1.f, 0.5f});
    row.Kills = Write(Stretched("Figure", &kills->transform()), "x0", 58, Gold, TextAnchor::MiddleRight, 4.f);
    return row;
}

// Counts "+500" up from nothing each time the screen shows.
class RewardFigure : public Component {
public:
    static constexpr float CountTime = 0.8f;
    Ref<Text> text;
    int32_t amount = 0;
    void OnEnable() override {
        // Starting over here makes the count run afresh at each showing, and writing 0 replaces
        // the full amount that the text was built with.
        elapsed_ = 0.f;
        Write(0);
    }
    void Update() override {
        if (elapsed_ >= CountTime) return;
        // Capping the time makes the last step land on exactly 1, so the count ends on the full
        // amount. Unscaled time keeps it moving even when the game's time is stopped.
        elapsed_ = std::min(CountTime, elapsed_ + Time::unscaledDeltaTime());
        // Fast at first and slowing to the end: for 500, a quarter of the time shows 219, half
        // shows 375 and the whole shows 500.
        const float k = 1.f - (1.f - elapsed_ / CountTime) * (1.f - elapsed_ / CountTime);
        Write(static_cast<int32_t>(std::lround(static_cast<float>(amount) * k)));
    }

private:
    void Write(int32_t value) {
        if (text) text->text = "+" + std::to_string(value);
    }
    float elapsed_ = 0.f;
};

// Builds one end screen, win or defeat, from the same layout; `Screen` decides what the buttons
// do, `look` the words and colours. `paysReward` only chooses between the reward figure and a
// hint: the coins themselves are paid in PvpWinScreen::BackToLobby, so it must match the screen
// type.
template <typename Screen>
Screen* BuildFinish(Transform& parent, RoomControll& room, const Look& look, bool paysReward) {
    RectTransform* root = Stretched(look.title, &parent);
    root->gameObject().AddComponent<CanvasGroup>();
    auto* screen = root->gameObject().AddComponent<Screen>();
    Ref<Screen> ref(screen);
    // The component sits on the very object it switches, so turning it on through Switch also runs
    // OnEnable.
    screen->_finishScreen = &root->gameObject();
    screen->_roomControll = &room;
    Transform& s = root->transform();
    Paint(Stretched("Backdrop", &s), look.backdrop, nullptr, true);

    RectTransform* card = Centered("Card", &s, Vector2(0.5f), {0.f, 60.f}, {920.f, 1340.f});
    RoundedFill(card, Navy, 60.f, 0.3f);
    Transform& c = card->transform();
    RectTransform* ribbon = Centered("Ribbon", &c, {0.5f, 1.f}, {0.f, 0.f}, {780.f, 160.f});
    RoundedFill(Centered("Lip", &ribbon->transform(), Vector2(0.5f), {0.f, -12.f}, {780.f, 160.f}),
                look.ribbonLip, 54.f);
    RoundedFill(Stretched("Face", &ribbon->transform()), look.ribbon, 54.f, 0.3f);
    Caption(ribbon->transform(), look.title, 76, Color::White(), 5.f);
    Write(Centered("Subtitle", &c, {0.5f, 1.f}, {0.f, -140.f}, {820.f, 70.f}), "TOP FIGHTERS", 42, kSoftInk);
    CrossedSwords(c, {-250.f, 520.f}, 64.f);
    CrossedSwords(c, {250.f, 520.f}, 64.f);

    RectTransform* list = Stretched("List", &c);
    // Centres lie at -265, -450 and -635: steps of 185 with rows 160 high leave 25 between them,
    // enough for the outline's rim of 11.
    for (int32_t place = 1; place <= 3; ++place)
        screen->_competitorsInfoDisplay.push_back(
            BuildRow(list->transform(), place, -265.f - 185.f * static_cast<float>(place - 1)));

    if (paysReward) {
        RectTransform* reward = Centered("Reward", &c, {0.5f, 1.f}, {0.f, -845.f}, {460.f, 130.f});
        RoundedFill(reward, kWell, 65.f);
        Coin("Coin", &reward->transform(), {0.f, 0.5f}, {75.f, 0.f}, 96.f);
        Text* figure =
            Write(Placed("Amount", &reward->transform(), {0.f, 0.5f}, {140.f, 0.f}, {300.f, 120.f}),
                  "+" + std::to_string(PvpWinScreen::Reward), 76, Gold, TextAnchor::MiddleLeft, 4.f);
        auto* count = reward->gameObject().AddComponent<RewardFigure>();
        count->text = figure;
        // The same constant that BackToLobby pays, so the figure shown and the payment stay equal.
        count->amount = PvpWinScreen::Reward;
    } else {
        Write(Centered("Hint", &c, {0.5f, 1.f}, {0.f, -845.f}, {820.f, 110.f}),
              "Upgrade your monster and come back stronger!", 40, kSoftInk);
    }

    Transform& again =
        ChunkyButton(c, FightAgainButton, {0.5f, 0.f}, {0.f, 250.f}, {760.f, 180.f}, Video, kVideoLip, [ref] {
            if (ref) ref->RequestPvpModeRV();
        });
    VideoBadge(again, 180.f, Video);
    Write(Centered("Caption", &again, Vector2(0.5f), {60.f, 0.f}, {560.f, 180.f}), "FIGHT AGAIN", 64,
          Color::White(), TextAnchor::MiddleCenter, 4.f);

    Transform& lobby = ChunkyButton(c, LobbyButton, {0.5f, 0.f}, {0.f, 90.f}, {520.f, 120.f}, look.lobbyFace,
                                    look.lobbyLip, [ref] {
                                        if (ref) ref->BackToLobby();
                                    });
    Caption(lobby, look.lobbyCaption, 50, Color::White(), 3.f);
    // The group sits on the button's root, so face, lip and caption fade as one. It begins in the
    // state FadeInLobbyButton starts from: clear and not tappable.
    auto* fade = lobby.gameObject().AddComponent<CanvasGroup>();
    fade->SetAlpha(0.f);
    fade->interactable = false;
    screen->_lobbyButton = fade;

    root->gameObject().SetActive(false);
    return screen;
}

}  // namespace

PvpArenaOfferView* BuildArenaOffer(Transform& lobbyCanvas, Transform* buttonSlot, Transform* progressBar) {
    // Fields are set before anything wakes, as a scene file sets them.
    BuildScope scope;
    RectTransform* holder = Stretched("PvpArenaOffer", &lobbyCanvas);
    // The view lives on the holder, which is not switched off here, so hiding the button and the
    // panel does not disable the view itself.
    auto* view = holder->gameObject().AddComponent<PvpArenaOfferView>();
    if (!buttonSlot)
        buttonSlot =
            &Placed("ArenaButtonSlot", &lobbyCanvas, {0.f, 1.f}, {36.f, -320.f}, {230.f, 310.f})->transform();
    if (!progressBar)
        progressBar =
            &Placed("ArenaMarkSlot", &lobbyCanvas, {0.f, 1.f}, {384.f, -48.f}, Vector2(88.f))->transform();
    BuildLobbyButton(*buttonSlot, *view);
    BuildProgressMark(*progressBar, *view);
    BuildPanel(holder->transform(), *view);
    return view;
}

FinishScreens BuildFinishScreens(Transform& parent, RoomControll& room) {
    // Held until the return, so neither screen wakes and runs OnEnable while its rows and lobby
    // button are still unset.
    BuildScope scope;
    const Look win{"VICTORY!", Gold,  GoldDeep, Color(0.03f, 0.02f, 0.09f, 0.84f),
                   "CONTINUE", Green, kGreenLip};
    const Look defeat{"DEFEAT", Alert,    Color::Hex(0xB3261E), Color::Hex(0x5A0B1A, 0.86f), "LOBBY",
                      kSlate,   kSlateLip};
    FinishScreens screens;
    screens.defeat = BuildFinish<PvpDefeatScreen>(parent, room, defeat, false);
    screens.win = BuildFinish<PvpWinScreen>(parent, room, win, true);
    return screens;
}

}  // namespace PvpScreens
