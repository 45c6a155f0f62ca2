// The lobby "MainMenu", where every won level returns: the selected monster on its
// pedestal with its name, the level to play next, the coin counter, the upgrade panel
// and the play button that loads the next level.
#pragma once

#include "platform/core/Core.h"

class AnimateBoostBooton;
class Animator;
class Button;
class Camera;
class PowerUp;
class RectTransform;
class Text;

namespace content {

struct GameConfig;

// Builds the lobby into the scene being loaded. With `config`, the monster wears its skin.
void BuildLobbyScene(const GameConfig* config = nullptr);

}  // namespace content

// The lobby's controller: starts the upgrade panel on the monster on show, and plays.
class LobbyMenu : public Component {
public:
    Ref<Button> buttonPlay;
    Ref<PowerUp> powerUp;
    Ref<AnimateBoostBooton> animateBoostBooton;
    // The monster's lobby model; it strikes a pose now and then.
    Ref<Animator> animatorUnit;

    // Every so often the monster on show strikes out.
    static constexpr float IdleAttackSeconds = 5.f;

    void Awake() override;
    void Start() override;
    // The play button: the next level, once.
    void PlayGame();

private:
    Routine PlayAnimationAttack();
    bool playing_ = false;
};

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
// however tall the screen is and whether a banner takes the screen's foot or not.
class LobbyCamera : public Component {
public:
    Ref<Camera> camera;
    // What is framed: the monster, `subjectHeight` tall around `focus`, its pedestal at its feet.
    Vector3 focus{0.f, 1.3f, 0.f};
    float subjectHeight = 2.6f;
    // The monster stands below `above`'s rectangle and over `below`'s.
    Ref<RectTransform> above;
    Ref<RectTransform> below;
    // Degrees above the monster the camera looks from, and the share of the gap it fills.
    float elevation = 17.f;
    float fill = 0.78f;

    void LateUpdate() override;
};
