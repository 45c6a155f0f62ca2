// Builds the lobby's upgrade panel into a canvas: a row each for damage (a sword),
// health (a heart) and speed (a boot), with the level badge, the coin and video
// buttons, the maximum mark, the can-buy marker, a burst of sparkles on an upgrade and
// a shake when coins are short. Laid out in the canvas's 1080 x 1920 units.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class AnimateBoostBooton;
class Animator;
class Button;
class Image;
class ParticleSystem;
class PowerUp;
class Selectable;
class Text;

namespace UpgradePanel {

// The layer of interface particle systems: the scene's cameras leave it out, since the
// particles are drawn as pictures on the canvas instead.
inline constexpr int InterfaceLayer = 5;

struct View {
    GameObject* panel = nullptr;
    PowerUp* powerUp = nullptr;
    AnimateBoostBooton* animateBoostBooton = nullptr;
    // Per row (damage, health, speed): the coin and video controls.
    Button* coinButtons[3] = {};
    Button* videoButtons[3] = {};
};

// Builds the panel over the whole rectangle of `parent` (an element of a canvas).
View Build(Transform& parent);

struct ChunkyButton {
    GameObject* root = nullptr;
    Button* button = nullptr;
    // Pops the button on every tap.
    Animator* animator = nullptr;
    // Where the caption and icons go.
    Transform* face = nullptr;
};

// A chunky button over the whole of `parent`: a face on a darker edge, with round corners
// of `radius`; the face sinks a little while held and the button pops on a tap.
ChunkyButton MakeChunkyButton(const char* name, Transform& parent, Color face, Color shade,
                              float radius = 40.f);

// A gold coin `size` across, centred `at` from the middle of the parent.
void DrawCoin(Transform& parent, Vector2 at, float size);

}  // namespace UpgradePanel

// Shows the particles of an interface particle system as small pictures on the canvas, one
// pooled image a particle, fading with the particle's life; at each new burst it fires
// "Play" on `punch` (a scale pop of what the burst came from).
class ParticleImages : public Component {
public:
    Ref<ParticleSystem> system;
    Ref<Animator> punch;
    std::vector<Ref<Image>> pool;
    // One colour per image, taken in turn.
    std::vector<Color> palette;

    void LateUpdate() override;

private:
    int lastCount_ = 0;
    float lastTime_ = 0.f;
};

// The filled part of a row's level bar: shown level out of 20 of the selected monster.
class UpgradeLevelBar : public Component {
public:
    enum class Stat { Damage, Health, Speed };
    Stat stat = Stat::Damage;
    Ref<Image> fill;
    void LateUpdate() override;
};

// A steady breathing of the object's scale, for what wants a tap.
class Pulse : public Component {
public:
    float amount = 0.05f;
    float perSecond = 1.2f;
    void Update() override;
    void OnDisable() override;
};

// A control's face sinks a little while the control is held down.
class PressLook : public Component {
public:
    Ref<Selectable> control;
    void Update() override;
};
