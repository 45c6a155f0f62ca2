// The nuclear barrel: breaks on the monster's touch or any blow that empties its health
// and leaves a green pool on the floor that slows the enemies walking into it.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/IEnemy.h"

class Vibrations;

class BarrelNuke : public IEnemy {
public:
    // Where the pool lies, just on top of the floor.
    static constexpr float PoolHeight = -0.921648f;

    int32_t health = 20;
    Ref<GameObject> destrObject;
    // Tagged "GreenPool"; hidden until the barrel breaks, then left for the rest of the level.
    Ref<GameObject> pool;
    Ref<Vibrations> vibrations;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    void DamageEnemy();
};
