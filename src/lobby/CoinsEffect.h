// The coin shower: coin images sprayed out from the middle of their rectangle in waves of
// ten, each then flying to the coin counter and put away there. It only shows coins; the
// caller has paid them before it plays.
#pragma once

#include <cstdint>
#include <vector>

#include "contracts/CoinsEffect.h"
#include "platform/core/Core.h"

class RectTransform;

class CoinsEffect : public ICoinsEffect {
public:
    // The spray: each coin moves out along a random direction by this much plus 50 to 399,
    // further and quicker with every wave of ten.
    static constexpr int WaveSize = 10;
    static constexpr float OffsetRange = 30.f;
    static constexpr float MinStartScale = 0.45f;
    static constexpr float MaxStartScale = 0.8f;
    static constexpr float StartDistance = 20.f;
    static constexpr float DistanceStep = 10.f;
    static constexpr float MinMoveTime = 0.6f;
    static constexpr float LongestMoveTime = 0.8f;
    static constexpr float MoveTimeStep = 0.05f;
    static constexpr float WavePause = 0.15f;
    static constexpr float GrowBy = 0.5f;
    static constexpr float GrowTime = 0.7f;
    // The flight to the counter.
    static constexpr float FlyDelay = 0.25f;
    static constexpr float FlyTime = 0.8f;

    // Scene data: the coin images, hidden, each used once per shower in this order; and
    // the counter they fly to, anchored at the top right corner of the coins' rectangle.
    std::vector<Ref<RectTransform>> _coins;
    Ref<RectTransform> _endPos;
    // Coins that reached the counter since the last Play.
    int32_t _coinsCollected = 0;
    // A coin has ended its spray; a coin has reached the counter.
    Event<RectTransform*> CoinSpawnedCallback;
    Event<RectTransform*> CoinCollectedCallback;

    void Play() override;
    void SpawnCoins();
    void MoveCoinsToCoinDisplay(RectTransform* coin);
    void HideCoinCallback(RectTransform* coin);

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Shower();

    Subscription spawned_;
    Subscription collected_;
    RoutineHandle shower_;
};
