// The look pickers that assemble an enemy's body from interchangeable parts of its
// scene object: a whole model chosen by number (SelectEnemy), preset part sets
// (MarkControll) and random robots (GenerateBot).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

class Enemy;
class RagdollControll;
class Animator;
class Rigidbody;

// One interchangeable model of an enemy.
struct UnitEnemyItem {
    Ref<GameObject> Unit;
    Ref<GameObject> targetRagdollControll;  // root of the model's ragdoll
    Ref<Animator> animator;
    Ref<Rigidbody> _rigidbody;
};

// Shows one model of `unitItems` and hands its body, animator and ragdoll to the enemy.
class SelectEnemy : public Component {
public:
    // Read when numEnemy is negative; nothing in the game writes it, so a player who
    // never set it sees model 0.
    static constexpr const char* NumMarkEnemyKey = "numMarkEnemy";

    Ref<Enemy> _Enemy;
    Ref<RagdollControll> _RagdollControll;
    std::vector<UnitEnemyItem> unitItems;
    int32_t numEnemy = -1;

    void Awake() override;
    void SelectUnit(int32_t num);
    // Hides every model.
    void Disable();
};

// One preset of MarkControll: an index into each part group.
struct Mark {
    int32_t num_Arm = 0;
    int32_t num_Body = 0;
    int32_t num_Face = 0;
    int32_t num_Head = 0;
    int32_t num_Legs = 0;
    // No group of this name exists; kept for the presets' layout.
    int32_t num_Wings = 0;
};

// Preset looks, chosen by scene controls.
class MarkControll : public Component {
public:
    std::vector<Mark> marks;
    std::vector<Ref<GameObject>> ARMS;
    std::vector<Ref<GameObject>> BODY;
    std::vector<Ref<GameObject>> FACE;
    std::vector<Ref<GameObject>> HEAD;
    std::vector<Ref<GameObject>> LEGS;

    void SetMarck(int32_t num);
    void DisableAll();
    void DisablePart(const std::vector<Ref<GameObject>>& parts);
};

// A random robot: one part of each group, drawn when the object is created.
class GenerateBot : public Component {
public:
    std::vector<Ref<GameObject>> ARMS;
    std::vector<Ref<GameObject>> BODY;
    std::vector<Ref<GameObject>> FACE;
    std::vector<Ref<GameObject>> HEAD;
    std::vector<Ref<GameObject>> LEGS;

    void Awake() override;
    // Hides the whole group and shows part[numSet].
    void RandomRobot(const std::vector<Ref<GameObject>>& part, int32_t numSet);
};
