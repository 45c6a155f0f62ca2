// The debrief screens as the screen shows them over the first level, read back under a
// private Xvfb display: the win panel offering the monster's next skin (its preview painted
// in the skin's colour), the plain win with its claim, the fail panel with its revive, and
// the in-level menu. Each is checked where it matters: the rounded card, the main button's
// green, the preview's colour, the backdrop over the room.
//
// With MG_DEBRIEF_SHOTS set to a folder, the frames are also saved there as PNGs (that is
// how docs/win-skin-offer.png, docs/win-claim.png, docs/fail-revive.png and
// docs/level-menu.png are made).
#include <gtest/gtest.h>

#include "content/LevelBuilder.h"
#include "contracts/IEnemy.h"
#include "level/RoomControll.h"
#include "lobby/DebriefScreens.h"
#include "lobby/DebriefWidgets.h"
#include "lobby/WinPanelMeneger.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class DebriefScreenshotTest : public ScreenFixture {
protected:
    DebriefScreenshotTest() : ScreenFixture("MG_DEBRIEF_SHOTS", kWidth, kHeight) {}
    void SetUp() override {
        ScreenFixture::SetUp();
        if (!Ready()) return;
        MakeHeldGameData();
        RegisterEmptyScenes();
    }

    // The first level as the game builds it, with the game's skins.
    void LoadFirstLevel() {
        std::string error;
        ASSERT_TRUE(content::ParseLevel(ShippedLevelText("Level_1"), "Level_1.txt", level, error)) << error;
        SceneManager::RegisterScene("Level_1", [this](Scene&) { content::BuildLevel(level, &config); });
        ASSERT_TRUE(engine->LoadSceneNow("Level_1"));
        engine->StepFrames(2);
        room = GameData::ins->roomControll.get();
        ASSERT_TRUE(room);
    }
    // The player's blows end every opponent: the level is won as in play.
    void WinByKills() {
        std::vector<Ref<IEnemy>> alive = room->enemies;
        for (const Ref<IEnemy>& e : alive)
            if (e) e->Damege(1000, true, "Player");
        engine->RunFor(2.0);
        ASSERT_TRUE(room->WinLevel->activeSelf());
    }
    // The card's very corner is the backdrop: its corners are round.
    void ExpectRoundCard(GameObject& panel, const Rgb& backdrop) {
        GameObject& edge = Child(panel, "Card Edge");
        const Rect card = RectOf(edge);
        EXPECT_TRUE(Near(backdrop, At(card.x + 2.f, card.yMax() - 2.f), 14)) << "a round upper-left corner";
        EXPECT_TRUE(Near(backdrop, At(card.xMax() - 2.f, card.y + 2.f), 14)) << "a round lower-right corner";
        EXPECT_TRUE(Near(ToRgb(Color::Hex(0x2A2350)), In(card, 0.04f, 0.5f), 3)) << "the indigo card";
    }

    RoomControll* room = nullptr;
    content::LevelDef level;
};

const Rgb kGreen = ToRgb(Color::Hex(0x22C55E));

TEST_F(DebriefScreenshotTest, WinPanelOffersTheNextSkinInItsColours) {
    LoadFirstLevel();
    WinByKills();
    engine->RunFor(1.5);  // the title settles, the rays turn
    Draw();
    Save("win-skin-offer.png");

    GameObject& win = *room->WinLevel;
    auto* panel = win.GetComponent<WinPanelMeneger>();
    ASSERT_EQ(panel->offer(), WinPanelMeneger::Offer::Skin);
    ASSERT_EQ(panel->numRndSkin, 1) << "the Alien's first skin in its offer order, Toxic";
    const Rgb backdrop = At(8.f, kHeight * 0.5f);
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 150) << "a dark backdrop over the room";
    ExpectRoundCard(win, backdrop);
    EXPECT_TRUE(Near(kGreen, In(ButtonRect(win, DebriefScreens::GetSkinButton), 0.85f, 0.5f), 6))
        << "the green GET SKIN button";
    EXPECT_FALSE(DebriefScreens::FindButton(win, DebriefScreens::ClaimButton)) << "no claim with an offer";
    // The preview's belly, between the eyes and the feet, is the skin's yellow-green (darker
    // where its spots are).
    const Rect preview = RectOf(Child(win, "Card/SkinWin/SkinPreview"));
    const Rgb body = In(preview, 0.62f, 0.3f);
    EXPECT_TRUE(body.g > 100 && body.g > body.b + 60 && body.r > body.b + 30)
        << "the Toxic skin's colour, drawn (" << body.r << ", " << body.g << ", " << body.b << ")";
    EXPECT_GT(preview.width, kWidth * 0.35f) << "a big preview";
}

TEST_F(DebriefScreenshotTest, PlainWinShowsTheClaimWithTheKillMultiplier) {
    for (PlayerUnit& unit : GameData::ins->playerUnits)
        for (int s = 0; s < static_cast<int>(unit.skins.size()); ++s) unit.skins[s].isOpen = true;
    LoadFirstLevel();
    WinByKills();
    engine->RunFor(1.0);
    Draw();
    Save("win-claim.png");

    GameObject& win = *room->WinLevel;
    const Rect claim = ButtonRect(win, DebriefScreens::ClaimButton);
    EXPECT_TRUE(Near(kGreen, In(claim, 0.9f, 0.5f), 6)) << "the green claim button";
    EXPECT_GT(claim.width, kWidth * 0.6f) << "a big main button";
    EXPECT_TRUE(Near({255, 255, 255}, In(claim, 0.1f, 0.5f), 30)) << "the white video badge at its left";
    const Text* caption = Child(win, "Card/StandartWin/ButtonClaim/Label").GetComponent<Text>();
    EXPECT_EQ(caption->text, "CLAIM x3") << "three kills";
    EXPECT_TRUE(DebriefScreens::FindButton(win, DebriefScreens::NextButton));
}

TEST_F(DebriefScreenshotTest, FailPanelOffersTheReviveOverTheRoom) {
    LoadFirstLevel();
    room->GameOver("Water");
    engine->RunFor(2.0);
    ASSERT_TRUE(room->gameOverUI->activeSelf());
    Draw();
    Save("fail-revive.png");

    GameObject& fail = *room->gameOverUI;
    const Rgb backdrop = At(8.f, kHeight * 0.5f);
    EXPECT_TRUE(backdrop.r > backdrop.g + 40) << "a wine-red backdrop";
    ExpectRoundCard(fail, backdrop);
    EXPECT_TRUE(Near(kGreen, In(ButtonRect(fail, DebriefScreens::ReviveButton), 0.9f, 0.5f), 6))
        << "the green REVIVE button";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x3B82F6)),
                     In(ButtonRect(fail, DebriefScreens::RestartButton), 0.05f, 0.5f), 6))
        << "the blue Restart";
    EXPECT_TRUE(
        Near(ToRgb(Color::Hex(0x64748B)), In(ButtonRect(fail, DebriefScreens::LobbyButton), 0.92f, 0.5f), 6))
        << "the slate Lobby";
    const Rect heart = RectOf(Child(fail, "Card/Heart"));
    const Rgb red = In(heart, 0.5f, 0.45f);
    EXPECT_TRUE(red.r > 200 && red.g < 120) << "the heart";
}

TEST_F(DebriefScreenshotTest, MenuOpensOverThePausedLevel) {
    LoadFirstLevel();
    GameObject* menu = GameObject::Find("LevelMenu");
    ASSERT_TRUE(menu);
    const Rect gear = ButtonRect(*menu, DebriefScreens::MenuButton);
    EXPECT_GT(gear.x, kWidth * 0.75f) << "the gear at the top right, clear of the readings on the left";
    EXPECT_GT(gear.y, kHeight * 0.8f);
    auto* events = UIEventSystem::Get();
    const Vector2 tap = gear.center();
    events->PointerDown(tap);
    ASSERT_TRUE(events->PointerUp(tap)) << "the gear takes the tap";
    engine->StepFrames(20);
    ASSERT_TRUE(menu->GetComponent<LevelMenu>()->isOpen());
    Draw();
    Save("level-menu.png");
    EXPECT_TRUE(Near(kGreen, In(ButtonRect(*menu, DebriefScreens::ResumeButton), 0.9f, 0.5f), 6));
    const Rect sound = ButtonRect(*menu, DebriefScreens::SoundButton);
    EXPECT_TRUE(Near({255, 255, 255}, In(sound, 0.4f, 0.5f), 40)) << "the speaker, white";
}

}  // namespace
