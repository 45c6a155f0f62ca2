// A destructible box: anything that hits it hard enough breaks it in one go; a coin box
// then bursts into coins and counts on the level's box counter.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/IEnemy.h"

class BitcoinPush;
class Collider;
class Vibrations;

class Box : public IEnemy {
public:
    // Debris of a broken box lives on this long.
    static constexpr float DebrisLifetime = 5.f;

    int32_t health = 20;
    Ref<GameObject> destrObject;  // hidden until the box breaks
    bool isDrop = false;
    Ref<BitcoinPush> bitcoinPush;
    Ref<Collider> boxCollider;
    Ref<Vibrations> vibrations;
    bool ignore = false;

    bool IsDrop() const { return isDrop; }

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    // Broken by a knocked-back enemy flying into it.
    void DamageEnemy();
};

// Detaches debris from what broke, shows it and removes it after DebrisLifetime.
void ReleaseDebris(const Ref<GameObject>& debris);
