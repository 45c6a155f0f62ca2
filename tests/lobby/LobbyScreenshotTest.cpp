// The lobby as the phone shows it, drawn under a private Xvfb display at 540 x 960: an open
// monster with its upgrades and PLAY, a closed one with its padlock, the level it opens
// after and the trial for a video, and the skin shop opened from the lobby.
//
// With MG_LOBBY_SHOTS set to a folder, the frames are also saved there as
// lobby-open-monster.png, lobby-locked-monster.png and lobby-skin-shop.png (that is how the
// pictures in docs/ are made).
#include <gtest/gtest.h>

#include <cstdlib>

#include "LobbyScene.h"
#include "lobby/ScreenKit.h"
#include "platform/render/Camera.h"
#include "support/ScreenFixture.h"

namespace lobby_test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class LobbyScreenshotTest : public ScreenFixtureOn<LobbyFixture> {
protected:
    LobbyScreenshotTest() : ScreenFixtureOn("MG_LOBBY_SHOTS", kWidth, kHeight) {}

    // Where the monster on show stands on the screen: the middle of its body.
    Vector3 MonsterOnScreen() {
        Camera* camera = Camera::main();
        const Vector3 body = lobby->unit.at(static_cast<size_t>(gd->selectUnit))->transform().position() +
                             Vector3(0.f, 1.f, 0.f);
        return camera->WorldToScreenPoint(body);
    }
};

TEST_F(LobbyScreenshotTest, AnOpenMonsterStandsOverItsUpgradesAndPlay) {
    // Three levels won with the Alien, 420 coins.
    Open(3, 0, [](GameData& g) { g.coins = 420; });
    Run(1.0);  // the arrivals' bounces and the counter have settled
    Draw();
    Save("lobby-open-monster.png");

    const Vector3 monster = MonsterOnScreen();
    const Rect panel = RectTransform::Of(*lobby->powerUpPanel)->ScreenRect();
    const Rect name = RectTransform::Of(lobby->textMonsterName->gameObject())->ScreenRect();
    EXPECT_GT(monster.y, panel.yMax()) << "the monster stands over the panel";
    EXPECT_LT(monster.y, name.y) << "and under its name";
    const Rgb body = At(monster.x, monster.y);
    EXPECT_GT(body.g, body.r + 30) << "the Alien is green: " << body.r << "," << body.g << "," << body.b;
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0xFFB321)), In(*lobby->buttonPlay, 0.1f, 0.6f), 45))
        << "the PLAY button";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0xFFC23A)), In(*Named("Point3"), 0.5f, 0.1f), 40))
        << "the fourth level's point is the current one";
}

TEST_F(LobbyScreenshotTest, ALockedMonsterShowsItsPadlockAndTheTrial) {
    // The Yeti opens after level 12; the player has won 3.
    Open(3, 0, [](GameData& g) {
        g.selectUnit = 5;
        g.coins = 420;
    });
    Run(1.0);
    Draw();
    Save("lobby-locked-monster.png");

    EXPECT_EQ(lobby->textLevelLock->text, "UNLOCKS AFTER LEVEL 12");
    EXPECT_TRUE(Near(ToRgb(kit::Gold), In(*Named("Case"), 0.5f, 0.8f), 40)) << "the gold padlock";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x8B5CF6)), In(*lobby->buttonTry, 0.9f, 0.6f), 45))
        << "the violet trial";
    const Vector3 monster = MonsterOnScreen();
    const Rect locked = RectTransform::Of(*lobby->lockedPanel)->ScreenRect();
    EXPECT_GT(monster.y, locked.yMax()) << "the monster stands over its lock";
}

TEST_F(LobbyScreenshotTest, TheSkinShopOpensOverTheLobby) {
    Open(3, 0, [](GameData& g) { g.coins = 1240; });
    ASSERT_TRUE(Tap(Named("SkinShopButton")));
    Run(1.0);
    Draw();
    Save("lobby-skin-shop.png");

    ASSERT_TRUE(lobby->shop->IsOpen());
    EXPECT_FALSE(Shown(lobby->buttonPlay)) << "the lobby's interface is away";
    const Vector3 monster = MonsterOnScreen();
    (void)monster;
    Camera* camera = Camera::main();
    const Vector3 body = lobby->unitShop.at(0)->transform().position() + Vector3(0.f, 1.f, 0.f);
    const Vector3 onScreen = camera->WorldToScreenPoint(body);
    GameObject& panelObject = lobby->shop->interfaceShop->transform().Find("Panel")->gameObject();
    EXPECT_GT(onScreen.y, RectTransform::Of(panelObject)->ScreenRect().yMax())
        << "the shop's monster over its panel";
    const Rgb skin = At(onScreen.x, onScreen.y);
    EXPECT_GT(skin.g, skin.r + 30) << "the Alien in its green: " << skin.r << "," << skin.g << "," << skin.b;
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// Every monster stands out from its own surroundings: the middle of its body is far from the
// colour of the ground and sky around it at the same height.
TEST_F(LobbyScreenshotTest, EveryMonsterStandsOutFromItsSurroundings) {
    Open(3, 0, [](GameData& g) { g.coins = 420; });
    const int monsters = static_cast<int>(gd->playerUnits.size());
    for (int m = 0; m < monsters; ++m) {
        SCOPED_TRACE(gd->playerUnits[static_cast<size_t>(m)].nameMonster);
        gd->selectUnit = m;
        lobby->UpdateMark();
        Run(0.5);
        Draw();
        Save("lobby-monster-" + std::to_string(m) + ".png");
        const Vector3 at = MonsterOnScreen();
        const Rgb body = At(at.x, at.y);
        // Between the arrows and the screen's edge, at the monster's height: its world.
        for (float side : {-1.f, 1.f}) {
            const Rgb around = At(at.x + side * 0.36f * kWidth, at.y - 0.03f * kHeight);
            const int distance =
                std::abs(body.r - around.r) + std::abs(body.g - around.g) + std::abs(body.b - around.b);
            EXPECT_GT(distance, 60) << "body " << body.r << "," << body.g << "," << body.b << " around "
                                    << around.r << "," << around.g << "," << around.b;
        }
    }
}

}  // namespace
}  // namespace lobby_test
