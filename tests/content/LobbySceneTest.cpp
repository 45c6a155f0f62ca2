// The lobby as the game builds it from the boot scene, headless: what it shows, and the
// way on from it to the next level, with an upgrade bought there on the way.
#include <gtest/gtest.h>

#include "abilities/PowerUp.h"
#include "abilities/UpgradePanel.h"
#include "content/GameScenes.h"
#include "content/LobbyScene.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "lobby/BuildPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace {

class LobbySceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Screen::Reset();
        // A player who has won a level: the game starts in the lobby.
        settings.SetInt("countCloseLevels", 1);
        BuildScope scope;
        GameObject* catalogueObject = GameObject::Create("Catalogue");
        catalogue = catalogueObject->AddComponent<RecordingCatalogue>();
        DontDestroyOnLoad(catalogueObject);
    }

    // Boots the game as the executable does and waits for the scene `name`.
    ::testing::AssertionResult BootInto(const std::string& name) {
        content::RegisterGameScenes(config);
        if (!engine->LoadSceneNow(content::BootScene))
            return ::testing::AssertionFailure() << "no boot scene";
        return WaitFor(name);
    }
    ::testing::AssertionResult WaitFor(const std::string& name) {
        if (TimeUntil([&] { return SceneManager::activeSceneName() == name; }) < 0.0)
            return ::testing::AssertionFailure() << "still in " << SceneManager::activeSceneName();
        return ::testing::AssertionSuccess();
    }

    bool Tap(Selectable* control) {
        UISystem::Get()->Layout();
        const Vector2 at = control->GetComponent<RectTransform>()->ScreenRect().center();
        UIEventSystem* ev = UIEventSystem::Get();
        ev->PointerDown(at);
        return ev->PointerUp(at) == control;
    }

    std::string TextOf(const char* objectName) {
        GameObject* go = GameObject::Find(objectName);
        Text* text = go ? go->GetComponent<Text>() : nullptr;
        return text ? text->text : "<none>";
    }

    BuildPlayer* Menu() { return FindObjectOfType<BuildPlayer>(); }
    Button* PlayButton() { return Menu()->buttonPlay->GetComponentInChildren<Button>(); }
    GameData& Game() { return *GameData::ins; }

    RecordingCatalogue* catalogue = nullptr;
};

TEST_F(LobbySceneTest, AWonLevelLeadsToALobbyThatShowsTheMonsterItsUpgradesAndPlays) {
    ASSERT_TRUE(BootInto(GameData::MainMenuScene));
    Frame();
    BuildPlayer* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(catalogue->Count("Lobby_Loaded"), 1);

    // What it shows: the monster and its name, the level to play, the coins, the panel.
    EXPECT_EQ(TextOf("MonsterName"), "ALIEN");
    EXPECT_EQ(TextOf("Text"), "Level 2");
    EXPECT_EQ(TextOf("Count"), "150");
    GameObject* model = GameObject::Find("Unit0");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->activeInHierarchy());
    EXPECT_NE(model->GetComponentInChildren<MeshRenderer>(), nullptr);
    EXPECT_NE(FindObjectOfType<Camera>(), nullptr);
    EXPECT_NE(FindObjectOfType<Light>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Camera>()->cullingMask & (1 << UpgradePanel::InterfaceLayer), 0);
    PowerUp* power = menu->powerUp.get();
    ASSERT_NE(power, nullptr);
    EXPECT_TRUE(power->gameObject().activeInHierarchy());
    // 150 coins buy the first speed level (100), not damage (500) or health (250).
    EXPECT_TRUE(power->buttonSpeedUps.coin->activeInHierarchy());
    EXPECT_TRUE(power->buttonDamageUps.video->activeInHierarchy());
    EXPECT_TRUE(power->buttonHealthUps.video->activeInHierarchy());
    EXPECT_EQ(power->buttonSpeedUps.level->text, "1");

    // Two quick taps on PLAY: the next level is asked for once.
    ASSERT_TRUE(Tap(PlayButton()));
    Tap(PlayButton());
    EXPECT_EQ(catalogue->Count("OnLevelStartedPlayButton"), 1);
    ASSERT_TRUE(WaitFor("Level_2")) << "one completed level plays the second level scene";
    EXPECT_TRUE(Game().roomControll);
}

// The monster stands in the gap between its name and the panel on every shape of phone.
TEST_F(LobbySceneTest, TheMonsterIsFramedBetweenItsNameAndThePanel) {
    ASSERT_TRUE(BootInto(GameData::MainMenuScene));
    Frame();
    auto* framing = FindObjectOfType<LobbyCamera>();
    ASSERT_NE(framing, nullptr);
    const struct { int width, height; } screens[] = {{1080, 1920}, {1080, 2400}, {1536, 2048}, {540, 960}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        Screen::SetSize(screen.width, screen.height);
        Frame();
        const float h = static_cast<float>(Screen::height);
        const float nameFoot = framing->above->ScreenRect().y / h;
        const float panelTop = framing->below->ScreenRect().yMax() / h;
        Camera& camera = *framing->camera;
        const Vector3 half(0.f, framing->subjectHeight * 0.5f, 0.f);
        const float head = camera.WorldToViewportPoint(framing->focus + half).y;
        const float feet = camera.WorldToViewportPoint(framing->focus - half).y;
        EXPECT_LT(head, nameFoot);
        EXPECT_GT(feet, panelTop);
        EXPECT_GT(head - feet, 0.6f * (nameFoot - panelTop)) << "it fills most of the gap";
    }
    Screen::Reset();
}

TEST_F(LobbySceneTest, UpgradesBoughtInTheLobbyMakeTheMonsterStrongerInTheNextLevel) {
    settings.SetInt("Coins", 1000);
    ASSERT_TRUE(BootInto(GameData::MainMenuScene));
    Frame();
    PowerUp* power = Menu()->powerUp.get();
    auto coinButton = [](ButtonPowerUp& row) { return row.coin->GetComponent<Button>(); };
    ASSERT_TRUE(Tap(coinButton(power->buttonDamageUps)));
    EXPECT_EQ(Game().coins, 500);

    // The counter counts down to the new balance rather than jumping.
    auto* counter = FindObjectOfType<LobbyCoinCounter>();
    ASSERT_NE(counter, nullptr);
    Frame();
    EXPECT_GT(counter->shown(), 500);
    EXPECT_LT(counter->shown(), 1000);
    Run(LobbyCoinCounter::CountSeconds + 0.1);
    EXPECT_EQ(counter->shown(), 500);
    EXPECT_EQ(TextOf("Count"), "500");

    ASSERT_TRUE(Tap(coinButton(power->buttonHealthUps)));
    Frame();
    ASSERT_TRUE(Tap(coinButton(power->buttonSpeedUps)));
    EXPECT_EQ(Game().coins, 150);

    ASSERT_TRUE(Tap(PlayButton()));
    ASSERT_TRUE(WaitFor("Level_2"));
    Frame();
    Player* player = Game().player.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->DamageHit(), 2) << "damage level 1 adds one to every hit";
    EXPECT_EQ(player->Hp(), Game().startHPMonster + 1) << "health level 1 adds one hit point";
    auto* joystick = player->GetComponent<PlayerJoystick>();
    EXPECT_NEAR(joystick->CalculateSpeed(), joystick->speed * 1.01f, 1e-4f) << "speed level 1 adds 1 %";
    EXPECT_EQ(settings.GetInt("Player_DamageAlien"), 1);
    EXPECT_EQ(settings.GetInt("Player_HealthAlien"), 1);
    EXPECT_EQ(settings.GetInt("Player_SpeedAlien"), 1);
}

}  // namespace
