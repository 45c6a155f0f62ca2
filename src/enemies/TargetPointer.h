// Edge arrows: one per enemy or heart, laid on the screen layer. While its target is out
// of view the arrow sits at the nearest screen edge and points from the monster toward
// it; inside the view, after the room ends or once the target is gone, it is invisible.
// Arrows never use the bottom band of the screen, where the joystick lives.
#pragma once

#include "enemies/TargetPointerLink.h"
#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Camera;
class Image;
class RectTransform;

class TargetPointer : public Component, public PointerAim {
public:
    using ArrowSpecial = ::ArrowSpecial;

    // Screen pixels at the bottom that arrows keep out of.
    static constexpr float BottomBand = 168.f;
    static constexpr const char* ArenaScene = "ArenaPvP_mini";

    // Scene data and state, in the order a scene sets them.
    Ref<GameObject> target;
    Ref<GameObject> player;     // the object tagged "Player"; found at creation when unset
    Ref<GameObject> playerIco;  // kept upright inside the turning arrow
    Ref<RectTransform> pointerRectTransform;
    Ref<Image> icoArrow;
    Ref<Image> icoPic;
    Color mainColor = Color::Red();
    SpriteRef defaultArrow;
    SpriteRef dangerArrow;
    SpriteRef healthArrow;
    SpriteRef defaultIco;
    SpriteRef bossIco;
    SpriteRef healthIco;
    bool isDefender = false;
    bool isArena = false;

    // Aims the arrow and picks its shape and icon by kind; a defender's arrow is drawn
    // over the others.
    void SetTarget(GameObject* _target, ArrowSpecial arrowSpecial) override;
    void SetColor(const Color& col) { mainColor = col; }

    void Awake() override;
    void Update() override;
    // The target's pose and the pictures' marks, asked for before the walk gets here.
    void Ahead() const override;

private:
    // Turns and places the arrow toward the target, with its icon upright; false when
    // there is no camera or monster to aim from.
    bool Aim(Camera& camera);
    void Paint(const Color& color);
    bool RoomOver() const;

    // The colour the arrow and its icon were last given, and which they were: an arrow
    // that stays shown (or hidden) leaves both pictures untouched.
    Color painted_ = Color::Clear();
    Ref<Image> paintedArrow_;
    Ref<Image> paintedPic_;
};
