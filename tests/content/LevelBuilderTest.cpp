// Building a level scene from its file: what a level holds, and what happens to a
// file that is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/GameScenes.h"
#include "content/LevelBuilder.h"
#include "contracts/IEnemy.h"
#include "core/SceneHelpers.h"
#include "enemies/LevelTriggers.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "lobby/DebriefScreens.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/TestSupport.h"

namespace {

// Sets up an engine with physics, navigation and the game's data, but no level: each test builds
// its own from text or from a file.
class LevelBuilderTest : public GameFixture {
protected:
    void SetUp() override {
        // The base goes first, as the lines after it already use the engine.
        GameFixture::SetUp();
        Debug::SetConsole(false);
        // The results are dropped; the calls are there so that both systems have been asked for
        // before a level is built.
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        MakeGameData()->SetEnabled(false);  // its start would load the first level
    }
};

// The "hello level": a room of two enemies, a box, water, and the monster.
TEST_F(LevelBuilderTest, HelloLevelHoldsWhatTheGridSays) {
    // The counts checked below can be read off this grid: two e for the enemies, one b for the
    // box, one ~ for the water and two * for the navigation points. P stands in row 4, column 3,
    // counted from 0; the middle of seven columns is x = 0.
    const char* text =
        "name: Hello\n"
        "grid:\n"
        "#######\n"
        "#*.e.*#\n"
        "#.~.b.#\n"
        "#..e..#\n"
        "#..P..#\n"
        "###D###\n";
    ASSERT_TRUE(LoadTextLevel("Hello", text));
    engine->StepFrames(2);

    Player* player = GameData::ins->player.get();
    ASSERT_NE(player, nullptr);
    // Compares the distance to the centre of the cell and allows 0.05, so a slight shift during
    // the two frames does not matter.
    EXPECT_NEAR(glm::distance(player->transform().position(), Vector3(0.f, -1.f, 10.f)), 0.f, 0.05f);
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->enemies.size(), 2u);
    EXPECT_EQ(room->items.size(), 1u);
    EXPECT_EQ(room->pointsNav.size(), 2u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Water").size(), 1u);
    // Only the presence of walls is checked; how many objects the # cells become is left open.
    EXPECT_FALSE(GameObject::FindGameObjectsWithTag("Wall").empty());
    EXPECT_TRUE(engine->GetSystem<NavMeshSystem>().hasNavMesh());
    // The cell above the monster is two units further along z.
    EXPECT_EQ(content::CellCenter(level, level.playerRow - 1, level.playerCol), Vector3(0.f, -1.f, 12.f));
    ASSERT_TRUE(room->doorIn);
    EXPECT_TRUE(room->doorIn->activeSelf()) << "the door closed behind the monster as it stood in the room";
}

// Shows each end panel by hand instead of playing to it, presses its button and checks which scene
// comes up.
TEST_F(LevelBuilderTest, EndScreensButtonsGoOnThroughTheGameController) {
    // The scene's builder below captures this by reference and runs again on restart, so it has to
    // outlive both loads.
    content::LevelDef def;
    std::string error;
    ASSERT_TRUE(content::ParseLevel("grid:\n#####\n#*e.#\n#.P.#\n#####\n", "end.txt", def, error)) << error;
    RegisterEmptyScenes();
    SceneManager::RegisterScene("End", [&](Scene&) { content::BuildLevel(def); });
    ASSERT_TRUE(engine->LoadSceneNow("End"));
    engine->StepFrames(2);
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_TRUE(room && room->WinLevel && room->gameOverUI);
    room->gameOverUI->SetActive(true);
    Button* restart = DebriefScreens::FindButton(*room->gameOverUI, DebriefScreens::RestartButton);
    ASSERT_TRUE(restart && DebriefScreens::FindButton(*room->gameOverUI, DebriefScreens::LobbyButton));
    restart->Press();
    engine->Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "End") << "restart loads the level again";

    // The restart built the level a second time, so the room is fetched again; the earlier pointer
    // belongs to the scene that was left.
    room = GameData::ins->roomControll.get();
    room->WinLevel->SetActive(true);
    Button* next = DebriefScreens::FindButton(*room->WinLevel, DebriefScreens::NextButton);
    ASSERT_TRUE(next);
    next->Press();
    engine->Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
    // Read after both presses, so a restart that counted the level as well would show up here.
    EXPECT_EQ(GameData::ins->countCloseLevels, 1) << "continue counts the level";
}

// Points the game at a temporary assets folder with the real game.json and one broken level, then
// loads that level by name.
TEST_F(LevelBuilderTest, RefusedLevelFileSendsTheGameToTheLobbyWithNothingBuilt) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "levels");
    // Has to run before MG_ASSETS is set, while AssetsFolder still names the shipped folder to
    // copy from.
    std::filesystem::copy_file(content::AssetsFolder() + "/game.json", assets.file("game.json"));
    {
        // The inner block closes the stream, which puts the text on disk before the level is
        // loaded.
        std::ofstream broken(assets.path() / "levels" / "Level_1.txt");
        broken << "name: Level_1\ngrid:\n#####\n#P*e#\n#?..#\n#####\n";
    }
    setenv("MG_ASSETS", assets.path().c_str(), 1);
    content::RegisterGameScenes(config);
    // Must exist before the load, because the error is logged while the scene is being built.
    LogCapture logs;
    // The load itself succeeds although the file is refused: the scene is registered, and only its
    // builder gives up.
    ASSERT_TRUE(engine->LoadSceneNow("Level_1"));
    unsetenv("MG_ASSETS");
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Level_1.txt:5:2: unknown cell '?'"));
    EXPECT_EQ(FindObjectOfType<RoomControll>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Player>(), nullptr);
    // The move to the lobby is not part of the load; it is checked after one more tick.
    engine->Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

}  // namespace

namespace {

// Finds the text of one reading by its path under the HUD, for example "Level/Text". Gives null
// when the HUD, the path or the Text component is absent, so callers check before reading.
Text* HudText(const char* pill) {
    GameObject* hud = GameObject::Find("LevelHud");
    if (!hud) return nullptr;
    Transform* t = hud->transform().Find(std::string(pill) + "/Text");
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

// The readings along the top follow the game: the level the player is on, the coins,
// the kills out of all, the boxes broken; a hit flashes the screen.
TEST_F(LevelBuilderTest, LevelScreenShowsTheLevelCoinsKillsAndBoxes) {
    // Set before the level is loaded, so the first readings must come from the game's data and not
    // from zero.
    GameData::ins->countCloseLevels = 7;
    GameData::ins->coins = 340;
    const char* text =
        "grid:\n"
        "#######\n"
        "#*e.e*#\n"
        "#..b..#\n"
        "#..P..#\n"
        "###D###\n";
    ASSERT_TRUE(LoadTextLevel("Hud", text));
    engine->StepFrames(2);
    Text* level = HudText("Level");
    Text* coins = HudText("Coins");
    Text* kills = HudText("Kills");
    Text* boxes = HudText("Boxes");
    // The four pointers are kept for the rest of the test; the later checks expect the same Text
    // objects to be updated in place.
    ASSERT_TRUE(level && coins && kills && boxes);
    EXPECT_EQ(level->text, "LEVEL 8") << "seven completed levels: the player is on the eighth";
    EXPECT_EQ(coins->text, "340");
    EXPECT_EQ(kills->text, "0/2");
    EXPECT_EQ(boxes->text, "0");

    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_TRUE(room);
    // One blow of 1000 is meant to finish the enemy and the next line's the box, which moves the
    // kills from 0/2 to 1/2 and the boxes from 0 to 1.
    room->enemies.front()->Damege(1000, false, "Player");
    room->items.front()->Damege(1000, false, "Player");
    GameData::ins->AddCoins(5);
    engine->StepFrames(3);
    EXPECT_EQ(kills->text, "1/2");
    EXPECT_EQ(boxes->text, "1");
    EXPECT_EQ(coins->text, "345");

    auto* blood = GameObject::Find("BloodScreen")->GetComponent<Image>();
    ASSERT_TRUE(blood);
    EXPECT_FLOAT_EQ(blood->color.a, 0.f);
    Player* player = GameData::ins->player.get();
    player->Hit(1, "Enemy");
    engine->StepFrames(2);
    // A lower bound and not an exact value, since the flash may already be fading after two
    // frames.
    EXPECT_GT(blood->color.a, 0.2f) << "a hit flashes the screen red";
    Run(1.0);
    EXPECT_FLOAT_EQ(blood->color.a, 0.f) << "the flash fades within a second";
}

}  // namespace

namespace {

// The exit greets the monster with a banner drawn under the end panels.
TEST_F(LevelBuilderTest, ExitShowsTheFinishBannerToTheMonster) {
    // The X in the top wall is the exit. The enemy is left alive, so the banner has to appear
    // without the room being cleared.
    const char* text =
        "grid:\n"
        "###X###\n"
        "#*...*#\n"
        "#..e..#\n"
        "#..P..#\n"
        "###D###\n";
    ASSERT_TRUE(LoadTextLevel("Exit", text));
    engine->StepFrames(2);
    GameObject* banner = nullptr;
    // The search takes in inactive objects too. The banner is reached through the Finish on the
    // same object as the Openblock.
    for (Openblock* exit : FindObjectsOfType<Openblock>(true))
        if (auto* f = exit->gameObject().GetComponent<Finish>()) banner = f->finishUI.get();
    ASSERT_TRUE(banner) << "every exit shows the banner";
    EXPECT_FALSE(banner->activeSelf());
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_TRUE(room && room->WinLevel);
    EXPECT_LT(banner->transform().GetSiblingIndex(), room->WinLevel->transform().GetSiblingIndex())
        << "the banner is drawn under the win panel";
    std::vector<Openblock*> exits = FindObjectsOfType<Openblock>(true);
    ASSERT_EQ(exits.size(), 1u);
    Player* player = GameData::ins->player.get();
    // Places the monster half a unit above the exit's position instead of walking it there.
    player->transform().SetPosition(exits.front()->transform().position() + Vector3(0.f, 0.5f, 0.f));
    // Several frames, so that the exit has time to notice the monster before the banner is
    // checked.
    engine->StepFrames(6);
    EXPECT_TRUE(banner->activeSelf()) << "the monster stepped into the exit";
}

}  // namespace
