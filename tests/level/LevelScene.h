// A small level in the headless engine for the room controller and monster tests: the
// game controller, a room with its panels and navigation points, recording doubles of
// the event catalogue, the review prompt and the ad source, and simple opponents.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/AbilityManager.h"
#include "ads/AdsManager.h"
#include "contracts/AbilityControll.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/GameReviewManager.h"
#include "contracts/IAdMediationSource.h"
#include "contracts/IEnemy.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/sdk/AdMediationEvents.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace level_test {

using ::RecordingCatalogue;

// The review prompt never calls back, as the store's does not.
class RecordingReview : public GameReviewManager {
public:
    int asked = 0;
    void ShowReviewPopup(std::function<void()>) override { ++asked; }
    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }
};

class RecordingAbility : public IAbilityControll {
public:
    int deactivated = 0;
    void Activate(const Ability&) override {}
    void Deactivate() override { ++deactivated; }
};

// An ad source whose interstitial readiness the test sets; records what it was asked to show.
class TestMaxSource : public IAdMediationSource {
public:
    bool ready = false;
    std::vector<std::pair<std::string, double>> shown;

    bool InterstitialReady() override { return ready; }
    void PrepareBanner(BannerLocation) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    Rect GetCurrentRect() override { return {0.f, 0.f, 1.f, 1.f}; }
    void PrepareInterstitialAd() override {}
    void ShowInterstitialAd(const std::string& placement) override {
        shown.emplace_back(placement, Time::time());
    }
    void PrepareRewardedVideo() override {}
    void ShowRewardedVideo(const std::string&, RewardedVideoCallback) override {}
};

// An opponent that dies as the real kinds do: at 0 health it credits the kill and
// reports its death to the room controller. As an item (isBox) it only breaks.
class FakeEnemy : public IEnemy {
public:
    struct Blow {
        int32_t value;
        bool isPlayer;
        std::string nameKiller;
    };
    std::vector<Blow> blows;
    int activations = 0;
    int numMonster = -1;
    bool dead = false;

    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override {
        blows.push_back({value, isPlayer, nameKiller});
        if (dead) return;
        SetHealth(GetHealth() - value);
        if (GetHealth() > 0) return;
        dead = true;
        if (isBox) return;
        if (auto* room = GameData::ins->roomControll.get()) {
            room->AddCountKills(nameKiller);
            room->EnemyDestroy(this);
        }
    }
    void Activate() override { ++activations; }
    void SetNumMonster(int32_t num) override { numMonster = num; }
};

class LevelFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Time::SetTimeScale(1.f);
        game = MakeGameData();
        // The controller's start would load the first scene over the test's level.
        game->SetEnabled(false);
        BuildScope scope;
        catalogue = GameObject::Create("Catalogue")->AddComponent<RecordingCatalogue>();
        review = GameObject::Create("Review")->AddComponent<RecordingReview>();
        auto* abilityObject = GameObject::Create("AbilityManager");
        abilityManager = abilityObject->AddComponent<AbilityManager>();
        ability = abilityObject->AddComponent<RecordingAbility>();
        abilityManager->abilityControll = ability;
    }
    void TearDown() override {
        Time::SetTimeScale(1.f);
        GameFixture::TearDown();
    }

    // The room with hidden panels and `points` navigation points. Its start (the scene
    // scan) runs at the next frame, after the test has placed the opponents.
    RoomControll* MakeRoom(int points = 3) {
        BuildScope scope;
        room = GameObject::Create("RoomControll")->AddComponent<RoomControll>();
        room->WinLevel = GameObject::Create("WinLevel");
        room->gameOverUI = GameObject::Create("GameOverUI");
        room->WinLevel->SetActive(false);
        room->gameOverUI->SetActive(false);
        for (int i = 0; i < points; ++i) {
            auto* p = GameObject::Create("Point" + std::to_string(i));
            p->tag = "PointWay";
            p->transform().SetPosition({static_cast<float>(10 * i), -1.f, 0.f});
        }
        return room;
    }
    FakeEnemy* MakeEnemy(const Vector3& position, int32_t health = 2, bool isBox = false) {
        BuildScope scope;
        auto* go = GameObject::Create(isBox ? "Box" : "Enemy");
        go->tag = "Enemy";
        go->transform().SetPosition(position);
        auto* e = go->AddComponent<FakeEnemy>();
        e->isBox = isBox;
        e->SetHealth(health);
        return e;
    }
    // An ads facade over a source that the game controller asks about readiness.
    TestMaxSource* MakeAds(bool ready) {
        BuildScope scope;
        auto* go = GameObject::Create("Ads");
        auto* source = go->AddComponent<TestMaxSource>();
        source->ready = ready;
        auto* ads = go->AddComponent<AdsManager>();
        ads->interstitialAdPlacements = {RoomControll::WinInterstitialPlacement};
        game->appLovinMaxBehaviour = source;
        return source;
    }

    GameData* game = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    RecordingReview* review = nullptr;
    AbilityManager* abilityManager = nullptr;
    RecordingAbility* ability = nullptr;
    RoomControll* room = nullptr;
};

}  // namespace level_test
