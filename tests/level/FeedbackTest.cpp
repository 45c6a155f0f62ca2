// The level's feedback: the camera rig and its remote field of view, the run-long sound
// player and music, the sound and vibration switches, the haptics patterns, the room's
// colour sets, the flash and the material swap; and the synthesised sounds behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameConfig.h"
#include "contracts/AmplitudeManager.h"
#include "core/PauseGame.h"
#include "level/AudioControll.h"
#include "level/AudioTimer.h"
#include "level/BackMusic.h"
#include "level/BloodScreen.h"
#include "level/Follow.h"
#include "level/GameSounds.h"
#include "level/GammaControll.h"
#include "level/MaterialUpdateCustom.h"
#include "level/Vibrations.h"
#include "offers/RemoteConfigManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Image.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace {

// What the shipped monsters sound like, by monster number.
const std::vector<GameSounds::MonsterTraits>& ShippedTraits() {
    // The lambda runs on the first call alone, so game.json is read once for the whole test
    // program. A failed load is reported in whichever test asks first, and as EXPECT_TRUE does not
    // stop it, later tests go on with the table that load left behind.
    static const std::vector<GameSounds::MonsterTraits> traits = [] {
        content::GameConfig config;
        std::string error;
        EXPECT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
        return content::SoundTraits(config);
    }();
    return traits;
}

// The name the clips of monster `n` are made under.
std::string SoundName(int n) {
    // at() throws for a number outside the table, and a negative n turns into a huge size_t and
    // throws as well, so a wrong number in a test fails there instead of reading past the end.
    return ShippedTraits().at(static_cast<size_t>(n)).name;
}

// One set serves the whole run. Clips are synthesised on first use and then kept, so their state
// depends on which tests ran before; a test that asks whether a clip has been made yet must build
// a set of its own.
const GameSounds::SoundSet& Sounds() {
    static const GameSounds::SoundSet sounds = GameSounds::Build(ShippedTraits());
    return sounds;
}

// Gives each test an engine with a prepared mixer, game data and a catalogue that records calls.
// The haptics log, input, time scale and current remote configuration are reached through static
// functions, so they would leak from one test into the next if the fixture did not reset them.
class FeedbackTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Time::SetTimeScale(1.f);
        Haptics::Reset();
        Input::Reset();
        engine->GetSystem<InputSystem>();
        AudioMixer& m = mixer();
        // The groups must exist before BuildSoundPlayers runs, because a source whose group is
        // missing falls back to the master with a warning. The two exposed names are the ones
        // tests use with GetFloat and SetFloat: "Volume" acts on everything, "Scream" on the
        // voices alone.
        m.AddGroup("Voices");
        m.AddGroup("Music");
        m.AddGroup("Sound");
        m.ExposeParameter("Volume", "Master");
        m.ExposeParameter("Scream", "Voices");
        game = MakeGameData();
        // The controller's start would load the lobby over the test's scene.
        game->SetEnabled(false);
        BuildScope scope;
        catalogue = GameObject::Create("Catalogue")->AddComponent<RecordingCatalogue>();
    }
    void TearDown() override {
        // The base goes first, while the fake remote configuration is still the current one.
        // Clearing the pointer afterwards keeps the next test from finding a member of a fixture
        // that has been destroyed.
        GameFixture::TearDown();
        Haptics::Reset();
        Input::Reset();
        GameAnalyticsRemoteConfig::SetCurrent(nullptr);
        Time::SetTimeScale(1.f);
    }

    AudioSystem& audio() { return engine->GetSystem<AudioSystem>(); }
    AudioMixer& mixer() { return audio().mixer(); }
    float Db(const char* parameter) {
        // 1234 is far from the 0 and -80 that the tests expect, so a parameter that could not be
        // read cannot pass for a real level.
        float db = 1234.f;
        EXPECT_TRUE(mixer().GetFloat(parameter, db)) << parameter;
        return db;
    }
    // The boot scene's sound players, awake.
    AudioTimer* MakeSoundPlayers() {
        // The result comes from AudioTimer::ins, which has to be set by the time the build
        // returns. Tests that go on to play something run a frame first, so that the players have
        // started.
        BuildSoundPlayers(mixer(), Sounds());
        return AudioTimer::ins.get();
    }
    // Clips sounding now, by name.
    std::vector<std::string> Playing() {
        // This is a snapshot of what sounds at this moment. audio().played() is different: it is
        // the log of plays since the last ClearPlayed and still holds sounds that have ended or
        // were stopped.
        std::vector<std::string> out;
        for (const auto& v : audio().playing()) out.push_back(v.clip);
        return out;
    }
    // These three join a prefix to the monster's sound name, so VoiceClip(0) is "Voice_A" with the
    // shipped table. They go through SoundName and therefore need a number inside that table.
    static std::string VoiceClip(int n) { return "Voice_" + SoundName(n); }
    static std::string DieClip(int n) { return "Die_" + SoundName(n); }
    static std::string ThemeClip(int n) { return "Theme_" + SoundName(n); }

    GameData* game = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    // Outlives the engine: a remote configuration manager stays subscribed to it until torn down.
    FakeRemoteConfig remote;
};

// ---- Camera rig ----

struct CameraCase {
    const char* name;
    // What the fake delivers. A map without the "camera" key stands for a delivery that does not
    // mention the camera at all, which is a different case from a key with an unknown word.
    std::map<std::string, std::string> remote;
    float fieldOfView;
};

// GoogleTest finds this operator through the argument's namespace and prints the case by its name
// in a failure, instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CameraCase& c) {
    return os << c.name;
}

class FollowCameraTest : public FeedbackTest, public ::testing::WithParamInterface<CameraCase> {};

// Just the exact word "low" narrows the view to 60. Other words, capitals and a missing key all
// end at 80, so a misspelt remote value gives the same picture as the default.
INSTANTIATE_TEST_SUITE_P(RemoteCamera, FollowCameraTest,
                         ::testing::Values(CameraCase{"Low", {{"camera", "low"}}, 60.f},
                                           CameraCase{"High", {{"camera", "high"}}, 80.f},
                                           CameraCase{"Empty", {{"camera", ""}}, 80.f},
                                           CameraCase{"OtherWord", {{"camera", "medium"}}, 80.f},
                                           CameraCase{"Capitals", {{"camera", "LOW"}}, 80.f},
                                           CameraCase{"KeyAbsent", {}, 80.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The view starts at the default and follows each delivery of remote values.
TEST_P(FollowCameraTest, FieldOfViewFollowsTheRemoteCameraSetting) {
    // The fake is put in place before the manager and the rig exist, so nothing they look up while
    // starting can lead to another configuration.
    GameAnalyticsRemoteConfig::SetCurrent(&remote);
    Camera* cam = nullptr;
    {
        BuildScope scope;
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigManager>();
        auto* camObject = GameObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        cam = camObject->AddComponent<Camera>();
        // 33 is neither 60 nor 80, so finding 80 after the first frame proves that the rig wrote
        // the value and did not merely leave the camera as it was.
        cam->fieldOfView = 33.f;
        GameObject::Create("CameraRig")->AddComponent<Follow>();  // camera unset: the main one
    }
    Frame();
    EXPECT_FLOAT_EQ(80.f, cam->fieldOfView) << "before any remote value the setting is \"high\"";

    remote.Deliver(GetParam().remote);
    // No frame runs between the delivery and this check, so the new view has to be applied inside
    // Deliver and not at the next update.
    EXPECT_FLOAT_EQ(GetParam().fieldOfView, cam->fieldOfView);

    // A later delivery is taken too.
    remote.Deliver({{"camera", "low"}});
    // Going to low and then to high makes at least one of the two steps a real change whatever the
    // case delivered first: the Low case goes 60, 60, 80 and the others 80, 60, 80.
    EXPECT_FLOAT_EQ(60.f, cam->fieldOfView);
    remote.Deliver({{"camera", "high"}});
    EXPECT_FLOAT_EQ(80.f, cam->fieldOfView);
}

TEST_F(FeedbackTest, DisabledRigIgnoresRemoteValuesAndTakesThemAtItsNextStartOnly) {
    GameAnalyticsRemoteConfig::SetCurrent(&remote);
    Follow* rig = nullptr;
    Camera* cam = nullptr;
    {
        BuildScope scope;
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigManager>();
        cam = GameObject::Create("Cam")->AddComponent<Camera>();
        rig = GameObject::Create("CameraRig")->AddComponent<Follow>();
        rig->camera = cam;
    }
    Frame();
    // The "low" sent while the rig is disabled must leave the view at 80. The 60 is expected after
    // a second delivery, made once the rig is enabled again, which shows that it listens once
    // more.
    rig->SetEnabled(false);
    remote.Deliver({{"camera", "low"}});
    EXPECT_FLOAT_EQ(80.f, cam->fieldOfView);
    rig->SetEnabled(true);
    remote.Deliver({{"camera", "low"}});
    EXPECT_FLOAT_EQ(60.f, cam->fieldOfView);
}

TEST_F(FeedbackTest, RigKeepsTheSelectedMonstersDistanceBehindItsTarget) {
    game->selectUnit = 1;
    // The distance is taken off the target's z, so a negative value puts the rig at a larger z: 10
    // - (-6) = 16, and after the move 0 - (-6) = 6. x and y are copied from the target. The 50
    // degree tilt does not bend this offset, which runs along the world's axis.
    game->playerUnits[1].shear_distance = -6.f;
    GameObject* monster = GameObject::Create("Monster");
    monster->transform().SetPosition({2.f, 0.f, 10.f});
    auto* rigObject = GameObject::Create("CameraRig");
    rigObject->transform().SetRotation(QuatMath::Euler(50.f, 0.f, 0.f));
    auto* rig = rigObject->AddComponent<Follow>();
    rig->target = monster;
    Frame();
    EXPECT_EQ(Vector3(2.f, 0.f, 16.f), rigObject->transform().position());
    monster->transform().SetPosition({-3.f, 1.f, 0.f});
    Frame();
    EXPECT_EQ(Vector3(-3.f, 1.f, 6.f), rigObject->transform().position());
    EXPECT_LT(QuatMath::Angle(QuatMath::Euler(50.f, 0.f, 0.f), rigObject->transform().rotation()), 0.01f)
        << "the rotation stays";

    // A selection outside the tables (a damaged save) follows without a distance.
    game->selectUnit = 99;
    Frame();
    // 99 is past the table, so the offset becomes 0 and the rig lands exactly on the target. The
    // lookup has to check the range before it reads shear_distance.
    EXPECT_EQ(Vector3(-3.f, 1.f, 0.f), rigObject->transform().position());
}

// ---- Sound player ----

TEST_F(FeedbackTest, PvPVoiceSpeaksAtMostOncePerFiveSeconds) {
    // The pause is shared by all monsters: three seconds after monster 3 spoke, both 3 and 5 are
    // refused. Refused calls do not restart the wait; if they did, the call at six seconds would
    // come three seconds after the last one and be refused too.
    AudioTimer* timer = MakeSoundPlayers();
    ASSERT_NE(nullptr, timer);
    Frame();
    timer->PlayMonsterPvP(3);
    Run(3.0);
    timer->PlayMonsterPvP(3);
    timer->PlayMonsterPvP(5);
    EXPECT_EQ(1, audio().PlayCount(VoiceClip(3)));
    EXPECT_EQ(0, audio().PlayCount(VoiceClip(5)));
    Run(3.0);  // six seconds after the first strike
    timer->PlayMonsterPvP(5);
    EXPECT_EQ(1, audio().PlayCount(VoiceClip(5)));
    EXPECT_EQ(1, audio().PlayCount(VoiceClip(3)));
    EXPECT_FALSE(std::ranges::count(Playing(), VoiceClip(3))) << "a new voice stops the others";
}

TEST_F(FeedbackTest, EveryDeathCryOncePerRoundAfterADelay) {
    AudioTimer* timer = MakeSoundPlayers();
    timer->audioClip_Rnd.resize(4);  // four cries this round
    std::vector<std::string> cries;
    for (int i = 1; i <= 4; ++i) cries.push_back("EnemyCry_" + std::to_string(i));
    Frame();
    // Each seed gives its own order of draws, and the rule must hold for all four. Cries are drawn
    // from audioClip_RndPlay without putting them back, so four deaths use up four cries and leave
    // the pool empty, ready for a full round with the next seed.
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        Random::InitState(seed);
        audio().ClearPlayed();
        for (int i = 0; i < 4; ++i) timer->PlayEnemy();
        // 0.25 s is just short of the 0.3 s delay, and the further 0.1 s brings the clock to about
        // 0.35 s, just past it. The two checks therefore pin the delay from both sides.
        Run(0.25);
        for (const auto& c : cries)
            EXPECT_EQ(0, audio().PlayCount(c)) << "the cry comes 0.3 s after the death";
        Run(0.1);
        for (const auto& c : cries) EXPECT_EQ(1, audio().PlayCount(c)) << c << " seed " << seed;
        EXPECT_TRUE(timer->audioClip_RndPlay.empty());
    }
    // A fifth death starts a new round.
    audio().ClearPlayed();
    timer->PlayEnemy();
    Run(0.4);
    EXPECT_EQ(1u, audio().played().size());
    // The empty pool is filled with the four cries again and one is drawn at once: 4 - 1 = 3
    // remain for this round.
    EXPECT_EQ(3u, timer->audioClip_RndPlay.size());
}

struct VoiceCase {
    const char* name;
    // A pointer to the method under test lets one test body cover the selected monster, the
    // bosses, the deaths and the sounds that belong to no monster.
    void (AudioTimer::*play)();
    int32_t selectUnit;
    int32_t numBoss;
    std::string clip;  // empty: nothing plays
};

std::ostream& operator<<(std::ostream& os, const VoiceCase& c) {
    return os << c.name;
}

class SoundPlayerVoiceTest : public FeedbackTest, public ::testing::WithParamInterface<VoiceCase> {};

// Boss numbers have a table of their own: boss 1 speaks as "S", while monster 1 is "Creature". The
// cases for bosses 1 to 4 keep selectUnit at 0, so a method that read the wrong field would play
// the voice of "A" and fail. 7 and 5 are the first numbers past the monsters and the bosses.
INSTANTIATE_TEST_SUITE_P(
    Voices, SoundPlayerVoiceTest,
    ::testing::Values(VoiceCase{"SelectedMonster0", &AudioTimer::PlayMonster, 0, 0, "Voice_A"},
                      VoiceCase{"SelectedMonster1", &AudioTimer::PlayMonster, 1, 0, "Voice_Creature"},
                      VoiceCase{"SelectedMonster6", &AudioTimer::PlayMonster, 6, 0, "Voice_Howler"},
                      VoiceCase{"SelectedMonsterOutOfTable", &AudioTimer::PlayMonster, 7, 0, ""},
                      VoiceCase{"Boss0", &AudioTimer::PlayMonsterBoss, 0, 0, "Voice_A"},
                      VoiceCase{"Boss1", &AudioTimer::PlayMonsterBoss, 0, 1, "Voice_S"},
                      VoiceCase{"Boss2", &AudioTimer::PlayMonsterBoss, 0, 2, "Voice_P"},
                      VoiceCase{"Boss3", &AudioTimer::PlayMonsterBoss, 0, 3, "Voice_Howler"},
                      VoiceCase{"Boss4", &AudioTimer::PlayMonsterBoss, 0, 4, "Voice_Lizard"},
                      VoiceCase{"Boss5", &AudioTimer::PlayMonsterBoss, 0, 5, ""},
                      VoiceCase{"DeathOfSelected3", &AudioTimer::PlayMonsterDie, 3, 0, "Die_Deer"},
                      VoiceCase{"DeathOfBoss1", &AudioTimer::PlayMonsterBossDie, 0, 1, "Die_S"},
                      VoiceCase{"DeathOfBoss4", &AudioTimer::PlayMonsterBossDie, 0, 4, "Die_Lizard"},
                      VoiceCase{"BoneCrack", &AudioTimer::PlayBoneCrack, 0, 0, "BoneCrack"},
                      VoiceCase{"HitWall", &AudioTimer::PlayHitWall, 0, 0, "HitWall"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SoundPlayerVoiceTest, PlaysTheSoundOfItsMonster) {
    const VoiceCase& c = GetParam();
    AudioTimer* timer = MakeSoundPlayers();
    Frame();
    game->selectUnit = c.selectUnit;
    game->numBoss = c.numBoss;
    (timer->*c.play)();
    if (c.clip.empty()) {
        // The message calls front() on the play log, which would be invalid on an empty list. The
        // streamed part is evaluated just when the expectation fails, and then the log holds at
        // least one record.
        EXPECT_TRUE(audio().played().empty()) << audio().played().front().clip;
        return;
    }
    ASSERT_EQ(1u, audio().played().size());
    EXPECT_EQ(c.clip, audio().played().front().clip);
}

TEST_F(FeedbackTest, VoicesGoThroughTheScreamGroupAndPanelsSilenceThem) {
    AudioTimer* timer = MakeSoundPlayers();
    Frame();
    timer->PlayMonsterPvPDie(2);
    timer->PlayEnemy();
    // Waits past the 0.3 s delay of the enemy cry. The monster's death sound plays at once, so
    // both are in the log afterwards.
    Run(0.4);
    // The pointers lead into the play log itself. They are used up before PlayMonsterPvP below
    // adds a record, because a growing log could move its records and leave the pointers dangling.
    std::map<std::string, const AudioPlayRecord*> byClip;
    for (const auto& r : audio().played()) byClip[r.clip] = &r;
    ASSERT_TRUE(byClip.contains(DieClip(2)));
    EXPECT_EQ("Voices", byClip[DieClip(2)]->group);
    int cries = 0;
    for (const auto& [clip, r] : byClip) {
        // rfind with position 0 asks whether the name starts with the prefix. Which cry was drawn
        // is random, so the test cannot ask for one by its full name.
        if (clip.rfind("EnemyCry_", 0) != 0) continue;
        ++cries;
        EXPECT_EQ("Sound", r->group);
    }
    EXPECT_EQ(1, cries);
    // -80 dB on the exposed parameter counts as silence. The play still goes into the log, but
    // with gain 0, so the test can tell a silenced voice from one that did not start.
    ASSERT_TRUE(mixer().SetFloat("Scream", -80.f));
    timer->PlayMonsterPvP(4);
    EXPECT_EQ(VoiceClip(4), audio().played().back().clip);
    EXPECT_EQ(0.f, audio().played().back().gain);
}

TEST_F(FeedbackTest, EmptyDeathEntriesPlayNothing) {
    AudioTimer* timer = MakeSoundPlayers();
    Frame();
    // There are two ways to have no sound: entry 2 exists but is an empty reference, and after the
    // resize to 4 the numbers 4 and 6 are past the end, as 99 is, with -1 before the start. Entry
    // 3 is the last one left and must still play.
    timer->audioClip_Monster_Die[2] = Ref<AudioSource>();
    timer->audioClip_Monster_Die.resize(4);
    for (int n : {2, 4, 6, -1, 99}) timer->PlayMonsterPvPDie(n);
    EXPECT_TRUE(audio().played().empty());
    timer->PlayMonsterPvPDie(3);
    EXPECT_EQ(1, audio().PlayCount(DieClip(3)));
}

// game.json decides how many monsters there are: fewer or more than shipped, each has its
// own voice and theme under its own number, and a number past the table plays nothing.
class SoundPlayerMonsterCountTest : public FeedbackTest, public ::testing::WithParamInterface<int> {
protected:
    // The shipped file cut down to `count` monsters, or grown to it with new ones.
    static content::GameConfig ConfigWithMonsters(int count) {
        content::GameConfig config;
        std::string error;
        EXPECT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
        auto& monsters = config.monsters;
        while (static_cast<int>(monsters.size()) > count) monsters.pop_back();
        // New monsters are copies of the last one with a changed name, pitch and theme root. For n
        // = 7 that gives "Extra7", pitch 580 and root 47. Without the new pitch and root the
        // samples could equal those of the copied monster, and the check for a voice and theme of
        // its own would fail.
        for (int n = static_cast<int>(monsters.size()); n < count; ++n) {
            content::MonsterDef extra = monsters.back();
            extra.name = extra.sounds.name = "Extra" + std::to_string(n);
            extra.sounds.voice.pitch = static_cast<float>(300 + 40 * n);
            extra.sounds.theme.root = 40 + n;
            monsters.push_back(std::move(extra));
        }
        return config;
    }
};

// The shipped table has seven monsters, numbered 0 to 6, so 4 takes the path that cuts it down and
// 8 the path that adds one.
INSTANTIATE_TEST_SUITE_P(Counts, SoundPlayerMonsterCountTest, ::testing::Values(4, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Monsters"; });

TEST_P(SoundPlayerMonsterCountTest, EveryMonsterHasItsOwnVoiceAndThemeAndNoneBeyond) {
    const int count = GetParam();
    const content::GameConfig config = ConfigWithMonsters(count);
    ASSERT_EQ(static_cast<size_t>(count), config.monsters.size());
    BuildSoundPlayers(mixer(), content::SoundTraits(config));
    AudioTimer* timer = AudioTimer::ins.get();
    BackMusic* music = BackMusic::ins.get();
    ASSERT_TRUE(timer && music);
    Run(0.2);  // the music has started
    std::set<std::vector<float>> voices, themes;
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("monster " + std::to_string(n));
        const std::string& name = config.monsters[static_cast<size_t>(n)].sounds.name;
        // Emptying the log for each monster lets the checks below use fixed places: 0 for the
        // voice, 1 for the death, 2 for the theme. The first round also shows that SetMusic starts
        // a theme afresh even when it is the one already running.
        audio().ClearPlayed();
        game->selectUnit = n;
        timer->PlayMonster();
        timer->PlayMonsterPvPDie(n);
        music->SetMusic(n);
        ASSERT_EQ(3u, audio().played().size());
        EXPECT_EQ("Voice_" + name, audio().played()[0].clip);
        EXPECT_EQ("Die_" + name, audio().played()[1].clip);
        EXPECT_EQ("Theme_" + name, audio().played()[2].clip);
        // The sets hold the samples, not the names. insert reports false when an equal clip is
        // already there, so two monsters that sound alike fail even under different names.
        EXPECT_TRUE(voices.insert(timer->Voice(n)->clip->data()).second) << "a voice of its own";
        EXPECT_TRUE(themes.insert(music->Theme(n)->data()).second) << "a theme of its own";
    }
    const std::string lastTheme = "Theme_" + config.monsters.back().sounds.name;
    // The first number past the end, one further on, and a negative one. The loop above ended at
    // count - 1, so the last monster's theme is the one that must stay on the source through all
    // three.
    for (int n : {count, count + 1, -1}) {
        SCOPED_TRACE("number " + std::to_string(n));
        audio().ClearPlayed();
        game->selectUnit = n;
        timer->PlayMonster();
        timer->PlayMonsterPvPDie(n);
        music->SetMusic(n);
        EXPECT_TRUE(audio().played().empty());
        EXPECT_FALSE(timer->Voice(n));
        EXPECT_FALSE(music->Theme(n));
        ASSERT_TRUE(music->audioSource->clip) << "the theme goes on";
        EXPECT_EQ(lastTheme, music->audioSource->clip->name());
    }
}

TEST_F(FeedbackTest, SoundPlayersAreBuiltOnceAndOutliveSceneLoads) {
    // An empty scene is enough here: loading it clears away what belongs to the old scene, and the
    // sound players have to be found unchanged afterwards.
    SceneManager::RegisterScene("Level 1", [](Scene&) {});
    GameObject* root = BuildSoundPlayers(mixer(), Sounds());
    EXPECT_EQ(root, BuildSoundPlayers(mixer(), Sounds())) << "a second boot builds nothing";
    AudioTimer* timer = AudioTimer::ins.get();
    BackMusic* music = BackMusic::ins.get();
    ASSERT_TRUE(timer && music);
    // A stray second player gives way to the first.
    auto* stray = GameObject::Create("StrayTimer")->AddComponent<AudioTimer>();
    // A Ref turns false once its object is destroyed. The raw pointer would dangle after the load
    // and could not be asked.
    Ref<AudioTimer> strayRef = stray;
    ASSERT_TRUE(engine->LoadSceneNow("Level 1"));
    Frame();
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(timer, AudioTimer::ins);
    EXPECT_EQ(music, BackMusic::ins);
    timer->PlayBoneCrack();
    EXPECT_EQ(1, audio().PlayCount("BoneCrack"));
}

// ---- Background music ----

TEST_F(FeedbackTest, MusicStartsSilentThenPlaysTheSavedMonstersTheme) {
    // Saved before the players are built, since the music picks its theme from this number when it
    // starts. Setting it later could miss that moment.
    PlayerPrefs::SetInt("numMark", 4);
    MakeSoundPlayers();
    EXPECT_EQ(-80.f, Db("Volume"));
    // The checks at 0.05 s and 0.15 s enclose the start: still at -80 dB with nothing sounding at
    // the first, at full volume with the saved theme at the second.
    Run(0.05);
    EXPECT_EQ(-80.f, Db("Volume"));
    EXPECT_TRUE(Playing().empty());
    Run(0.1);
    EXPECT_EQ(0.f, Db("Volume"));
    ASSERT_EQ(std::vector<std::string>{ThemeClip(4)}, Playing());
    EXPECT_TRUE(audio().playing().front().loop);
    EXPECT_EQ("Music", audio().playing().front().group);
}

TEST_F(FeedbackTest, MusicStaysSilentWhenSoundIsOff) {
    PlayerPrefs::SetInt("Audio", 0);
    MakeSoundPlayers();
    Run(0.5);
    EXPECT_EQ(-80.f, Db("Volume"));
    // With sound off the theme runs all the same, inaudible at -80 dB. Switching sound on can then
    // raise the volume without having to start the music.
    EXPECT_EQ(std::vector<std::string>{ThemeClip(0)}, Playing());
}

TEST_F(FeedbackTest, SetMusicOutsideTheTableKeepsTheCurrentTheme) {
    MakeSoundPlayers();
    Run(0.2);
    BackMusic::ins->SetMusic(3);
    EXPECT_EQ(std::vector<std::string>{ThemeClip(3)}, Playing());
    // Playing() would look the same if a bad number restarted the current theme. The length of the
    // play log tells the two apart, because a restart would add a record.
    const size_t plays = audio().played().size();
    for (int n : {7, -1, 100}) BackMusic::ins->SetMusic(n);
    EXPECT_EQ(std::vector<std::string>{ThemeClip(3)}, Playing());
    EXPECT_EQ(plays, audio().played().size());

    BackMusic::ins->Mute(true);
    // The gain of a sounding voice is read after a frame, which gives the audio system the chance
    // to take over the changed mute state.
    Frame();
    EXPECT_EQ(0.f, audio().playing().front().gain);
    BackMusic::ins->Mute(false);
    Frame();
    EXPECT_GT(audio().playing().front().gain, 0.f);
}

// ---- Sound and vibration switches ----

TEST_F(FeedbackTest, SoundSwitchSavesAndSilencesAtOnceAndResumeKeepsItSilent) {
    auto onIcon = MakeSprite("sound_on"), offIcon = MakeSprite("sound_off");
    AudioControll* button = nullptr;
    Image* icon = nullptr;
    PauseGame* pause = nullptr;
    {
        // The button's fields are filled inside the scope, and the checks right after it run
        // without a frame between. The component must therefore read the setting and set its icon
        // when the scope closes, with the sprites already in place.
        BuildScope scope;
        pause = GameObject::Create("PauseGame")->AddComponent<PauseGame>();
        pause->audioMixer = &mixer();
        icon = GameObject::Create("Icon")->AddComponent<Image>();
        button = GameObject::Create("SoundButton")->AddComponent<AudioControll>();
        button->onAudio = onIcon;
        button->offAudio = offIcon;
        button->icoAudio = icon;
    }
    EXPECT_TRUE(button->isAudio);
    EXPECT_EQ(onIcon, icon->sprite);
    EXPECT_EQ(0.f, Db("Volume"));

    button->OnEnebleVibration();
    // The default given here is the opposite of what is expected, so a setting that was not saved
    // at all fails too. The check after the second press turns both values round for the same
    // reason.
    EXPECT_EQ(0, PlayerPrefs::GetInt("Audio", 1));
    EXPECT_EQ(-80.f, Db("Volume"));
    EXPECT_EQ(offIcon, icon->sprite);
    // The pause holds the same mixer as the switch. If resuming simply put the volume back to 0
    // dB, it would undo the player's choice, so it has to respect the saved setting.
    pause->Pause(true);
    pause->Pause(false);
    EXPECT_EQ(-80.f, Db("Volume")) << "resuming keeps the switch's silence";

    button->OnEnebleVibration();
    EXPECT_EQ(1, PlayerPrefs::GetInt("Audio", 0));
    EXPECT_EQ(0.f, Db("Volume"));
    EXPECT_EQ(onIcon, icon->sprite);
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments. The number in each recorded name is the new state, 0 for off and 1 for on.
    EXPECT_EQ((std::vector<std::string>{"OnLevelSoundButton(0)", "OnLevelSoundButton(1)"}),
              catalogue->Names());
}

TEST_F(FeedbackTest, SoundSwitchReadsTheSavedSettingAtCreation) {
    PlayerPrefs::SetInt("Audio", 0);
    // Created outside a build scope, the button reads the setting at once, before any field could
    // be assigned. It has to cope with a missing icon at that moment.
    auto* button = GameObject::Create("SoundButton")->AddComponent<AudioControll>();  // no icon set
    EXPECT_FALSE(button->isAudio);
    EXPECT_EQ(-80.f, Db("Volume"));
}

TEST_F(FeedbackTest, VibrationSwitchSavesAndGatesThePulses) {
    auto onIcon = MakeSprite("vibro_on"), offIcon = MakeSprite("vibro_off");
    auto* icon = GameObject::Create("Icon")->AddComponent<Image>();
    auto* haptics = GameObject::Create("Vibrations")->AddComponent<Vibrations>();
    haptics->onVibration = onIcon;
    haptics->offVibration = offIcon;
    haptics->icoVibration = icon;
    // Unlike the sound button, this component takes over its setting at its start. The sprites can
    // therefore be assigned after AddComponent, as long as that happens before the first frame.
    Frame();
    EXPECT_TRUE(Haptics::hapticsActive());
    EXPECT_EQ(onIcon, icon->sprite);

    haptics->OnEnebleVibration();
    EXPECT_EQ(0, PlayerPrefs::GetInt("Vibration", 1));
    EXPECT_FALSE(Haptics::hapticsActive());
    EXPECT_EQ(offIcon, icon->sprite);
    haptics->Draw();
    haptics->Test();
    EXPECT_EQ(0u, Haptics::records().size()) << "switched off: nothing is felt";

    haptics->OnEnebleVibration();
    EXPECT_EQ(1, PlayerPrefs::GetInt("Vibration", 0));
    haptics->Draw();
    haptics->Test();
    haptics->Stop();
    // Exactly one of each kind: had the Draw and Test calls made while switched off been stored or
    // replayed, the first two counts would be 2.
    EXPECT_EQ(1, Haptics::Count(HapticKind::HeavyImpact));
    EXPECT_EQ(1, Haptics::Count(HapticKind::Vibrate));
    EXPECT_EQ(1, Haptics::Count(HapticKind::Stop));
    EXPECT_EQ((std::vector<std::string>{"OnLevelVibroButton(0)", "OnLevelVibroButton(1)"}),
              catalogue->Names());
}

TEST_F(FeedbackTest, VibrationSwitchReadsTheSavedSettingAtStart) {
    PlayerPrefs::SetInt("Vibration", 0);
    auto* haptics = GameObject::Create("Vibrations")->AddComponent<Vibrations>();
    Frame();
    EXPECT_FALSE(haptics->isVibration);
    EXPECT_FALSE(Haptics::hapticsActive());
}

struct BurnCase {
    float time;
    int pulses;
};

class BurnTest : public FeedbackTest, public ::testing::WithParamInterface<BurnCase> {};

// The pulse comes first and the subtraction after it, so 0.05 still gives one pulse and 0 or less
// gives none. 0.2 goes 0.2, 0.1, 0 and stops at two. 0.3 goes 0.3, 0.2, 0.1 and then a tiny
// positive rest, which earns the fourth. Counting in double or in whole steps would change these
// numbers.
INSTANTIATE_TEST_SUITE_P(Times, BurnTest,
                         ::testing::Values(BurnCase{0.3f, 4}, BurnCase{0.f, 0}, BurnCase{-1.f, 0},
                                           BurnCase{0.05f, 1}, BurnCase{0.1f, 1}, BurnCase{0.2f, 2},
                                           BurnCase{0.5f, 6}, BurnCase{1.f, 10}),
                         [](const auto& info) {
                             // Test names may hold neither a minus sign nor a dot, so the time is
                             // scaled and shifted: -1 becomes "Burn0", 0 becomes "Burn100" and
                             // 0.05 becomes "Burn105".
                             return "Burn" +
                                    std::to_string(static_cast<int>(info.param.time * 100.f + 100.f));
                         });

// The count comes from 32-bit subtraction: 0.3 leaves a hair above 0 after three steps.
TEST_P(BurnTest, PulsesWhileTheRemainderIsAboveZero) {
    auto* haptics = GameObject::Create("Vibrations")->AddComponent<Vibrations>();
    Frame();
    haptics->Burn(GetParam().time);
    // Two seconds outlast the longest train, ten pulses at 0.1 s. The loop below starts at the
    // second record, so cases with no pulse or just one have no gap to check.
    Run(2.0);
    EXPECT_EQ(GetParam().pulses, Haptics::Count(HapticKind::Success));
    // One pulse every 0.1 s.
    const auto& r = Haptics::records();
    for (size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(0.1, r[i].time - r[i - 1].time, 0.02);
}

TEST_F(FeedbackTest, BurnRunsEvenWhenSwitchedOffButNothingIsFelt) {
    PlayerPrefs::SetInt("Vibration", 0);
    auto* haptics = GameObject::Create("Vibrations")->AddComponent<Vibrations>();
    Frame();
    haptics->Burn(0.3f);
    Run(0.05);
    haptics->OnEnebleVibration();  // on again mid-train
    // 0.3 makes four pulses, as in the table above. The first falls before the switch is turned on
    // and is lost; the train goes on counting, so the other three are felt.
    Run(1.0);
    EXPECT_EQ(3, Haptics::Count(HapticKind::Success));
}

// ---- Room colours ----

ColorSet MakeSet(int i) {
    // The index goes into a different channel from one field to the next, so both a wrong set and
    // a swapped field show up. For set 2, f is 0.2 and b is 20. b has to fit in 8 bits, which
    // limits i to 25.
    const float f = static_cast<float>(i) / 10.f;
    const auto b = static_cast<std::uint8_t>(10 * i);
    return ColorSet{{f, 0.1f, 0.2f, 1.f}, Color32(b, 1, 2, 255), {0.3f, f, 0.2f, 1.f}, Color32(3, b, 4, 255),
                    {0.5f, 0.6f, f, 1.f}, Color32(5, 6, b, 255), {f, f, 0.7f, 1.f},    Color32(b, b, 7, 255),
                    {f, 0.8f, 0.9f, 1.f}, {0.9f, f, 0.8f, 1.f},  {0.1f, 0.2f, f, 1.f}};
}

class GammaTest : public FeedbackTest {
protected:
    // Plain pointers to components that the scene owns. They are good until the scene is replaced
    // or the part is destroyed, and must not be read after that.
    struct Room {
        std::vector<MeshRenderer*> walls;
        MeshRenderer* fragment = nullptr;
        MeshRenderer* floor = nullptr;
        MeshRenderer* door = nullptr;
        MeshRenderer* under = nullptr;
        MeshRenderer* water = nullptr;
        Light* light = nullptr;
        Camera* camera = nullptr;
        GammaControll* gamma = nullptr;
    };

    // The tag matters here: MakeRoom hands GammaControll no references to the parts, so the
    // controller has to look them up in the scene.
    MeshRenderer* Part(const char* name, const char* tag, const MaterialPtr& material) {
        auto* go = GameObject::Create(name);
        go->tag = tag;
        return go->AddComponent<MeshRenderer>(Mesh::Cube(), material);
    }

    // Walls share one material, as a scene's walls do.
    Room MakeRoom(int sets) {
        Room room;
        BuildScope scope;
        for (int i = 0; i < 3; ++i) room.walls.push_back(Part("Wall", "Wall", wallMaterial));
        room.fragment = Part("FragmentWall", "fragmentWall", wallMaterial);
        room.floor = Part("Floor", "Floor", Material::Create("Floor"));
        room.door = Part("Door", "Door", Material::Create("Door"));
        room.under = Part("Under", "Under", Material::Create("Under"));
        room.water = Part("Water", "Water", Material::Create("Water", "Water"));
        auto* lightObject = GameObject::Create("Directional Light");
        lightObject->tag = "Light";
        room.light = lightObject->AddComponent<Light>();
        auto* camObject = GameObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        room.camera = camObject->AddComponent<Camera>();
        room.gamma = GameObject::Create("GammaControll")->AddComponent<GammaControll>();
        GammaColorsMonster colours{"Alien", {}};
        for (int i = 0; i < sets; ++i) colours.ColorSet.push_back(MakeSet(i));
        // Assigned while the build scope is still open, so the sets are there before the
        // controller starts and picks one.
        room.gamma->gammaScene = {colours};
        return room;
    }

    void ExpectSet(const Room& room, int index) {
        const ColorSet s = MakeSet(index);
        for (MeshRenderer* w : room.walls) {
            EXPECT_EQ(s.wall, w->sharedMaterial()->GetColor("_BaseColor")) << "set " << index;
            // The emission colours are stored as Color32 and the material gives back Color, so the
            // expected value is converted first. The water is read under "mainColor", because its
            // material uses another name than "_BaseColor".
            EXPECT_EQ(Color(s.wallEmission), w->sharedMaterial()->GetColor("_EmissionColor"));
        }
        EXPECT_EQ(s.wall, room.fragment->sharedMaterial()->GetColor("_BaseColor"));
        EXPECT_EQ(s.floor, room.floor->sharedMaterial()->GetColor("_BaseColor"));
        EXPECT_EQ(Color(s.floorEmission), room.floor->sharedMaterial()->GetColor("_EmissionColor"));
        EXPECT_EQ(s.door, room.door->sharedMaterial()->GetColor("_BaseColor"));
        EXPECT_EQ(Color(s.doorEmission), room.door->sharedMaterial()->GetColor("_EmissionColor"));
        EXPECT_EQ(s.under, room.under->sharedMaterial()->GetColor("_BaseColor"));
        EXPECT_EQ(Color(s.underEmission), room.under->sharedMaterial()->GetColor("_EmissionColor"));
        EXPECT_EQ(s.water, room.water->sharedMaterial()->GetColor("mainColor"));
        EXPECT_EQ(s.backGround, room.camera->backgroundColor);
        EXPECT_EQ(s.light, room.light->color);
    }

    MaterialPtr wallMaterial = Material::Create("Wall");
};

TEST_F(GammaTest, SetIsTheMonstersLevelModuloTheSetCount) {
    struct Case {
        int32_t monsterLevel;
        int sets;
        int expected;
    };
    // The first case is 7 mod 5 = 2. The last one matters most: in C++ -3 % 5 is -3, which would
    // index before the first set, so a negative remainder has to be lifted by the set count: -3 +
    // 5 = 2.
    const Case cases[] = {{7, 5, 2}, {0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {12, 1, 0}, {-3, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("monsterLevel " + std::to_string(c.monsterLevel) + ", " + std::to_string(c.sets) +
                     " sets");
        game->selectUnit = 2;
        game->playerUnits[2].monsterLevel = c.monsterLevel;
        Room room = MakeRoom(c.sets);
        Frame();
        ExpectSet(room, c.expected);
        EXPECT_EQ(Color::Clear(), wallMaterial->GetColor("_BaseColor")) << "the walls' shared material stays";
        SceneManager::RegisterScene("Next", [](Scene&) {});
        // Loading an empty scene removes this case's room. Otherwise the next controller would
        // find the old parts as well, under the same tags.
        ASSERT_TRUE(engine->LoadSceneNow("Next"));
    }
}

TEST_F(GammaTest, KeyIStepsThroughTheSets) {
    game->playerUnits[0].monsterLevel = 3;
    Room room = MakeRoom(3);
    Frame();
    ExpectSet(room, 0);
    for (int expected : {1, 2, 0, 1}) {
        // The key goes down for one frame and up for the next. Without the release, the following
        // round would look like a key still held and not like a new press.
        Input::InjectKey(KeyCode::I, true);
        Frame();
        Input::InjectKey(KeyCode::I, false);
        Frame();
        ExpectSet(room, expected);
    }
    // The counter itself is not wrapped. It starts at 3 mod 3 = 0, four presses bring it to 4, and
    // the set shown is 4 mod 3 = 1.
    EXPECT_EQ(4, room.gamma->numColorSer);
}

TEST_F(GammaTest, DestroyedAndMissingPartsAreSkipped) {
    Room room = MakeRoom(2);
    Destroy(&room.walls[0]->gameObject());
    Frame();  // the wall goes at the end of the frame, after the colours were applied
    Input::InjectKey(KeyCode::I, true);
    Frame();
    // The expected room is put together again without the first wall, whose pointer is dead by
    // now. The values follow the order in which Room declares its fields.
    ExpectSet({{room.walls[1], room.walls[2]},
               room.fragment,
               room.floor,
               room.door,
               room.under,
               room.water,
               room.light,
               room.camera,
               room.gamma},
              1);

    // No sets, no water, no light: nothing to do, nothing breaks.
    auto* bare = GameObject::Create("BareGamma")->AddComponent<GammaControll>();
    // With no sets the count is 0, and taking the number modulo 0 is undefined, so the controller
    // has to return before it works out an index.
    bare->ApplyColorSet(3);
    EXPECT_EQ(0, bare->SetCount());
}

// ---- Flash and material swap ----

TEST_F(FeedbackTest, FlashFadesFromItsMaximumAtItsSpeed) {
    auto* image = GameObject::Create("Flash")->AddComponent<Image>();
    image->color = Color::Clear();
    auto* flash = image->gameObject().AddComponent<BloodScreen>();
    flash->screen = image;
    Frame();
    flash->Show();
    EXPECT_EQ((Color{1.f, 1.f, 1.f, 0.8f}), image->color);
    Run(0.25);
    // 0.8 - 1.4 * 0.25 = 0.45. The tolerance of 0.03 allows for about one frame of fading. A
    // further second would take the value well below 0, so the last check also shows that it stops
    // there.
    EXPECT_NEAR(0.8f - 1.4f * 0.25f, image->color.a, 0.03f);
    EXPECT_EQ(image->color.a, flash->alpha);
    EXPECT_EQ(1.f, image->color.r);
    Run(1.0);
    EXPECT_EQ((Color{1.f, 1.f, 1.f, 0.f}), image->color);
}

TEST_F(FeedbackTest, MaterialSwapKeepsThePictureAndRunsOnce) {
    auto skin = std::make_shared<UITexture>();
    skin->name = "skin_3";
    MaterialPtr old = Material::Create("Skin");
    old->SetTexture("_BaseMap", skin);
    MaterialPtr glow = Material::Create("Glow", "Unlit");
    auto* go = GameObject::Create("Monster");
    auto* renderer = go->AddComponent<MeshRenderer>(Mesh::Capsule(), old);
    auto* swap = go->AddComponent<MaterialUpdateCustom>();
    swap->newMaterial = glow;
    Frame();
    EXPECT_EQ(old, renderer->sharedMaterial()) << "nothing until asked";

    swap->changeMaterial = true;
    // One frame does the whole swap: the picture moves from the old material to the new one, and
    // the flag clears itself so that the next frame does not repeat it.
    Frame();
    EXPECT_EQ(glow, renderer->sharedMaterial());
    EXPECT_EQ(skin, glow->mainTexture());
    EXPECT_FALSE(swap->changeMaterial);

    // Without a renderer the request waits.
    auto* loose = GameObject::Create("Loose")->AddComponent<MaterialUpdateCustom>();
    loose->newMaterial = glow;
    loose->changeMaterial = true;
    Frame();
    // The request stays set instead of being dropped, so it is not counted as done while there is
    // no renderer to change.
    EXPECT_TRUE(loose->changeMaterial);
}

// ---- Synthesised sounds ----

TEST(GameSoundsTest, EveryMonsterHasItsOwnVoiceDeathAndTheme) {
    const GameSounds::SoundSet& s = Sounds();
    std::set<std::string> names;
    std::vector<const AudioClip*> clips;
    ASSERT_FALSE(ShippedTraits().empty());
    ASSERT_EQ(ShippedTraits().size(), s.monsters.size());
    for (int n = 0; n < static_cast<int>(s.monsters.size()); ++n) {
        const auto& m = s.monsters[static_cast<size_t>(n)];
        ASSERT_TRUE(m.voice && m.death && m.theme) << n;
        EXPECT_EQ("Voice_" + SoundName(n), m.voice->name());
        EXPECT_GT(m.voice->length(), 0.3f);
        EXPECT_GT(m.death->length(), m.voice->length());
        EXPECT_GE(m.theme->length(), 2.f);
        EXPECT_LE(m.theme->length(), 10.f);
        // Plain pointers are enough, because the shared set owns the clips for the rest of the
        // run. The temporary list made here holds just copies of the owning pointers.
        for (const auto& c : {m.voice, m.death, m.theme}) clips.push_back(c.get());
    }
    ASSERT_GE(s.enemyCries.size(), 4u);
    for (const auto& c : s.enemyCries) clips.push_back(c.get());
    ASSERT_TRUE(s.boneCrack && s.hitWall);
    clips.push_back(s.boneCrack.get());
    clips.push_back(s.hitWall.get());
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_TRUE(names.insert(clips[i]->name()).second) << "two clips named " << clips[i]->name();
        // The peak is the largest sample in absolute value. Above 0.3 the clip can be heard, and
        // up to 1 it stays within full scale.
        float peak = 0.f;
        for (float v : clips[i]->data()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << clips[i]->name() << " is (almost) silent";
        EXPECT_LE(peak, 1.f);
        // Compares the samples with those of each earlier clip, which covers each pair once.
        // Different names alone would not show that two clips sound different.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(clips[i]->data(), clips[j]->data()) << clips[i]->name();
    }
}

// Sounds are made on first use; the length each announces before that must be the one it
// has once made, or a headless run would end it at another time than a played one.
TEST(GameSoundsTest, EverySoundIsMadeOnlyWhenUsedAndHasTheLengthItAnnounced) {
    std::vector<GameSounds::MonsterTraits> traits = ShippedTraits();
    // And traits far from the shipped ones.
    GameSounds::MonsterTraits odd = traits.front();
    odd.name = "Odd";
    // Uneven lengths, so that a difference in rounding between the announced and the made sample
    // count has a chance to show.
    odd.voice.length = 1.37f;
    odd.theme.beat = 0.613f;
    traits.push_back(odd);
    // A fresh set is needed: the clips of Sounds() may already have been made by an earlier test,
    // and the check of made() would then fail for no good reason.
    const GameSounds::SoundSet set = GameSounds::Build(traits, 9);
    std::vector<AudioClipPtr> clips = set.enemyCries;
    for (const auto& m : set.monsters) clips.insert(clips.end(), {m.voice, m.death, m.theme});
    clips.push_back(set.boneCrack);
    clips.push_back(set.hitWall);
    for (const AudioClipPtr& clip : clips) {
        EXPECT_FALSE(clip->made()) << clip->name() << " was made before anything used it";
        // The order counts. samples() is read while the clip is still unmade, and data() on the
        // next line is what makes it. Swapped round, the test would compare the finished length
        // with itself.
        const int announced = clip->samples();
        EXPECT_EQ(static_cast<int>(clip->data().size()), announced) << clip->name();
    }
}

TEST(GameSoundsTest, SameSeedSameSoundsOtherSeedOtherSounds) {
    // a and b share a seed and must match sample for sample, while c differs by the seed alone.
    // The themes and the bone crack are compared just between equal seeds, so nothing here asks
    // them to change with the seed.
    const GameSounds::SoundSet a = GameSounds::Build(ShippedTraits(), 5),
                               b = GameSounds::Build(ShippedTraits(), 5),
                               c = GameSounds::Build(ShippedTraits(), 6);
    ASSERT_FALSE(a.monsters.empty());
    for (int n = 0; n < static_cast<int>(a.monsters.size()); ++n) {
        const auto i = static_cast<size_t>(n);
        EXPECT_EQ(a.monsters[i].voice->data(), b.monsters[i].voice->data());
        EXPECT_EQ(a.monsters[i].theme->data(), b.monsters[i].theme->data());
        EXPECT_NE(a.monsters[i].voice->data(), c.monsters[i].voice->data());
    }
    EXPECT_EQ(a.boneCrack->data(), b.boneCrack->data());
    EXPECT_EQ(ShippedTraits().size(), a.monsters.size()) << "one entry per monster, none past the table";
}

TEST_F(FeedbackTest, SoundPlayersAreWiredToTheirClipsAndGroups) {
    MakeSoundPlayers();
    AudioTimer* t = AudioTimer::ins.get();
    BackMusic* m = BackMusic::ins.get();
    ASSERT_TRUE(t && m);
    ASSERT_EQ(ShippedTraits().size(), t->voices.size());
    ASSERT_EQ(ShippedTraits().size(), m->themes.size());
    for (int n = 0; n < static_cast<int>(ShippedTraits().size()); ++n) {
        Ref<AudioSource> voice = t->Voice(n);
        ASSERT_TRUE(voice) << n;
        EXPECT_EQ(VoiceClip(n), voice->clip->name());
        EXPECT_EQ("Voices", voice->outputAudioMixerGroup);
        EXPECT_FALSE(voice->loop);
        EXPECT_EQ(DieClip(n), t->audioClip_Monster_Die[static_cast<size_t>(n)]->clip->name());
        ASSERT_TRUE(m->Theme(n));
        EXPECT_EQ(ThemeClip(n), m->Theme(n)->name());
    }
    EXPECT_EQ(Sounds().enemyCries.size(), t->audioClip_Rnd.size());
    for (const auto& cry : t->audioClip_Rnd) EXPECT_EQ("Sound", cry->outputAudioMixerGroup);
    EXPECT_EQ("BoneCrack", t->audioClip_Die->clip->name());
    EXPECT_EQ("HitWall", t->audioClip_HitWall->clip->name());
    EXPECT_EQ("Music", m->audioSource->outputAudioMixerGroup);
    EXPECT_TRUE(m->audioSource->loop);
    // Compares addresses: the music must hold this very mixer, because the volume it raises at its
    // start is read back from here.
    EXPECT_EQ(&mixer(), m->audioMixer);
}

TEST(SoundPlayersWithoutGroupsTest, MissingGroupsPlayThroughMasterWithAWarning) {
    // Uses an engine of its own, since the fixture would add all three groups. With "Voices" alone
    // present, one run shows both the fallback and a source that still gets its group.
    Engine engine;
    AudioMixer& mixer = engine.GetSystem<AudioSystem>().mixer();
    mixer.AddGroup("Voices");
    // The capture must be in place before the players are built, because the warnings come out
    // during that call.
    LogCapture log;
    BuildSoundPlayers(mixer, Sounds());
    ASSERT_TRUE(AudioTimer::ins);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no group \"Music\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no group \"Sound\""));
    EXPECT_EQ("", BackMusic::ins->audioSource->outputAudioMixerGroup);
    EXPECT_EQ("Voices", AudioTimer::ins->Voice(0)->outputAudioMixerGroup);
}

}  // namespace
