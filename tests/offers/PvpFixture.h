// The run-long pieces the PvP arena offer lives among, as the boot scene holds them: the
// timers handler, the remote configuration over a service the test answers for, the offer
// itself, an event catalogue and an ad source that record what they are asked. They survive
// scene loads, so a test can follow the player into the arena and back.
#pragma once

#include <string>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "offers/PvpArenaOffer.h"
#include "offers/RemoteConfigManager.h"
#include "offers/TimersHandler.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/ui/UI.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

class PvpFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        GameAnalyticsRemoteConfig::SetCurrent(&remote);
        game = MakeGameData();
        game->SetEnabled(false);  // its start would load a scene
        RegisterEmptyScenes();
        BuildScope scope;
        GameObject* services = GameObject::Create("Services");
        DontDestroyOnLoad(services);
        catalogue = services->AddComponent<RecordingCatalogue>();
        ads = services->AddComponent<TestAdsSource>();
        services->AddComponent<AdsManager>();
        timers = GameObject::Create("TimersHandler")->AddComponent<TimersHandler>();
        GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
        offer = MakeOffer();
    }
    void TearDown() override {
        engine.reset();
        GameAnalyticsRemoteConfig::SetCurrent(nullptr);
        GameFixture::TearDown();
    }

    PvpArenaOffer* MakeOffer() { return GameObject::Create("PvpArenaOffer")->AddComponent<PvpArenaOffer>(); }
    // The service delivers "pvp_arena" (and the game takes it at once).
    void SetMode(const std::string& text) { remote.Deliver({{"pvp_arena", text}}); }

    // The loads asked for since the test began, of that scene.
    int Loads(const std::string& scene) const {
        int n = 0;
        for (const std::string& s : loadedScenes) n += s == scene;
        return n;
    }
    int Reported(const std::string& entry) const { return catalogue->Count(entry); }
    static bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    // A tap on a control, as the pointer presses it: false when it takes none.
    static bool Tap(GameObject* obj) {
        Button* b = obj ? obj->GetComponent<Button>() : nullptr;
        return b && b->Press();
    }
    static bool Tap(const Ref<GameObject>& obj) { return Tap(obj.get()); }

    FakeRemoteConfig remote;
    GameData* game = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    TestAdsSource* ads = nullptr;
    TimersHandler* timers = nullptr;
    PvpArenaOffer* offer = nullptr;
};
