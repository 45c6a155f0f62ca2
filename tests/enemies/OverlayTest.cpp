// The combat overlay in small scenes: edge arrows placed from the main camera's view of
// the screen, enemy health bars and the monster's own bar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnemyScene.h"
#include "content/LevelBuilder.h"
#include "enemies/HealthUI.h"
#include "enemies/InfoPlayerHPUI.h"
#include "enemies/OverlayPrefabs.h"
#include "enemies/TargetPointer.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace enemies_test {
namespace {

// The default window: half the interface's reference size, so screen pixels and
// interface pixels differ.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class OverlayTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        ASSERT_TRUE(Screen::SetSize(kWidth, kHeight));
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->tag = Camera::MainCameraTag;
        camera = camObj->AddComponent<Camera>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        HealthUI::identityPicker = nullptr;
        Screen::Reset();
        EnemyScene::TearDown();
    }

    // A bare object for the monster's place, found by the arrows through its tag.
    GameObject* MakePlayerMark(const Vector3& at) {
        GameObject* go = GameObject::Create("Monster");
        go->tag = "Player";
        go->transform().SetPosition(at);
        return go;
    }
    TargetPointer* MakePointer(GameObject* target, TargetPointer::ArrowSpecial kind) {
        GameObject* obj = Instantiate(OverlayPrefabs::TargetPointerTemplate(), &canvas->transform());
        auto* pointer = obj->GetComponent<TargetPointer>();
        pointer->SetTarget(target, kind);
        return pointer;
    }
    GameObject* MakeTarget(const Vector3& at) {
        GameObject* go = GameObject::Create("Target");
        go->transform().SetPosition(at);
        return go;
    }
    // The camera at the origin looking along +z.
    void LookAlongZ() {
        camera->transform().SetPosition(Vec3::zero);
        camera->transform().SetRotation(QuatMath::identity);
    }
    // The level's view: above and behind the monster's start, looking down at it.
    void LookDownAtStart() {
        camera->transform().SetPosition({0.f, 15.f, -10.f});
        camera->transform().SetEulerAngles({58.f, 0.f, 0.f});
    }

    Camera* camera = nullptr;
    GameObject* canvas = nullptr;
};

bool Visible(const TargetPointer& p) {
    return p.icoArrow->color.a > 0.f && p.icoPic->color.a > 0.f;
}
bool Hidden(const TargetPointer& p) {
    return p.icoArrow->color.a == 0.f && p.icoPic->color.a == 0.f;
}
// Where the arrow's tip points on the screen.
Vector2 Pointing(const TargetPointer& p) {
    const Vector3 up = p.pointerRectTransform->transform().rotation() * Vec3::up;
    return {up.x, up.y};
}

// ---------------------------------------------------------------- arrows

TEST_F(OverlayTest, ArrowSitsAtTheNearestEdgeAndNeverInTheBottomBand) {
    LookAlongZ();
    // The monster sits in the middle of the screen, 10 units ahead.
    MakePlayerMark({0.f, 0.f, 10.f});
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const float band = TargetPointer::BottomBand;
    struct Case {
        const char* what;
        Vector3 target;
        bool visible;
        Vector2 at;
        Vector2 pointing;
    };
    const Case cases[] = {
        {"right of the view", {100.f, 0.f, 10.f}, true, {w, h / 2.f}, {1.f, 0.f}},
        {"left of the view", {-100.f, 0.f, 10.f}, true, {0.f, h / 2.f}, {-1.f, 0.f}},
        {"above the view", {0.f, 100.f, 10.f}, true, {w / 2.f, h}, {0.f, 1.f}},
        {"below the view", {0.f, -100.f, 10.f}, true, {w / 2.f, band}, {0.f, -1.f}},
        // Seen about 100 pixels above the bottom: on the screen, yet in the band.
        {"inside the bottom band", {0.f, -4.57f, 10.f}, true, {w / 2.f, band}, {0.f, -1.f}},
        // Its projection lands far to the left; the arrow mirrors it to the right edge
        // and turns round to point right, toward where the target really is.
        {"behind the camera, to the right", {10.f, 0.f, -1.f}, true, {w, band}, {1.f, 0.f}},
        {"behind the camera, to the left", {-10.f, 0.f, -1.f}, true, {0.f, band}, {-1.f, 0.f}},
        {"behind the camera, up to the left", {-10.f, 10.f, -1.f}, true, {0.f, h}, {-0.7071f, 0.7071f}},
        // Mirrored into the bottom-left corner and turned by 180 degrees from the aim at its
        // projection; that projection falls inside the view, which keeps the arrow invisible.
        {"right behind the camera", {0.f, 0.f, -10.f}, false, {0.f, band}, {-1.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetPointer* pointer = MakePointer(MakeTarget(c.target), TargetPointer::ArrowSpecial::Enemy);
        Frame();
        EXPECT_EQ(Visible(*pointer), c.visible);
        if (c.visible) {
            EXPECT_EQ(pointer->icoArrow->color, pointer->mainColor);
        }
        const Vector3 at = pointer->pointerRectTransform->transform().position();
        EXPECT_NEAR(at.x, c.at.x, 0.5f);
        EXPECT_NEAR(at.y, c.at.y, 0.5f);
        EXPECT_GE(at.y, band);
        const Vector2 pointing = Pointing(*pointer);
        EXPECT_NEAR(pointing.x, c.pointing.x, 0.01f);
        EXPECT_NEAR(pointing.y, c.pointing.y, 0.01f);
        // The icon inside the turning arrow stands upright in the frame the arrow turns.
        const Vector3 icoUp = pointer->playerIco->transform().rotation() * Vec3::up;
        EXPECT_NEAR(icoUp.y, 1.f, 1e-4f);
    }
}

TEST_F(OverlayTest, ArrowIsInvisibleWhileTheTargetIsInView) {
    LookAlongZ();
    MakePlayerMark({0.f, 0.f, 10.f});
    GameObject* target = MakeTarget({1.f, 2.f, 10.f});
    TargetPointer* pointer = MakePointer(target, TargetPointer::ArrowSpecial::Enemy);
    Frame();
    EXPECT_TRUE(Hidden(*pointer));
    // Walking out of the view to the right brings the red arrow to the right edge.
    target->transform().SetPosition({30.f, 2.f, 10.f});
    Frame();
    EXPECT_TRUE(Visible(*pointer));
    EXPECT_EQ(pointer->icoArrow->color, Color::Red());
    EXPECT_NEAR(pointer->pointerRectTransform->transform().position().x, static_cast<float>(kWidth), 0.5f);
    // And back in.
    target->transform().SetPosition({-1.f, 0.f, 10.f});
    Frame();
    EXPECT_TRUE(Hidden(*pointer));
}

TEST_F(OverlayTest, ArrowIsInvisibleOnceItsTargetIsGoneOrTheRoomEnds) {
    LookAlongZ();
    MakeLevel();
    MakePlayerMark({0.f, 0.f, 10.f});
    struct Case {
        const char* what;
        std::function<void(GameObject&)> happen;
    };
    const Case cases[] = {
        {"target deactivated", [](GameObject& t) { t.SetActive(false); }},
        {"target destroyed", [](GameObject& t) { Destroy(&t); }},
        {"room won", [this](GameObject&) { room->isWinOver = true; }},
        {"level over", [this](GameObject&) { room->isGameOver = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room->isWinOver = room->isGameOver = false;
        GameObject* target = MakeTarget({100.f, 0.f, 10.f});
        TargetPointer* pointer = MakePointer(target, TargetPointer::ArrowSpecial::Enemy);
        Frame();
        ASSERT_TRUE(Visible(*pointer));
        c.happen(*target);
        Frame();
        Frame();
        EXPECT_TRUE(Hidden(*pointer));
    }
}

TEST_F(OverlayTest, ArrowShapeAndIconFollowTheKind) {
    LookAlongZ();
    MakePlayerMark({0.f, 0.f, 10.f});
    using Kind = TargetPointer::ArrowSpecial;
    struct Case {
        Kind kind;
        SpriteRef TargetPointer::*arrow;
        SpriteRef TargetPointer::*ico;
        bool defender;
    };
    const Case cases[] = {
        {Kind::Enemy, &TargetPointer::defaultArrow, &TargetPointer::defaultIco, false},
        {Kind::Defender, &TargetPointer::dangerArrow, &TargetPointer::defaultIco, true},
        {Kind::Boss, &TargetPointer::defaultArrow, &TargetPointer::bossIco, false},
        {Kind::Health, &TargetPointer::healthArrow, &TargetPointer::healthIco, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GameObject* target = MakeTarget({100.f, 0.f, 10.f});
        TargetPointer* pointer = MakePointer(target, c.kind);
        EXPECT_EQ(pointer->target.get(), target);
        ASSERT_TRUE(pointer->*c.arrow);
        EXPECT_EQ(pointer->icoArrow->sprite, pointer->*c.arrow);
        EXPECT_EQ(pointer->icoPic->sprite, pointer->*c.ico);
        EXPECT_EQ(pointer->isDefender, c.defender);
    }
    // An unknown kind only takes the target: the shape the template had stays.
    TargetPointer* pointer = MakePointer(MakeTarget({0.f, 0.f, 20.f}), TargetPointer::ArrowSpecial::Health);
    GameObject* other = MakeTarget({0.f, 0.f, 30.f});
    pointer->SetTarget(other, static_cast<Kind>(7));
    EXPECT_EQ(pointer->target.get(), other);
    EXPECT_EQ(pointer->icoArrow->sprite, pointer->healthArrow);
    EXPECT_FALSE(pointer->isDefender);
}

// An arrow that stays shown keeps its colour; a new colour, or new pictures handed to it,
// take the colour at the next frame.
TEST_F(OverlayTest, ArrowRepaintsForANewColourOrNewPictures) {
    LookAlongZ();
    MakePlayerMark({0.f, 0.f, 10.f});
    TargetPointer* pointer = MakePointer(MakeTarget({100.f, 0.f, 10.f}), TargetPointer::ArrowSpecial::Enemy);
    Frame();
    ASSERT_TRUE(Visible(*pointer));
    pointer->SetColor(Color::Blue());
    Frame();
    EXPECT_EQ(pointer->icoArrow->color, Color::Blue());
    EXPECT_EQ(pointer->icoPic->color, Color::Blue());

    Image* fresh = GameObject::Create("FreshArrow", &pointer->transform())->AddComponent<Image>();
    fresh->color = Color::Clear();
    pointer->icoArrow = fresh;
    Frame();
    EXPECT_EQ(fresh->color, Color::Blue());
}

TEST_F(OverlayTest, DefenderArrowIsDrawnOverTheOthers) {
    LookAlongZ();
    MakePlayerMark({0.f, 0.f, 10.f});
    TargetPointer* defender =
        MakePointer(MakeTarget({100.f, 0.f, 10.f}), TargetPointer::ArrowSpecial::Defender);
    TargetPointer* first = MakePointer(MakeTarget({100.f, 1.f, 10.f}), TargetPointer::ArrowSpecial::Enemy);
    TargetPointer* second = MakePointer(MakeTarget({100.f, 2.f, 10.f}), TargetPointer::ArrowSpecial::Boss);
    ASSERT_EQ(defender->transform().GetSiblingIndex(), 0);
    Frame();
    EXPECT_EQ(defender->transform().GetSiblingIndex(), canvas->transform().childCount() - 1);
    EXPECT_LT(first->transform().GetSiblingIndex(), second->transform().GetSiblingIndex());
}

// The room hands out the arrows when it wakes: one per enemy and heart, under its screen
// layer; they go dark as their targets die and the room is won.
TEST_F(OverlayTest, RoomGivesEnemiesAndHeartsArrowsThatGoDarkWhenTheyDie) {
    MakeLevel();
    room->targetPointerTemplate = OverlayPrefabs::TargetPointerTemplate();
    room->transformCanvas = canvas;
    LookDownAtStart();
    MakeMonster({0.f, 0.f, 0.f});
    Enemy* near = MakeEnemy({2.f, 0.f, 0.f});
    Enemy* far = MakeEnemy({15.f, 0.f, 0.f});
    GameObject* heart = Place(LevelPrefabs::Heart(), {-15.f, 0.f, 0.f});
    Begin();
    EXPECT_TRUE(FindObjectsOfType<TargetPointer>().empty());
    room->ActivateEnemy();
    Frame();

    auto pointerOf = [](GameObject* target) -> TargetPointer* {
        for (TargetPointer* p : FindObjectsOfType<TargetPointer>())
            if (p->target.get() == target) return p;
        return nullptr;
    };
    TargetPointer* nearArrow = pointerOf(&near->gameObject());
    TargetPointer* farArrow = pointerOf(&far->gameObject());
    TargetPointer* heartArrow = pointerOf(heart);
    ASSERT_TRUE(nearArrow && farArrow && heartArrow);
    EXPECT_EQ(FindObjectsOfType<TargetPointer>().size(), 3u);
    EXPECT_EQ(farArrow->transform().parent(), &canvas->transform());
    EXPECT_EQ(heartArrow->icoArrow->sprite, heartArrow->healthArrow);
    EXPECT_EQ(heartArrow->icoPic->sprite, heartArrow->healthIco);
    EXPECT_TRUE(Hidden(*nearArrow));
    EXPECT_TRUE(Visible(*farArrow));
    EXPECT_TRUE(Visible(*heartArrow));
    EXPECT_NEAR(farArrow->pointerRectTransform->transform().position().x, static_cast<float>(kWidth), 0.5f);
    EXPECT_NEAR(heartArrow->pointerRectTransform->transform().position().x, 0.f, 0.5f);

    far->Damege(1000, true, DamageSource::Player);
    Frame();
    EXPECT_TRUE(Hidden(*farArrow));
    EXPECT_TRUE(Visible(*heartArrow));

    near->Damege(1000, true, DamageSource::Player);
    Frame();
    ASSERT_TRUE(room->isWinOver);
    EXPECT_TRUE(Hidden(*heartArrow));
}

// ---------------------------------------------------------------- enemy bars

class EnemyBarTest : public OverlayTest {
protected:
    // A bare opponent with `health` hit points and its bar over it.
    HealthUI* MakeBar(int32_t health, bool useFlag = false, bool allTime = false) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Opponent");
        dummy = go->AddComponent<IEnemy>();
        dummy->SetHealth(health);
        GameObject* barObj = Instantiate(OverlayPrefabs::EnemyHealthBar(useFlag), &go->transform());
        HealthUI* bar = barObj->GetComponent<HealthUI>();
        bar->allTime = allTime;
        return bar;
    }
    static float Alpha(const HealthUI& bar) { return bar.canvasGroup->alpha(); }

    IEnemy* dummy = nullptr;
};

TEST_F(EnemyBarTest, ShowsZeroNotANegativeNumberAfterAnOverkill) {
    HealthUI* bar = MakeBar(5);
    EXPECT_EQ(bar->enemy.get(), dummy);
    Frame();
    EXPECT_EQ(bar->maxHP, 5);
    EXPECT_EQ(Alpha(*bar), 0.f);

    dummy->SetHealth(3);
    Frame();
    EXPECT_EQ(bar->textHP->text, "3");
    EXPECT_FLOAT_EQ(bar->lineHP->fillAmount(), 0.6f);

    // A health that holds still shows on a new number element, and a new maximum refills.
    Text* fresh = GameObject::Create("FreshText", &bar->transform())->AddComponent<Text>();
    bar->textHP = fresh;
    bar->maxHP = 10;
    Frame();
    EXPECT_EQ(fresh->text, "3");
    EXPECT_FLOAT_EQ(bar->lineHP->fillAmount(), 0.3f);

    dummy->SetHealth(-7);
    Frame();
    EXPECT_EQ(bar->textHP->text, "0");
    EXPECT_EQ(bar->lineHP->fillAmount(), 0.f);
    EXPECT_GT(Alpha(*bar), 0.9f);
    EXPECT_EQ(bar->saveHp, -7);
}

TEST_F(EnemyBarTest, FlashesOnEveryChangeAndFadesOverTwoSeconds) {
    struct Case {
        bool allTime;
        float alphaAfterThreeSeconds;
    };
    for (const Case c : {Case{false, 0.f}, Case{true, 1.f}}) {
        SCOPED_TRACE(c.allTime ? "kept up while alive" : "plain");
        HealthUI* bar = MakeBar(10, false, c.allTime);
        Run(0.5);
        EXPECT_EQ(Alpha(*bar), c.allTime ? 1.f : 0.f) << "no change yet";

        dummy->SetHealth(8);
        Frame();
        EXPECT_GT(Alpha(*bar), 0.99f);
        Run(1.0);
        if (!c.allTime) {
            EXPECT_NEAR(Alpha(*bar), 0.5f, 0.02f);
        }
        Run(2.0);
        EXPECT_EQ(Alpha(*bar), c.alphaAfterThreeSeconds);

        // Dead: even a bar kept up fades out.
        dummy->SetHealth(0);
        Frame();
        EXPECT_GT(Alpha(*bar), 0.99f);
        Run(2.1);
        EXPECT_EQ(Alpha(*bar), 0.f);
        Destroy(&dummy->gameObject());
        Frame();
    }
}

TEST_F(EnemyBarTest, PvpOpponentGetsAPickedNameAndFlagUntilItDies) {
    const SpriteRef flag = MakeSprite("FlagNO");
    int picks = 0;
    HealthUI::identityPicker = [&] {
        ++picks;
        return PlayerInfo{"Ragnhild", "Norway", flag};
    };
    HealthUI* plain = MakeBar(4, false);
    EXPECT_FALSE(plain->goFlag->activeSelf());
    EXPECT_EQ(picks, 0);

    HealthUI* bar = MakeBar(4, true);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(bar->goFlag->activeSelf());
    EXPECT_EQ(bar->nameUnit->text, "Ragnhild");
    EXPECT_EQ(bar->imgFlag->sprite, flag);
    EXPECT_EQ(dummy->m_playerInfo.playerName, "Ragnhild");
    EXPECT_EQ(dummy->m_playerInfo.countrySprite, flag);

    Frame();
    dummy->SetHealth(1);
    Frame();
    EXPECT_TRUE(bar->goFlag->activeSelf());
    dummy->SetHealth(-2);
    Frame();
    EXPECT_FALSE(bar->goFlag->activeSelf());
}

TEST_F(EnemyBarTest, WithoutAPickerTheOpponentKeepsItsIdentity) {
    LogCapture log;
    HealthUI* bar = MakeBar(4, true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no name-and-country picker"));
    EXPECT_TRUE(bar->goFlag->activeSelf());
    EXPECT_TRUE(dummy->m_playerInfo.IsEmpty());
}

// ---------------------------------------------------------------- the monster's bar

class MonsterBarTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        MakeLevel();
        LookDownAtStart();
        MakeMonster({0.f, 0.f, 0.f});
        // Ten hit points make the fills easy to read.
        monster->upHp = 9;
        GameObject* head = GameObject::Create("PointUI", &monster->transform());
        head->transform().SetLocalPosition({0.f, 2.6f, 0.f});
        monster->pointUI = head;
        bar = Instantiate(OverlayPrefabs::MonsterHealthBar(), &canvas->transform())
                  ->GetComponent<InfoPlayerHPUI>();
        Begin();
        ASSERT_EQ(monster->MaxHealth(), 10);
        ASSERT_EQ(monster->Hp(), 10);
    }
    float Alpha() const { return bar->canvasGroup->alpha(); }
    float Fill() const { return bar->lineHP->fillAmount(); }
    // Seconds until `done` holds, frame by frame; -1 past the limit.
    double Until(const std::function<bool()>& done, double limit = 3.0) { return TimeUntil(done, limit); }

    InfoPlayerHPUI* bar = nullptr;
};

TEST_F(MonsterBarTest, StaysHiddenAtFullHealthAndRidesOverTheMonstersHead) {
    for (int frame = 0; frame < 90; ++frame) {
        Frame();
        ASSERT_EQ(Alpha(), 0.f) << "frame " << frame;
    }
    EXPECT_EQ(Fill(), 1.f);
    const Vector3 head = camera->WorldToScreenPoint(monster->pointUI->transform().position());
    const Vector3 at = bar->transform().position();
    EXPECT_NEAR(at.x, head.x, 0.5f);
    EXPECT_NEAR(at.y, head.y, 0.5f);
}

TEST_F(MonsterBarTest, ShowsWhileHurtFollowingTheHealthAndFadesWhenFullOrEmpty) {
    monster->SetHp(5);
    // Opaque within a fifth of a second (and the frame that reads the new health).
    const double shown = Until([&] { return Alpha() >= 0.999f; });
    EXPECT_GT(shown, 0.0);
    EXPECT_LE(shown, 0.2 + 2.0 / 60.0);
    // The fill runs down at one bar per second.
    const double reached = Until([&] { return Fill() <= 0.5f; });
    EXPECT_NEAR(shown + reached, 0.5 + 1.0 / 60.0, 0.03);
    EXPECT_FLOAT_EQ(Fill(), 0.5f);
    Run(1.0);
    EXPECT_GE(Alpha(), 0.999f) << "stays up while the health is below full";

    monster->SetHp(10);
    EXPECT_GT(Until([&] { return Fill() == 1.f; }), 0.4);
    EXPECT_GT(Alpha(), 0.9f);
    const double hidden = Until([&] { return Alpha() == 0.f; });
    EXPECT_NEAR(hidden, 1.0, 0.05) << "full again: fades out at the frame time";

    monster->SetHp(0);
    EXPECT_GT(Until([&] { return Alpha() >= 0.999f; }), 0.0);
    EXPECT_GT(Until([&] { return Fill() == 0.f; }), 0.5);
    EXPECT_NEAR(Until([&] { return Alpha() == 0.f; }), 1.0, 0.05) << "empty: fades out too";
}

TEST_F(MonsterBarTest, UpdateMaxHPShowsAFullHiddenBar) {
    monster->SetHp(4);
    Run(0.5);
    ASSERT_GE(Alpha(), 0.999f);
    bar->UpdateMaxHP();
    EXPECT_EQ(bar->hp_save, 1.f);
    EXPECT_EQ(Alpha(), 0.f);
}

// ---------------------------------------------------------------- built levels

class BuiltLevelOverlayTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
    }
};

// What a level file builds carries the overlay: a bar over every enemy, the monster's bar
// on the screen layer, and the arrow template the room copies when it wakes.
TEST_F(BuiltLevelOverlayTest, LevelsCarryTheOverlay) {
    const char* text =
        "name: Overlay\n"
        "grid:\n"
        "#######\n"
        "#*.e.*#\n"
        "#..E..#\n"
        "#.h...#\n"
        "#..P..#\n"
        "###D###\n";
    ASSERT_TRUE(LoadTextLevel("Overlay", text));
    engine->StepFrames(2);

    RoomControll* level = GameData::ins->roomControll.get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->enemies.size(), 2u);
    for (const Ref<IEnemy>& e : level->enemies) {
        HealthUI* bar = e->GetComponentInChildren<HealthUI>();
        ASSERT_NE(bar, nullptr) << e->name();
        EXPECT_EQ(bar->enemy.get(), e.get());
        EXPECT_EQ(bar->maxHP, e->GetHealth());
    }
    const auto monsterBars = FindObjectsOfType<InfoPlayerHPUI>();
    ASSERT_EQ(monsterBars.size(), 1u);
    EXPECT_EQ(monsterBars[0]->canvasGroup->alpha(), 0.f);
    EXPECT_TRUE(level->targetPointerTemplate);

    level->ActivateEnemy();
    engine->StepFrames(1);
    const auto arrows = FindObjectsOfType<TargetPointer>();
    EXPECT_EQ(arrows.size(), level->enemies.size() + level->heartHealth.size());
    for (TargetPointer* arrow : arrows)
        EXPECT_EQ(arrow->transform().parent(), &level->transformCanvas->transform());
}

}  // namespace
}  // namespace enemies_test
