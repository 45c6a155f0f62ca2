/*
 * Builds two reward offers as object trees in code and chooses the default entries for one of
 * them. DefaultTryOffers yields monster and skin pairs that BuildTryMonsterOffer can turn into
 * pictures and names on a card. Both builders work alike: they open a BuildScope, add the offer
 * component early, fill its references while creating the children, and return it. Button handlers
 * hold a Ref to the component and test it on each tap.
 */
#include "offers/OfferScreens.h"

#include <string>

#include "core/GameData.h"
#include "lobby/ScreenKit.h"
#include "lobby/SkinControll.h"
#include "offers/CoinsOfferRV.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteOnShow.h"

namespace OfferScreens {

using namespace kit;

namespace {
// The coins are all created up front and hidden, so this is the full number the shower has to work
// with.
constexpr int kShowerCoins = 20;

// Changes only the ASCII letters a to z, whatever the locale; the bytes of a multi-byte UTF-8
// character fall outside that range and stay intact.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
}  // namespace

std::vector<TryEntry> DefaultTryOffers() {
    const GameData& gd = *GameData::ins;
    std::vector<TryEntry> out;
    for (int32_t m = 0; m < static_cast<int32_t>(gd.playerUnits.size()); ++m) {
        const auto& skins = gd.playerUnits[m].skins;
        // Skin 1 is the fallback below, so a monster needs at least two skins to be listed.
        if (skins.size() < 2) continue;
        int32_t skin = 1;
        if (m < static_cast<int32_t>(gd.kitSkinsMonsters.size()) && !gd.kitSkinsMonsters[m].skins.empty())
            skin = gd.kitSkinsMonsters[m].skins.front();
        // Skin 0 and numbers past the end are replaced by 1: for a monster with four skins, an
        // order that starts with 7 gives skin 1.
        if (skin <= 0 || skin >= static_cast<int32_t>(skins.size())) skin = 1;
        out.push_back({m, skin});
    }
    return out;
}

TryMonsterOffer* BuildTryMonsterOffer(Transform* canvas, const std::vector<TryEntry>& entries) {
    // Fields are set before anything wakes, as a scene file sets them.
    BuildScope scope;
    GameData& gd = *GameData::ins;
    RectTransform* root = Stretched("TryMonsterOffer", canvas);
    // The component sits on the root and not on the panel, so hiding the panel leaves the
    // component's own object active.
    auto* offer = root->gameObject().AddComponent<TryMonsterOffer>();
    Ref<TryMonsterOffer> ref(offer);

    RectTransform* panel = Stretched("OfferPanel", &root->transform());
    offer->_offerPanel = &panel->gameObject();
    // The backdrop takes every tap that misses the card.
    Paint(panel, Color(0.02f, 0.03f, 0.08f, 0.72f), nullptr, true);

    RectTransform* card = Centered("Card", &panel->transform(), Vector2(0.5f), {0.f, 60.f}, {900.f, 1180.f});
    Paint(card, Navy, RoundedRect(225, 295, 26, 0.35f));
    RectTransform* ribbon = Centered("Ribbon", &card->transform(), {0.5f, 1.f}, {0.f, 0.f}, {840.f, 150.f});
    RoundedFill(ribbon, Orange, 50.f, 0.3f);
    Write(Stretched("Title", &ribbon->transform()), "TRY IT FOR A LEVEL!", 58, Color::White(),
          TextAnchor::MiddleCenter, 5.f);

    // One picture per offer; the one on offer is shown.
    RectTransform* stage = Centered("Stage", &card->transform(), {0.5f, 1.f}, {0.f, -430.f}, Vector2(520.f));
    Paint(stage, Color(1.f, 1.f, 1.f, 0.08f), Disc());
    for (const TryEntry& e : entries) {
        MonsterSkinUI ui;
        ui.IndexMonster = e.monster;
        ui.IndexSkin = e.skin;
        // Entries come from the caller, so both numbers are checked before they index GameData.
        const bool known = e.monster >= 0 && e.monster < static_cast<int32_t>(gd.playerUnits.size()) &&
                           e.skin >= 0 &&
                           e.skin < static_cast<int32_t>(gd.playerUnits[e.monster].skins.size());
        if (known) {
            const TextureSkinPack& skin = gd.SkinTexture(e.monster, e.skin);
            // Two lines, of which only the monster's name is put in capitals: Rex with a skin
            // called Gold reads "REX" above "Gold skin".
            ui.SkinMonsterName =
                Upper(gd.playerUnits[e.monster].nameMonster) + "\n" + skin.nameSkin + " skin";
            RectTransform* pic =
                Centered("Monster" + std::to_string(e.monster) + "_" + std::to_string(e.skin),
                         &stage->transform(), Vector2(0.5f), Vector2(0.f), Vector2(420.f));
            // Only the offer on show is ever seen: its ball is painted when it first shows.
            Image* picture = Paint(pic, Color::White());
            // The lambda captures the skin pack by value. The local reference ends with this pass
            // of the loop, while the picture may be painted much later.
            SpriteOnShow::On(*picture, [skin] { return SkinControll::SkinIcon(skin, 256); });
            pic->gameObject().SetActive(false);
            ui._monsterIcon = &pic->gameObject();
        } else {
            Debug::LogWarning("OfferScreens: no monster " + std::to_string(e.monster) + " with a skin " +
                              std::to_string(e.skin) + " to offer");
        }
        // An unknown entry is added too, without name or picture, so positions in _monsterSkinsUI
        // keep matching those in entries.
        offer->_monsterSkinsUI.push_back(std::move(ui));
    }
    RectTransform* name = Centered("Name", &card->transform(), {0.5f, 1.f}, {0.f, -790.f}, {820.f, 170.f});
    offer->_offerName = Write(name, "", 60, Color::White(), TextAnchor::MiddleCenter, 4.f);
    offer->_offerName->lineSpacing = 1.1f;

    RectTransform* play =
        Centered("PlayButton", &card->transform(), {0.5f, 0.f}, {0.f, 150.f}, {700.f, 170.f});
    // Created before the face, because later siblings are drawn on top; the 10 unit drop leaves
    // its lower edge visible.
    RectTransform* playShadow =
        Centered("Shadow", &play->transform(), Vector2(0.5f), {0.f, -10.f}, {700.f, 170.f});
    RoundedFill(playShadow, Color(0.f, 0.f, 0.f, 0.35f), 60.f);
    Image* playFace =
        Paint(Stretched("Face", &play->transform()), Green, RoundedRect(350, 85, 30, 0.3f), true);
    MakeButton(playFace, [ref] {
        if (ref) ref->RequestRVMonsterOffer();
    });
    RectTransform* badge = Centered("Video", &play->transform(), {0.f, 0.5f}, {92.f, 0.f}, Vector2(100.f));
    Paint(badge, Color(1.f, 1.f, 1.f, 0.95f), Disc());
    Write(Stretched("Play", &badge->transform()), "\u25B6", 46, Green);
    Write(Placed("Caption", &play->transform(), {1.f, 0.5f}, {-50.f, 0.f}, {520.f, 170.f}), "PLAY WITH IT",
          58, Color::White(), TextAnchor::MiddleCenter, 4.f);

    // Below the card, quiet: the way out fades in after a moment.
    RectTransform* skip = Centered("Skip", &panel->transform(), {0.5f, 0.f}, {0.f, 180.f}, {460.f, 110.f});
    // Practically invisible, but it gives the button a tap area of 460 by 110, larger than the
    // words on it.
    Image* skipFace = Paint(skip, Color(1.f, 1.f, 1.f, 0.001f), nullptr, true);
    MakeButton(skipFace, [ref] {
        if (ref) ref->Skip();
    });
    Write(Stretched("Caption", &skip->transform()), "No, thanks", 48, Color(1.f, 1.f, 1.f, 0.8f));
    auto* group = skip->gameObject().AddComponent<CanvasGroup>();
    // Starts fully transparent; the offer receives the group as _skipButton and can fade face and
    // caption together through it.
    group->SetAlpha(0.f);
    offer->_skipButton = group;

    // Closed last, once every child is in place and wired.
    panel->gameObject().SetActive(false);
    return offer;
}

// The button lives in the slot while the shower lives on the canvas, so the coins are not tied to
// the button's place or size. The counter may be null.
CoinsOfferRV* BuildCoinsOffer(Transform* slot, Transform* canvas, RectTransform* counter) {
    // Fields are set before anything wakes, as a scene file sets them.
    BuildScope scope;
    RectTransform* button = Stretched("CoinsOffer", slot);
    auto* offer = button->gameObject().AddComponent<CoinsOfferRV>();
    Ref<CoinsOfferRV> ref(offer);
    Image* face = Paint(button, Green, RoundedRect(165, 55, 27, 0.3f), true);
    MakeButton(face, [ref] {
        if (ref) ref->RequestRV();
    });
    Coin("Coin", &button->transform(), {0.f, 0.5f}, {56.f, 0.f}, 70.f);
    // The label is made from the same constant that GetReward pays, so the two cannot drift apart.
    Write(Placed("Amount", &button->transform(), {0.f, 0.5f}, {100.f, 0.f}, {180.f, 100.f}),
          "+" + std::to_string(CoinsOfferRV::Reward), 46, Color::White(), TextAnchor::MiddleLeft, 3.f);
    RectTransform* badge = Centered("Video", &button->transform(), {1.f, 0.5f}, {-52.f, 0.f}, Vector2(76.f));
    Paint(badge, Video, Disc());
    Write(Stretched("Play", &badge->transform()), "\u25B6", 36, Color::White());

    // The shower spreads from the middle of the screen over everything else.
    RectTransform* area = Stretched("CoinShower", canvas);
    // Anchored to the canvas's top right corner. With a counter, PinTo is given it as the target
    // to follow; without one, the coins' end point stays in that corner.
    RectTransform* target = Centered("Target", &area->transform(), Vector2(1.f), Vector2(0.f), Vector2(10.f));
    if (counter) target->gameObject().AddComponent<PinTo>()->target = counter;
    offer->_endPos = target;
    for (int i = 0; i < kShowerCoins; ++i) {
        RectTransform* coin =
            Coin("Coin" + std::to_string(i), &area->transform(), Vector2(0.5f), Vector2(0.f), 80.f);
        // Hidden until the shower uses them; otherwise all of them would lie piled up in the
        // middle of the screen.
        coin->gameObject().SetActive(false);
        offer->_coins.push_back(coin);
    }
    return offer;
}

}  // namespace OfferScreens
