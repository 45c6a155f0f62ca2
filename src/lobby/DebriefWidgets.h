// The small components the debrief screens are made of besides the four that decide and
// pay: tap feedback on buttons, the coin counter the shower flies to, the captions that
// follow the win (claim multiplier, what is offered), the lazily painted skin previews,
// looping motions, and the in-level menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class AudioControll;
class Graphic;
class CoinsEffect;
class FinalGameUI;
class Image;
class RectTransform;
class Selectable;
class Text;
class Vibrations;
class WinPanelMeneger;

// Presses show: the button shrinks a little and darkens while held, springs back when let
// go, and stays dimmed while it takes no taps. Runs on real time, so it answers in a
// paused game too.
class TapFeedback : public Component {
public:
    static constexpr float PressedScale = 0.93f;
    static constexpr float PressedShade = 0.22f;
    static constexpr float DisabledShade = 0.45f;

    Ref<Selectable> button;
    // A black copy of the button's face over it, shown by its alpha.
    Ref<Graphic> shade;

    void OnEnable() override;
    void Update() override;

private:
    void Apply(bool pressed, bool usable);
    bool pressed_ = false;
    bool usable_ = true;
};

// The coin balance in the corner of the win panel, counting up as the shower's coins land
// on it and giving a little hop at each.
class CoinCounter : public Component {
public:
    Ref<Text> text;
    Ref<CoinsEffect> coinsEffect;
    // What hops.
    Ref<RectTransform> icon;

    int32_t shown() const { return shown_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Arrived(RectTransform* coin);
    void Write(int32_t value);
    int32_t shown_ = 0;
    Subscription arrivals_;
};

// The claim button's caption: "CLAIM x" and the level's multiplier.
class ClaimLabel : public Component {
public:
    Ref<Text> text;
    void OnEnable() override;
};

// The offer's captions: "NEW SKIN!" or "NEW MONSTER!" and the monster's and skin's names.
class SkinOfferView : public Component {
public:
    Ref<WinPanelMeneger> winPanel;
    Ref<Text> caption;
    Ref<Text> skinName;
    void Update() override;

private:
    int shownMonster_ = -2;
    int shownSkin_ = -2;
    int shownOffer_ = -1;
};

// A skin preview: paints its monster in the skin the first time it is shown, so a level
// pays only for the picture the win panel offers.
class SkinPortrait : public Component {
public:
    Ref<Image> image;
    int monster = 0;
    Color color = Color::White();
    std::string pattern = "plain";

    void OnEnable() override;
};

// A painted picture made the first time its image is shown: a level builds its hidden
// panels at no painting cost, and a picture painted once serves the rest of the run.
class LazyPicture : public Component {
public:
    Ref<Image> image;
    std::function<SpriteRef()> paint;

    void OnEnable() override;
};

// A motion that plays while its object is shown: a slow spin or a gentle pulse.
class LoopingMotion : public Component {
public:
    enum class Kind { Spin, Pulse };
    Kind kind = Kind::Pulse;
    // Seconds a turn (spin) or a swell (pulse) takes.
    float period = 1.f;
    // The pulse's largest scale.
    float amount = 1.08f;

    void OnEnable() override;
    void OnDisable() override;

private:
    Tween tween_;
};

// The in-level menu: a gear button opens a small paused menu with the sound and
// vibration switches, restart and the way to the lobby.
class LevelMenu : public Component {
public:
    Ref<GameObject> popup;
    Ref<FinalGameUI> finalGameUI;
    // The sound switch (on the menu) and the level's haptics component (found by its
    // object's name when unset; the level builds it after the menu).
    Ref<AudioControll> audioControll;
    Ref<Vibrations> vibrations;
    // The vibration switch's picture, and the pictures of both switches in both states,
    // painted when the menu first opens and handed to the switches then.
    Ref<Image> icoVibration;
    SpriteRef onVibration;
    SpriteRef offVibration;
    std::function<void(LevelMenu&)> paintIcons;

    bool isOpen() const;
    void Open();
    void Close();
    void ToggleSound();
    void ToggleVibration();
    void Restart();
    void ExitLobby();

    void Start() override;
    void OnDisable() override;

private:
    Vibrations* Haptics();
    // Both switches show their setting.
    void ShowSwitches();
    bool paused_ = false;
};
