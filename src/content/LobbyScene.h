// The lobby "MainMenu", where every won level returns: the monster on show in its own
// surroundings with its name, the progress of the current five levels, the coins and the
// coins offer, the settings, the way into the skin shop, and for the monster on show either
// its upgrades and PLAY, or the level it opens at and a trial for a video, or its opening
// for a video. The skin shop stands beside it, closed.
#pragma once

#include "platform/core/Core.h"

class Animator;
class AudioControll;
class BuildPlayer;
class Camera;
class Image;
class RectTransform;
class Shop;
class Text;
class Vibrations;

namespace content {

struct GameConfig;

// The names of the lobby's controls, for whoever presses them without a pointer.
inline constexpr const char* LobbyPlayButton = "ButtonPlay";
inline constexpr const char* LobbyTryButton = "ButtonTry";
inline constexpr const char* LobbyUnlockButton = "ButtonUnlock";
inline constexpr const char* LobbyNextButton = "ButtonNext";
inline constexpr const char* LobbyPrewButton = "ButtonPrew";
inline constexpr const char* LobbySettingsButton = "ButtonSettings";

// What the lobby's offers are placed in and wired to.
struct LobbySlots {
    // The lobby's interface (hidden while the skin shop is open) and its controller.
    Transform* lobbyInterface = nullptr;
    BuildPlayer* lobby = nullptr;
    Shop* shop = nullptr;
    // Where coins fly to, and where a shower of them spreads (over the whole free area).
    RectTransform* coinCounter = nullptr;
    Transform* showerArea = nullptr;
    // Beside the coin counter: the coins-for-a-video button.
    Transform* coinsOfferSlot = nullptr;
    // Under the coin counter at the right: the PvP arena offer's button ("PvpOfferSlot").
    Transform* pvpOfferSlot = nullptr;
    // On the progress bar's third point, the arena's mark ("PvpProgressMark").
    Transform* pvpProgressMark = nullptr;
    // Under the shop button at the left: the cross-promotion video ("XPromoSlot").
    Transform* xpromoSlot = nullptr;
    // The skin shop's own offer place, beside its coin counter, and its counter.
    Transform* shopOfferSlot = nullptr;
    RectTransform* shopCoinCounter = nullptr;
};

// Puts the lobby's offers into their slots: the coins offer in the lobby and in the shop
// (the shop's also brings back the random skin for coins). The PvP arena offer's button
// and its panel belong here too.
void AddLobbyOffers(const LobbySlots& slots);

// Builds the lobby into the scene being loaded.
void BuildLobbyScene(const GameConfig* config = nullptr);

}  // namespace content

// The coin total, counting up or down to a new balance and popping as it changes.
class LobbyCoinCounter : public Component {
public:
    Ref<Text> text;
    Ref<Animator> pop;
    // How long the count to a new total takes.
    static constexpr float CountSeconds = 0.6f;

    void Start() override;
    void Update() override;
    // The number on show (the balance once the count has caught up).
    int32_t shown() const { return static_cast<int32_t>(shown_); }

private:
    double shown_ = 0.0;
    double from_ = 0.0;
    int32_t target_ = 0;
    float elapsed_ = 0.f;
};

// Frames the monster in the gap the interface leaves for it (under its name, over the panel),
// however tall the screen is and whether a banner takes the screen's foot or not. While
// `shopInterface` is shown, the shop's name and panel bound the gap instead.
class LobbyCamera : public Component {
public:
    Ref<Camera> camera;
    // What is framed: the monster, `subjectHeight` tall around `focus`, its pedestal at its feet.
    Vector3 focus{0.f, 1.3f, 0.f};
    float subjectHeight = 2.6f;
    // The monster stands below `above`'s rectangle and over `below`'s.
    Ref<RectTransform> above;
    Ref<RectTransform> below;
    Ref<GameObject> shopInterface;
    Ref<RectTransform> shopAbove;
    Ref<RectTransform> shopBelow;
    // What shows where the surroundings end, in the lobby and in the shop.
    Color lobbyBackground = Color::Hex(0x3A55B0);
    Color shopBackground = Color::Hex(0x1A1040);
    // Degrees above the monster the camera looks from, and the share of the gap it fills.
    float elevation = 17.f;
    float fill = 0.74f;

    void LateUpdate() override;
};

// The way to a closed monster: the levels completed out of those it needs, as a bar and a
// figure ("3 / 12").
class LockProgress : public Component {
public:
    Ref<RectTransform> fill;
    Ref<Text> figure;
    // The bar's length when full.
    float length = 600.f;

    void LateUpdate() override;

private:
    int32_t done_ = -1;
    int32_t needed_ = -1;
};

// The settings popup: the sound and vibration switches; the lobby's voices hold still
// while it is open.
class LobbySettings : public Component {
public:
    Ref<GameObject> popup;
    Ref<BuildPlayer> buildPlayer;
    Ref<AudioControll> audioControll;
    Ref<Vibrations> vibrations;

    bool isOpen() const;
    void Open();
    void Close();
    void ToggleSound();
    void ToggleVibration();
    void OnDisable() override;

private:
    bool open_ = false;
};
