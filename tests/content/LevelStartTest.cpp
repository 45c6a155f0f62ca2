// The start of a level as the level scene holds it: the selected monster's model under the
// player's control, the offer to play the level with another monster first, then the draw;
// a taken offer swaps the model and its skin for this level only.
#include <gtest/gtest.h>

#include "../ads/TestAdsSource.h"
#include "abilities/AbilityManager.h"
#include "ads/AdsManager.h"
#include "content/LevelBuilder.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "lobby/SelectPlayer.h"
#include "lobby/SkinControll.h"
#include "offers/TryMonsterOffer.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace {

// Opens a one-room level through the real scene builder and checks which monster, offer and draw
// the player meets. SetUp parses the room and puts a test ads source where scene loads leave it
// alone; Open then sets the progress in the game data, loads the scene and looks up its draw,
// offer and monster selector. The tests drive those objects through button presses and ad answers,
// stepping frames so that the results show. The three pointers belong to the scene loaded last, so
// Open has to run before they are used.
class LevelStartTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        game = MakeGameData();
        game->SetEnabled(false);  // its start would load the first level
        BuildScope scope;
        GameObject* adsObject = GameObject::Create("Ads");
        ads = adsObject->AddComponent<TestAdsSource>();
        adsObject->AddComponent<AdsManager>();
        // Open replaces the scene, and the ads pointer is used after that, so its object has to
        // outlive the load.
        DontDestroyOnLoad(adsObject);
        std::string error;
        // The parser refuses a grid without a monster start 'P' or a navigation point '*', so a
        // changed room has to keep both.
        ASSERT_TRUE(content::ParseLevel("grid:\n#######\n#*e.b.#\n#.....#\n#..P..#\n###D###\n", "start.txt",
                                        def, error))
            << error;
    }
    // Returns nothing because ASSERT macros need a void function; what it finds is handed over in
    // the fields. Unlike the opening of a level in the draw tests, it leaves the offer unanswered.
    void Open(int completed, int selected = 0, bool rent = false) {
        // The progress is set before the load, so that the scene is built and started with it.
        game->countCloseLevels = completed;
        game->selectUnit = selected;
        game->isForRent = rent;
        SceneManager::RegisterScene("Start", [this](Scene&) { content::BuildLevel(def, &config); });
        ASSERT_TRUE(engine->LoadSceneNow("Start"));
        engine->StepFrames(2);
        draw = dynamic_cast<AbilityManager*>(GameData::ins->ability.get());
        offer = FindObjectOfType<TryMonsterOffer>();
        select = FindObjectOfType<SelectPlayer>();
        ASSERT_TRUE(draw && offer && select);
    }
    // The first level builds no popup at all, so an unset abilityUI counts as not shown.
    bool DrawShown() const { return draw->abilityUI && draw->abilityUI->activeInHierarchy(); }
    // The monsters whose models are shown under the player.
    std::vector<int> ShownModels() const {
        std::vector<int> shown;
        for (size_t i = 0; i < select->unitItems.size(); ++i)
            if (select->unitItems[i].Unit->activeInHierarchy()) shown.push_back(static_cast<int>(i));
        return shown;
    }

    GameData* game = nullptr;
    TestAdsSource* ads = nullptr;
    content::LevelDef def;
    AbilityManager* draw = nullptr;
    TryMonsterOffer* offer = nullptr;
    SelectPlayer* select = nullptr;
};

TEST_F(LevelStartTest, TheSelectedMonstersModelIsTheOneUnderControl) {
    // With no level completed there is no offer, so nothing can swap model 4 before the checks.
    Open(0, 4);
    EXPECT_EQ(ShownModels(), std::vector<int>{4});
    const UnitItem& item = select->unitItems[4];
    Player* player = GameData::ins->player.get();
    ASSERT_NE(player, nullptr);
    // Pointers are compared, so the player has to hold the very objects of item 4, not those of
    // another monster.
    EXPECT_EQ(player->animator.get(), item.unitAnimator.get());
    EXPECT_EQ(player->pointUI.get(), item.pointUI.get());
    EXPECT_TRUE(item.pointUI->transform().IsChildOf(item.Unit->transform()));
    EXPECT_EQ(player->trail.get(), item.trail.get());
    auto* joystick = player->GetComponent<PlayerJoystick>();
    EXPECT_EQ(joystick->transformUnit.get(), item.Unit.get());
    EXPECT_EQ(joystick->animator.get(), item.unitAnimator.get());
    EXPECT_EQ(item.SkinControll->shownSkin(), game->playerUnits[4].numSkin) << "in the skin it wears";
}

TEST_F(LevelStartTest, TheOfferComesFirstAndTheDrawWhenItIsDeclined) {
    Open(3);
    EXPECT_TRUE(offer->IsPanelOpen());
    EXPECT_FALSE(DrawShown()) << "the draw waits behind the offer";
    // The index is already stored while the panel is open, before the player has answered.
    EXPECT_EQ(settings.GetInt(TryMonsterOffer::OfferIndexKey), 1);
    auto* skip = offer->_skipButton->GetComponent<Button>();
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->Press()) << "the skip cannot be hit before it shows";
    // Waits out the delay and the fade, with 0.1 s to spare, so that the button takes the press.
    Run(TryMonsterOffer::SkipDelay + TryMonsterOffer::SkipFade + 0.1);
    ASSERT_TRUE(skip->Press());
    Frame();
    EXPECT_FALSE(offer->IsPanelOpen());
    EXPECT_TRUE(DrawShown());
    EXPECT_FALSE(draw->isActive);
    EXPECT_EQ(ShownModels(), std::vector<int>{0}) << "declined: the level plays its own monster";
}

TEST_F(LevelStartTest, ATakenOfferPlaysTheLevelInTheOfferedMonsterAndSkin) {
    Open(3, 0);
    ASSERT_TRUE(offer->IsPanelOpen());
    // A copy, so the checks below compare with what was offered even if the list changes once the
    // offer is taken.
    const MonsterSkinUI shown = offer->_monsterSkinsUI.at(0);
    offer->RequestRVMonsterOffer();
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(TryMonsterLevel)");
    // The swap hangs on this answer: the request alone only records the call.
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    Frame();
    EXPECT_EQ(ShownModels(), std::vector<int>{shown.IndexMonster});
    // A negative index would turn into a huge size_t, which at() refuses with an exception.
    const UnitItem& item = select->unitItems.at(static_cast<size_t>(shown.IndexMonster));
    EXPECT_EQ(item.SkinControll->shownSkin(), shown.IndexSkin);
    Player* player = GameData::ins->player.get();
    EXPECT_EQ(player->animator.get(), item.unitAnimator.get());
    EXPECT_EQ(player->GetComponent<PlayerJoystick>()->transformUnit.get(), item.Unit.get());
    EXPECT_EQ(game->selectUnit, 0) << "the level goes on with the selected monster's records";
    EXPECT_TRUE(DrawShown()) << "then the draw";
}

TEST_F(LevelStartTest, TheFirstLevelAndATrialLevelStartWithoutTheOffer) {
    // Three completed levels without a trial do bring the offer, as the tests above show, so in
    // the second case the trial alone holds it back.
    const struct {
        int completed;
        bool rent, drawShown;
    } cases[] = {{0, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + (c.rent ? " on trial" : ""));
        Open(c.completed, 0, c.rent);
        EXPECT_FALSE(offer->IsPanelOpen());
        EXPECT_EQ(DrawShown(), c.drawShown);
        // Neither case may write the key, as the settings are not cleared between the passes.
        EXPECT_FALSE(settings.HasKey(TryMonsterOffer::OfferIndexKey)) << "no offer was shown";
    }
}

}  // namespace
