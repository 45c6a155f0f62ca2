/*
 * Sends a set of coins out from the middle and then to the counter, one event linking each stage
 * to the next. Shower starts the outward flight, whose end raises CoinSpawnedCallback; that
 * handler starts the flight to the counter, whose end raises CoinCollectedCallback; the last
 * handler hides and counts the coin. The handlers are subscribed only while the component is
 * enabled, so the chain needs it enabled throughout.
 */
#include "lobby/CoinsEffect.h"

#include "platform/anim/Tween.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr Vector2 kMiddle{0.5f, 0.5f};
constexpr Vector2 kTopRight{1.f, 1.f};
}  // namespace

void CoinsEffect::OnEnable() {
    spawned_ = CoinSpawnedCallback.Subscribe([this](RectTransform* coin) { MoveCoinsToCoinDisplay(coin); });
    collected_ = CoinCollectedCallback.Subscribe([this](RectTransform* coin) { HideCoinCallback(coin); });
}

void CoinsEffect::OnDisable() {
    spawned_.Reset();
    collected_.Reset();
}

void CoinsEffect::Play() {
    _coinsCollected = 0;
    SpawnCoins();
}

void CoinsEffect::SpawnCoins() {
    // One shower at a time: a new one takes every coin back from the last, so none of them
    // lands twice.
    StopRoutine(shower_);
    for (const Ref<RectTransform>& coin : _coins) {
        if (!coin) continue;
        Tween::Kill(&coin->gameObject());
        // A coin caught on its way to the counter still has top-right anchors. Shower places coins
        // at zero, which means the middle only with these anchors.
        coin->SetAnchors(kMiddle, kMiddle);
        coin->gameObject().SetActive(false);
    }
    shower_ = StartRoutine(Shower());
}

Routine CoinsEffect::Shower() {
    int wave = 0;
    float distance = StartDistance;
    float longest = LongestMoveTime;
    const size_t count = _coins.size();
    for (size_t i = 0; i < count; ++i) {
        RectTransform* coin = _coins[i].get();
        if (!coin) continue;
        ++wave;
        const Vector2 direction(Random::Range(-OffsetRange, OffsetRange),
                                Random::Range(-OffsetRange, OffsetRange));
        coin->gameObject().SetActive(true);
        coin->SetAnchoredPosition(Vector2(0.f));
        const float scale = Random::Range(MinStartScale, MaxStartScale);
        coin->transform().SetLocalScale(Vector3(scale));
        const float reach = distance + static_cast<float>(Random::Range(50, 400));
        const float time = Random::Range(MinMoveTime, longest);
        Ref<CoinsEffect> self(this);
        Ref<RectTransform> target(coin);
        Tween::AnchorPos(*coin, VecMath::Normalized(direction) * reach, time).OnComplete([self, target] {
            if (self && target) self->CoinSpawnedCallback.Raise(target.get());
        });
        Tween::Scale(coin->transform(), scale + GrowBy, GrowTime);
        // Missing coins do not count towards a wave. After each full one the next flies farther,
        // with a lower upper limit on its flight time.
        if (wave == WaveSize) {
            wave = 0;
            distance += DistanceStep;
            longest -= MoveTimeStep;
            co_await WaitForSeconds(WavePause);
        }
    }
}

void CoinsEffect::MoveCoinsToCoinDisplay(RectTransform* coin) {
    Debug::Log("MoveCoinsToCoinDisplay");
    if (!coin) return;
    // The counter's anchored position is measured from its anchors, so the coin switches to the
    // top-right corner before flying there, without jumping on screen.
    coin->SetAnchorsKeepPlace(kTopRight, kTopRight);
    if (!_endPos) {
        Debug::LogWarning("CoinsEffect: no coin counter to fly to; the coin lands where it is");
        // Raised even without a flight, so the coin is still hidden and counted.
        CoinCollectedCallback.Raise(coin);
        return;
    }
    Ref<CoinsEffect> self(this);
    Ref<RectTransform> target(coin);
    Tween::AnchorPos(*coin, _endPos->anchoredPosition(), FlyTime)
        .SetDelay(FlyDelay)
        .OnComplete([self, target] {
            if (self && target) self->CoinCollectedCallback.Raise(target.get());
        });
}

void CoinsEffect::HideCoinCallback(RectTransform* coin) {
    if (!coin) return;
    coin->SetAnchorsKeepPlace(kMiddle, kMiddle);
    coin->gameObject().SetActive(false);
    // Play resets this count; calling SpawnCoins directly carries on from the old one.
    ++_coinsCollected;
}
