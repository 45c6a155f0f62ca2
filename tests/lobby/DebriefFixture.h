// A small level built as the game builds it (its room, monster, opponents and debrief
// screens), with doubles at the edge: a recording event catalogue and an ad source whose
// rewarded videos the test answers. Tests win or lose the level, tap the panels' buttons
// where they are drawn, and read what the game shows, saves and reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "contracts/IEnemy.h"
#include "contracts/Placements.h"
#include "core/PauseGame.h"
#include "level/RoomControll.h"
#include "lobby/CoinsEffect.h"
#include "lobby/DebriefScreens.h"
#include "lobby/FinalGameUI.h"
#include "lobby/TextWinCoins.h"
#include "lobby/WinPanelMeneger.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace lobby_test {

// Three opponents, a navigation point, the monster.
inline constexpr const char* kRoom =
    "name: Room\n"
    "grid:\n"
    "#######\n"
    "#e*e.e#\n"
    "#.....#\n"
    "#..P..#\n"
    "#######\n";

class DebriefFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Time::SetTimeScale(1.f);
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        game = MakeGameData();
        game->SetEnabled(false);  // its start would load the first level over the test's
        RegisterEmptyScenes();
        BuildScope scope;
        GameObject* catalogueObject = GameObject::Create("Catalogue");
        catalogue = catalogueObject->AddComponent<RecordingCatalogue>();
        DontDestroyOnLoad(catalogueObject);
        GameObject* adsObject = GameObject::Create("Ads");
        ads = adsObject->AddComponent<TestAdsSource>();
        adsObject->AddComponent<AdsManager>()->interstitialAdPlacements = {Placements::LevelFailedExitLobby,
                                                                           Placements::GUIRestart};
        DontDestroyOnLoad(adsObject);
        GameObject* pauseObject = GameObject::Create("PauseGame");
        pauseObject->AddComponent<PauseGame>();
        DontDestroyOnLoad(pauseObject);
    }
    void TearDown() override {
        Time::SetTimeScale(1.f);
        GameFixture::TearDown();
    }

    // (Re)loads the room; its start runs in the frames after.
    void Load() {
        ASSERT_TRUE(LoadTextLevel("Room", kRoom));
        engine->StepFrames(2);
        DeclineTryMonsterOffer();
        room = GameData::ins->roomControll.get();
        ASSERT_TRUE(room);
        ASSERT_TRUE(room->WinLevel && room->gameOverUI);
        const std::vector<FinalGameUI*> found = FindObjectsOfType<FinalGameUI>();
        ASSERT_EQ(found.size(), 1u);
        ui = found.front();
        winPanel = room->WinLevel->GetComponent<WinPanelMeneger>();
        ASSERT_TRUE(winPanel);
    }
    // The monster's blows end `count` of the opponents.
    void Kill(int count) {
        std::vector<Ref<IEnemy>> alive = room->enemies;
        for (int i = 0; i < count && i < static_cast<int>(alive.size()); ++i)
            if (alive[i]) alive[i]->Damege(1000, true, "Player");
        Frame();
    }
    // The win panel as the room controller shows it, settled.
    void ShowWin() {
        room->ShowWinPopup();
        engine->StepFrames(3);
        ASSERT_TRUE(room->WinLevel->activeSelf());
    }
    void Lose() {
        room->GameOver("Water");
        Run(1.1);
        ASSERT_TRUE(room->gameOverUI->activeSelf());
    }
    static void OpenEverySkin() {
        for (PlayerUnit& unit : GameData::ins->playerUnits)
            for (TextureSkinPack& skin : unit.skins) skin.isOpen = true;
    }
    static void SetSkins(int monster, const std::vector<int>& open) {
        std::vector<TextureSkinPack>& skins = GameData::ins->playerUnits[monster].skins;
        for (size_t s = 1; s < skins.size(); ++s)
            skins[s].isOpen = std::find(open.begin(), open.end(), static_cast<int>(s)) != open.end();
    }

    // A tap on the shown button of that name under `panel`, where the screen draws it.
    bool Tap(GameObject& panel, const std::string& name) {
        Button* button = DebriefScreens::FindButton(panel, name);
        if (!button) return false;
        const Vector2 at = RectTransform::Of(button->gameObject())->ScreenRect().center();
        UIEventSystem* events = UIEventSystem::Get();
        events->PointerDown(at);
        return events->PointerUp(at) == button;
    }
    bool Shown(GameObject& panel, const std::string& name) {
        return DebriefScreens::FindButton(panel, name) != nullptr;
    }
    int SavedCoins() const { return settings.GetInt("Coins", -1); }
    std::string CoinFigure() const { return ui->textCoins->textCoins->text; }
    bool Left() const {
        return std::find(loadedScenes.begin(), loadedScenes.end(), "MainMenu") != loadedScenes.end();
    }

    GameData* game = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    TestAdsSource* ads = nullptr;
    RoomControll* room = nullptr;
    FinalGameUI* ui = nullptr;
    WinPanelMeneger* winPanel = nullptr;
};

}  // namespace lobby_test
