// In a level: puts the chosen monster's model under the player's control (its animator,
// trail and marker anchor to the monster and the joystick), and lets the try-monster offer
// swap the model and its skin for this one level. The selected monster stays the one whose
// upgrades and records the level plays with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

class Animator;
class Player;
class PlayerJoystick;
class SkinControll;

// One monster's model in the level scene.
struct UnitItem {
    Ref<GameObject> Unit;
    Ref<Animator> unitAnimator;
    // Where the monster's on-screen markers attach.
    Ref<GameObject> pointUI;
    Ref<GameObject> trail;
    Ref<::SkinControll> SkinControll;
};

class SelectPlayer : public Component {
public:
    // Scene data.
    Ref<Player> _Player;
    Ref<PlayerJoystick> _PlayerJoystick;
    // One entry per monster number.
    std::vector<UnitItem> unitItems;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SelectUnit(int32_t num);
    // The try-monster offer was taken: the level goes on in `monster`'s model and `skin`.
    void ChangeMonster(int32_t monster, int32_t skin);
    // Hides every monster's model.
    void Disable();

    // The monster whose model is under control; -1 before one is.
    int32_t shownMonster() const { return shown_; }

private:
    Subscription changeMonster_;
    int32_t shown_ = -1;
};
