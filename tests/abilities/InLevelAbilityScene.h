// A small level with the in-level ability controls as the level builder makes them: the
// room, a floor, the monster with its joystick, and the Shoot and Throw buttons, the badges,
// the ball and the range ring from AbilityHud. The abilities' cool-downs are set as the draw
// would set them; a test switches the controls on as the arriving icons do.
#pragma once

#include <gtest/gtest.h>

#include "abilities/AbilityBall.h"
#include "abilities/AbilityControll.h"
#include "abilities/AbilityHud.h"
#include "abilities/AbilityThrow.h"
#include "abilities/Ball.h"
#include "level/LevelScene.h"
#include "level/PlayerJoystick.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace abilities_test {

inline constexpr float kShootCoolDown = 5.f;
inline constexpr float kThrowCoolDown = 4.f;
// Where every level puts the monster.
inline const Vector3 kStart{0.f, -1.f, 10.f};

class InLevelAbilityScene : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game->startHPMonster = 3;
        MakeRoom();
        BuildScope scope;
        auto* floor = GameObject::Create("Floor");
        floor->tag = "Floor";
        floor->transform().SetPosition({0.f, -1.5f, 0.f});
        floor->AddComponent<BoxCollider>()->size = {200.f, 1.f, 400.f};
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Of(*canvas);
        stick = GameObject::Create("Joystick", &canvas->transform())->AddComponent<FloatingJoystick>();

        auto* go = GameObject::Create("Monster");
        go->tag = "Player";
        body = go->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotation;
        capsule = go->AddComponent<CapsuleCollider>();
        capsule->center = Vector3(0.f, 1.f, 0.f);
        player = go->AddComponent<Player>();
        auto* joystick = go->AddComponent<PlayerJoystick>();
        auto* model = GameObject::Create("Model", &go->transform());
        player->animator = model->AddComponent<Animator>();
        joystick->animator = player->animator;
        joystick->transformUnit = model;
        joystick->variableJoystick = stick;
        joystick->rb = body;
        joystick->speed = 5.f;
        trail = GameObject::Create("Trail", &go->transform());
        trail->SetActive(false);
        player->trail = trail;
        GameObject* head = GameObject::Create("PointUI", &go->transform());
        head->transform().SetLocalPosition({0.f, 2.6f, 0.f});
        player->pointUI = head;

        hud = AbilityHud::Build(canvas->transform(), *player, {Color::Green(), Color::Red(), Color::Blue()},
                                room);
        abilityManager->abilityControll = hud.controll;
        abilityManager->activAbility.timer_Shoot = kShootCoolDown;
        abilityManager->activAbility.timer_Throw = kThrowCoolDown;
    }

    // An opponent (or, with isBox, an item) that the ball and the monster can touch.
    level_test::FakeEnemy* Opponent(const Vector3& at, int32_t health = 10, bool isBox = false) {
        level_test::FakeEnemy* e = MakeEnemy(at, health, isBox);
        if (isBox) {
            auto* box = e->gameObject().AddComponent<BoxCollider>();
            box->size = Vector3(1.4f);
            box->center = Vector3(0.f, 0.7f, 0.f);
        } else {
            auto* rb = e->gameObject().AddComponent<Rigidbody>();
            rb->isKinematic = true;
            auto* c = e->gameObject().AddComponent<CapsuleCollider>();
            c->radius = 0.5f;
            c->height = 2.f;
            c->center = Vector3(0.f, 1.f, 0.f);
        }
        return e;
    }
    // What an arriving icon of the draw does.
    void Take(Ability::Special special) {
        Ability a;
        a.special = special;
        hud.controll->Activate(a);
    }
    Button& ShootButton() { return *hud.shoot->button; }
    Button& ThrowButton() { return *hud.dash->button; }
    GameObject& BallObject() { return hud.ball->gameObject(); }
    Vector3 Pos() const { return player->transform().position(); }
    PlayerUnit& Unit() { return game->playerUnits[static_cast<size_t>(game->selectUnit)]; }
    // At rest: hidden, under the monster, in front of its mouth.
    bool BallAtRest() {
        const Transform& t = BallObject().transform();
        return !BallObject().activeSelf() && t.parent() == &player->transform() &&
               VecMath::Distance(t.localPosition(), Ball::RestPosition) < 1e-4f;
    }

    FloatingJoystick* stick = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    Player* player = nullptr;
    GameObject* trail = nullptr;
    AbilityHud::Parts hud;
};

}  // namespace abilities_test
