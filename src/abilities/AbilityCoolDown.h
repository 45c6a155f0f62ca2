// What the Shoot and Throw buttons share: a button that works only while an opponent is
// within range of the monster (and the monster is in play), and a cool-down after each use
// shown as a dark radial fill over the button and the seconds left.
#pragma once

#include <string>

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class Button;
class Image;
class Text;
class Player;
struct ActivAbility;

class AbilityCoolDown : public Component {
public:
    // Scene data and state, in the order a scene sets them.
    Ref<Button> button;
    float timer = 0.f;        // cool-down left; 0 at start, so the first use is immediate
    float timer_time = 0.f;   // the full cool-down, read from the level's abilities at start-up
    Ref<Image> timerImage;    // radial fill: the part of the cool-down still to run
    Ref<Text> textTimer;      // the seconds left
    bool isDistance = false;  // an opponent is in range (set once the cool-down is over)

    // The seconds as the button writes them: one decimal ("0.0"), never below zero.
    static std::string FormatSeconds(float seconds);

    void Start() override;
    void Update() override;
    // Bound to the button: reports the use, sets the monster off, starts the cool-down.
    void Activate();

protected:
    virtual Ability::Special Kind() const = 0;
    virtual float CoolDownOf(const ActivAbility& taken) const = 0;
    virtual void Use(Player& monster) = 0;

private:
    void SetInteractable(bool value);
    void SetFill(float value);
};
