// The skin shop: a view of the lobby in which the player steps through the monsters that
// have skins to choose from, wears an open skin with a tap, opens a chosen closed skin for
// 500 coins or a rewarded video (a reward-only skin always for a video), and opens a
// random closed skin for 500 coins (once per level the monster completed) or a video.
// A swipe across the screen, and the P and O keys, step the monster even while the shop
// is closed, so the lobby steps by them too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "contracts/LobbyView.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Texture.h"

class Animator;
class ButtonSkinShop;
class Image;
class SkinControll;
class Text;

class Shop : public Component {
public:
    static constexpr int32_t PriceSkin = 500;
    static constexpr int32_t PriceRandomSkin = 500;
    // A swipe is a horizontal travel of more than this many screen pixels.
    static constexpr float SwipeThreshold = 50.f;
    static constexpr Vector2 SelectedMarkerSize{175.f, 100.f};
    static constexpr Vector2 MarkerSize{175.f, 60.f};
    static constexpr const char* PlacementExactSkin = "UnlockExactSkin";
    static constexpr const char* PlacementRandomSkin = "UnlockRandomSkin";

    // Scene data.
    Ref<ILobbyView> buildPlayer;
    // While shown, the shop counts as open.
    Ref<GameObject> interfaceShop;
    Ref<GameObject> interfaceLobby;
    Ref<GameObject> worldLobby;
    Ref<GameObject> worldShop;
    // The models the shop shows, one per monster.
    std::vector<Ref<SkinControll>> skinControlls;
    // One marker per monster number; the selected monster's is the taller (and, when
    // `tintMarkers` is set, in its own colour).
    std::vector<Ref<Image>> imgButtons;
    bool tintMarkers = false;
    Color markerColor = Color(1.f, 1.f, 1.f, 0.3f);
    Color selectedMarkerColor = Color::Hex(0xFFC23A);
    // One button per skin index; button k calls SelectSkinButton(k).
    std::vector<Ref<ButtonSkinShop>> buttonSkinShops;
    Ref<GameObject> randomButtonAds;
    Ref<GameObject> randomButtonCoins;
    // Fired with "Play" when the coins do not reach.
    Ref<Animator> animError;
    // Shown while a random skin can be bought with coins.
    Ref<GameObject> redNotif;
    // Optional: the selected monster's name, and what shows when it has no closed skin left.
    Ref<Text> textMonsterName;
    Ref<GameObject> allSkinsOpen;

    // The skin index last tapped or opened.
    int32_t numOpenSkin = 0;
    // Swipe tracking: the first touch (or the mouse) from where it went down to where it came up.
    Touch _touch;
    Vector2 touchStartPosition{0.f};
    Vector2 touchEndPosition{0.f};

    void Start() override;
    void Update() override;

    bool IsOpen() const;
    void OpenShop();
    void CloseShop();
    void SlideNext();
    void SlidePrew();
    void SelectMonster(int32_t numMonster);
    void UpdateShop();
    void SelectSkinButton(int32_t _numSkin);
    void OpenRandomSkin();
    void OpenRandomSkinCoins();
    void DressSkin();
    void UpdateButtons();
    void UpdateSkinButtons();
    void UpdateRndButtons();

    // Whether the shop shows monster `numMonster`: not unique, and with two skins or more.
    static bool ShowsMonster(int32_t numMonster);
    // The skin the shop's models show for a closed skin just tapped, until the monster is
    // stepped or the skin opened; -1 when they show the worn skin.
    int32_t previewSkin() const { return previewSkin_; }

private:
    // A tap's reward once its video completes.
    void OpenSkinAd();
    void Slide(bool next);
    // A random skin can be bought for coins now: enough coins, a level completed with the
    // monster since the last one, and a closed skin left.
    bool RandomForCoins() const;
    void Swipe();
    void ShowPreview(int32_t numSkin);
    const SpriteRef& Icon(int32_t monster, int32_t skin);

    int32_t previewSkin_ = -1;
    bool pointerDown_ = false;
    std::map<std::pair<int32_t, int32_t>, SpriteRef> icons_;
};
