// The lobby as the phone shows it, drawn under a private Xvfb display at 540 x 960: an open
// monster with its upgrades and PLAY, a closed one with its padlock, the level it opens
// after and the trial for a video, and the skin shop opened from the lobby.
//
// With MG_LOBBY_SHOTS set to a folder, the frames are also saved there as
// lobby-open-monster.png, lobby-locked-monster.png and lobby-skin-shop.png (that is how the
// pictures in docs/ are made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../platform/render/PixelMatch.h"
#include "../platform/render/ScreenshotDisplay.h"
#include "LobbyScene.h"
#include "lobby/ScreenKit.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/window/Window.h"

namespace lobby_test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class LobbyScreenshotTest : public LobbyFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        wo.vsync = false;
        window = Window::Open(wo, why);
        ASSERT_TRUE(window) << why;
        LobbyFixture::SetUp();
        renderer = &engine->GetSystem<GLRenderer>();
        ASSERT_TRUE(renderer->Initialize(window->dialect(), why)) << why;
        ASSERT_TRUE(renderer->UseOffscreenTarget(kWidth, kHeight, why)) << why;
        renderer->drawEveryFrame = false;
    }
    void TearDown() override {
        EXPECT_FALSE(logs.Contains("GL reports error"));
        if (engine) LobbyFixture::TearDown();
        window.reset();
    }

    void Draw() {
        renderer->DrawFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, kWidth - 1);
        const int py = std::clamp(kHeight - 1 - static_cast<int>(y), 0, kHeight - 1);
        const size_t i = (static_cast<size_t>(py) * kWidth + px) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb In(GameObject& obj, float fx, float fy) {
        const Rect r = RectTransform::Of(obj)->ScreenRect();
        return At(r.x + r.width * fx, r.y + r.height * fy);
    }
    // Where the monster on show stands on the screen: the middle of its body.
    Vector3 MonsterOnScreen() {
        Camera* camera = Camera::main();
        const Vector3 body = lobby->unit.at(static_cast<size_t>(gd->selectUnit))->transform().position() +
                             Vector3(0.f, 1.f, 0.f);
        return camera->WorldToScreenPoint(body);
    }
    void Save(const char* name) {
        const char* folder = std::getenv("MG_LOBBY_SHOTS");
        if (!folder || !*folder) return;
        std::string error;
        const std::string path = (std::filesystem::path(folder) / name).string();
        EXPECT_TRUE(Screenshot::WritePng(path, kWidth, kHeight, pixels, error)) << error;
    }

    LogCapture logs;
    std::unique_ptr<Window> window;
    GLRenderer* renderer = nullptr;
    std::vector<std::uint8_t> pixels;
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
        const char* folder = std::getenv("MG_LOBBY_SHOTS");
        if (folder && *folder) {
            std::string error;
            const std::string path =
                (std::filesystem::path(folder) / ("lobby-monster-" + std::to_string(m) + ".png")).string();
            EXPECT_TRUE(Screenshot::WritePng(path, kWidth, kHeight, pixels, error)) << error;
        }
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
