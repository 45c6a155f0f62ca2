// The pause controller and the small scene helpers.
#include <gtest/gtest.h>

#include "abilities/AbilityManager.h"
#include "core/PauseGame.h"
#include "core/SceneHelpers.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace {

// The mixer has two exposed parameters, Volume on the master group and Scream on the voices, so a
// test can tell a full silence from a muted voice group.
class PauseGameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        mixer.AddGroup("Voices");
        mixer.ExposeParameter("Volume", "Master");
        mixer.ExposeParameter("Scream", "Voices");
        pause = GameObject::Create("PauseGame")->AddComponent<PauseGame>();
        // The controller gets the address of the fixture's own mixer, so levels read through
        // Level() are the ones it has set.
        pause->audioMixer = &mixer;
    }
    float Level(const char* p) {
        // 99 is neither of the levels expected here (-80 and 0), so a parameter name the mixer
        // does not know would make the check fail.
        float v = 99.f;
        mixer.GetFloat(p, v);
        return v;
    }
    AudioMixer mixer;
    PauseGame* pause = nullptr;
};

TEST_F(PauseGameTest, PauseFreezesAndSilencesResumeFollowsTheAudioSetting) {
    pause->Pause(true);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(Level("Volume"), -80.f);
    pause->Pause(true);
    pause->Pause(false);
    EXPECT_EQ(Time::timeScale(), 1.f) << "no pause counter: one resume undoes any number of pauses";
    EXPECT_EQ(Level("Volume"), 0.f);

    // Resuming restores the time scale in both cases, but the volume follows the stored setting: 0
    // keeps it at -80.
    settings.SetInt("Audio", 0);
    pause->Pause(true);
    pause->Pause(false);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Level("Volume"), -80.f) << "sound switched off stays off after an ad";
}

TEST_F(PauseGameTest, AdClosingEventsResumeWhileEnabled) {
    pause->Pause(true);
    // The reward event alone already ends the pause. The hidden event may follow it for the same
    // video, so resuming twice has to be harmless.
    AdMediationEvents::Current().OnRewardedAdReceivedRewardEvent.Raise("unit", AdReward{}, AdInfo{});
    EXPECT_EQ(Time::timeScale(), 1.f);
    AdMediationEvents::Current().OnRewardedAdHiddenEvent.Raise("unit",
                                                               AdInfo{});  // a second resume changes nothing
    EXPECT_EQ(Time::timeScale(), 1.f);
    pause->Pause(true);
    // A failed load has to resume as well, since no ad will be shown whose closing could end the
    // pause.
    AdMediationEvents::Current().OnInterstitialLoadFailedEvent.Raise("unit", AdErrorInfo{});
    EXPECT_EQ(Time::timeScale(), 1.f);

    pause->SetEnabled(false);
    // Pause still works when called directly on the disabled controller; what stops is its
    // reaction to ad events.
    pause->Pause(true);
    AdMediationEvents::Current().OnInterstitialHiddenEvent.Raise("unit", AdInfo{});
    EXPECT_EQ(Time::timeScale(), 0.f) << "a disabled controller no longer listens";
    // The time scale is static state that outlives this controller, so it is set back by hand.
    Time::SetTimeScale(1.f);
}

TEST_F(PauseGameTest, MuteSoundSilencesOnlyTheVoices) {
    pause->MuteSound(true);
    EXPECT_EQ(Level("Scream"), -80.f);
    EXPECT_EQ(Level("Volume"), 0.f);
    pause->MuteSound(false);
    EXPECT_EQ(Level("Scream"), 0.f);
}

using SceneHelpersTest = GameFixture;

TEST_F(SceneHelpersTest, LevelCaptionsShowCompletedLevelsPlusOne) {
    GameData* gd = MakeGameData();
    auto* num = GameObject::Create("num");
    auto* numText = num->AddComponent<Text>();
    num->AddComponent<NumLevel>();
    auto* first = GameObject::Create("first");
    auto* firstText = first->AddComponent<Text>();
    firstText->text = "Level";
    // TextLevel uses the word already in its Text as the prefix, so 0 completed levels turn
    // "Level" into "Level 1", and 7 turn "Stage" into "Stage 8".
    first->AddComponent<TextLevel>()->textCount = firstText;
    engine->Tick(1 / 60.f);
    EXPECT_EQ(numText->text, "Level 1") << "nothing stores \"Level\": its default shows";
    EXPECT_EQ(firstText->text, "Level 1");
    gd->countCloseLevels = 7;
    auto* only = GameObject::Create("only");
    auto* t = only->AddComponent<Text>();
    t->text = "Stage";
    only->AddComponent<TextLevel>()->textCount = t;
    engine->Tick(1 / 60.f);
    EXPECT_EQ(t->text, "Stage 8");
}

TEST_F(SceneHelpersTest, CoinsAddSavesAndRefreshesEveryCaption) {
    GameData* gd = MakeGameData();
    auto* go = GameObject::Create("coins");
    auto* a = go->AddComponent<Text>();
    auto* coins = go->AddComponent<Coins>();
    coins->prefix = "x";
    coins->_textCountCoin = {a};
    // The fresh balance of 150 grows to 175, and the caption is the prefix followed directly by
    // the new balance. Add() without an amount, further down, adds a single coin.
    coins->Add(25);
    EXPECT_EQ(gd->coins, 175);
    EXPECT_EQ(settings.GetInt("Coins"), 175);
    EXPECT_EQ(a->text, "x175");
    coins->Add();
    EXPECT_EQ(settings.GetInt("Coins"), 176);
}

TEST_F(SceneHelpersTest, TapToStartWaitsForTheAbilityDraw) {
    MakeGameData();
    engine->GetSystem<InputSystem>();
    Input::Reset();
    auto* abilities = GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
    auto* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Close>();
    engine->Tick(1 / 60.f);
    Input::InjectMouseButton(0, true);
    engine->Tick(1 / 60.f);
    // The button is released before the second tap, so that the later press counts as a new one
    // and not as a button still held.
    Input::InjectMouseButton(0, false);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(overlay->activeSelf()) << "taps do nothing while the draw runs";
    // Ends the ability draw; from here on the same tap closes the overlay.
    abilities->ActivateAbility();
    Input::InjectMouseButton(0, true);
    engine->Tick(1 / 60.f);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
