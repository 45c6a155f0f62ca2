// The TNT barrel: when it breaks it explodes, hurting the monster (unless it dashes) and
// every opponent and item around it through the room controller, so barrels in range go
// off in a chain.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/IEnemy.h"

class Vibrations;

class BarrelNukeTNT : public IEnemy {
public:
    static constexpr int32_t MonsterDamage = 1;

    int32_t health = 20;
    Ref<GameObject> destrObject;
    Ref<GameObject> boom;  // the explosion effect, shown where the barrel stood
    float radiusDamage = 20.f;
    Ref<Vibrations> vibrations;
    // Set before the blast spreads, so the blast cannot set this barrel off again.
    bool isDestroy = false;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    void DamageEnemy();
};
