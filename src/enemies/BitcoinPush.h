// Coins: the burst a coin box throws out when it breaks, and the coin itself, which lies
// for a while, then homes in on the monster and is credited to the saved coin total.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

// Throws `count` copies of `rbCoin` up and around, once.
class BitcoinPush : public Component {
public:
    Prefab rbCoin;  // one coin with a physics body
    int32_t count = 10;
    float power = 1.f;
    float rndPower = 1.f;
    bool isStop = false;  // the burst has happened

    int32_t Count() const { return count; }
    void SetCount(int32_t value) { count = value; }

    void Generator();
};

// A coin lying in the level. It finds the monster two seconds after it appears and then
// flies to a point above it; at the end of the level every coin left is credited at once.
class BitCoinFly : public Component {
public:
    static constexpr float FindTargetDelay = 2.f;
    // The coin heads for this point above the monster and is taken once this close to it.
    static constexpr float TargetHeight = 2.f;
    static constexpr float PickDistance = 1.f;

    Ref<GameObject> target;
    float speed = 7.f;

    void Start() override;
    void Update() override;
    // +1 coin and the coin goes.
    void AddBonus();

private:
    Routine FindTarget();
    void BeginFlight();
    static void MakeTriggers(Transform& t);
    bool credited_ = false;
    bool flying_ = false;
};
