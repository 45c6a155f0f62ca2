#include "offers/CoinsOfferRV.h"

#include "contracts/AmplitudeManager.h"
#include "core/GameData.h"
#include "platform/anim/Tween.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr Vector2 kMiddle{0.5f, 0.5f};
constexpr Vector2 kTopRight{1.f, 1.f};
}  // namespace

void CoinsOfferRV::OnEnable() {
    spawned_ = CoinSpawnedCallback.Subscribe([this](RectTransform* coin) { MoveCoinsToCoinDisplay(coin); });
    collected_ = CoinCollectedCallback.Subscribe([this](RectTransform* coin) { HideCoinCallback(coin); });
}

void CoinsOfferRV::OnDisable() {
    spawned_.Reset();
    collected_.Reset();
}

void CoinsOfferRV::RequestRV() {
    AmplitudeManager::Instance->CoinOfferLobbyRVRequest();
    Ref<CoinsOfferRV> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->GetReward();
        },
        _rvPlacement);
}

void CoinsOfferRV::GetReward() {
    AmplitudeManager::Instance->CoinOfferLobbyRVComplete();
    GameData& gd = *GameData::ins;
    // Paid and saved at once: a run that ends now keeps the coins.
    gd.AddCoins(Reward);
    if (playAction.count() > 0) {
        if (gd.selectUnit >= 0 && gd.selectUnit < static_cast<int32_t>(gd.playerUnits.size())) {
            gd.playerUnits[gd.selectUnit].levelLock_skin = gd.GetLevelMonster() - 1;
            // Saved with it, so the random skin the video paid for is still on offer after a restart.
            gd.SaveRndSkin();
        }
        playAction.Raise();
    }
    _coinsCollected = 0;
    SpawnCoins();
}

void CoinsOfferRV::SpawnCoins() {
    // One shower at a time: a new one takes the coins back from the last.
    StopRoutine(shower_);
    shower_ = StartRoutine(Shower());
}

Routine CoinsOfferRV::Shower() {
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
        // A coin still out from an earlier shower starts again from the middle.
        Tween::Kill(&coin->gameObject());
        coin->SetAnchors(kMiddle, kMiddle);
        coin->gameObject().SetActive(true);
        coin->SetAnchoredPosition(Vector2(0.f));
        const float scale = Random::Range(MinStartScale, MaxStartScale);
        coin->transform().SetLocalScale(Vector3(scale));
        const float reach = distance + static_cast<float>(Random::Range(50, 400));
        const float time = Random::Range(MinMoveTime, longest);
        Ref<CoinsOfferRV> self(this);
        Ref<RectTransform> target(coin);
        Tween::AnchorPos(*coin, VecMath::Normalized(direction) * reach, time).OnComplete([self, target] {
            if (self && target) self->CoinSpawnedCallback.Raise(target.get());
        });
        Tween::Scale(coin->transform(), scale + GrowBy, GrowTime);
        if (wave == WaveSize) {
            wave = 0;
            distance += DistanceStep;
            longest -= MoveTimeStep;
            co_await WaitForSeconds(WavePause);
        }
    }
}

void CoinsOfferRV::MoveCoinsToCoinDisplay(RectTransform* coin) {
    Debug::Log("MoveCoinsToCoinDisplay");
    if (!coin) return;
    coin->SetAnchorsKeepPlace(kTopRight, kTopRight);
    if (!_endPos) {
        Debug::LogWarning("CoinsOfferRV: no coin counter to fly to; the coin lands where it is");
        CoinCollectedCallback.Raise(coin);
        return;
    }
    Ref<CoinsOfferRV> self(this);
    Ref<RectTransform> target(coin);
    Tween::AnchorPos(*coin, _endPos->anchoredPosition(), FlyTime)
        .SetDelay(FlyDelay)
        .OnComplete([self, target] {
            if (self && target) self->CoinCollectedCallback.Raise(target.get());
        });
}

void CoinsOfferRV::HideCoinCallback(RectTransform* coin) {
    if (!coin) return;
    coin->SetAnchorsKeepPlace(kMiddle, kMiddle);
    coin->gameObject().SetActive(false);
    ++_coinsCollected;
}
