// A lobby button that pays 500 coins for a rewarded video, as often as the player likes,
// and celebrates the payment with a coin shower flying to the coin counter. An offer with
// a follow-up wired to it also makes the selected monster's random skin purchasable for
// coins again, then runs the follow-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"

class RectTransform;

class CoinsOfferRV : public Component {
public:
    static constexpr int32_t Reward = 500;
    // The shower, as the debrief's: coins sprayed out in waves of ten, further and quicker
    // with every wave, then flown to the counter.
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
    static constexpr float FlyDelay = 0.25f;
    static constexpr float FlyTime = 0.8f;

    // Scene data.
    std::string _rvPlacement = "coinOffer";
    // The shower's coin images, hidden, used once each per shower in this order.
    std::vector<Ref<RectTransform>> _coins;
    // The coin counter they fly to.
    Ref<RectTransform> _endPos;
    // The follow-up; it runs (and the random skin is offered for coins again) only when
    // something listens.
    Event<> playAction;

    // Coins that reached the counter since the last payment.
    int32_t _coinsCollected = 0;
    Event<RectTransform*> CoinSpawnedCallback;
    Event<RectTransform*> CoinCollectedCallback;

    void OnEnable() override;
    void OnDisable() override;

    // The offer's button.
    void RequestRV();
    // The payment, once the video has completed.
    void GetReward();
    void SpawnCoins();
    void MoveCoinsToCoinDisplay(RectTransform* coin);
    void HideCoinCallback(RectTransform* coin);

private:
    Routine Shower();

    Subscription spawned_;
    Subscription collected_;
    RoutineHandle shower_;
};
