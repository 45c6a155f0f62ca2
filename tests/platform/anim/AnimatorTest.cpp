// The animation controller: parameters, their record, triggers and the procedural clips.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"

namespace {

// Checks the Animator by writing parameters, letting the engine run frames and reading back the
// pose it put on a Transform. Writing a parameter or trigger only stores and records it; clips
// start and poses change when a frame runs, so nearly every check of a pose follows a step of the
// engine. The fixture's object has a child called Model that takes the pose, while some tests make
// objects without one, where the object itself is moved. The time scale is global and is set back
// to 1 around each test.
constexpr float kFrame = 1.f / 60.f;

class AnimatorTest : public ::testing::Test {
protected:
    // The engine is a member, so it already exists when this body creates objects. The Model child
    // is made before the Animator is added.
    AnimatorTest() {
        Time::SetTimeScale(1.f);
        root = GameObject::Create("monster");
        modelObj = GameObject::Create("Model", &root->transform());
        model = &modelObj->transform();
        animator = root->AddComponent<Animator>();
    }
    // Some tests stop the clock, and a scale of 0 left behind would freeze the tests that follow.
    ~AnimatorTest() override { Time::SetTimeScale(1.f); }

    Engine engine;
    GameObject* root;
    GameObject* modelObj;
    Transform* model;
    Animator* animator;
};

TEST_F(AnimatorTest, FiredTriggerIsRecordedAndConsumedWhenItsClipStarts) {
    animator->SetTrigger("Hit");
    ASSERT_FALSE(animator->records().empty());
    // The entry is read before anything more is written, since later writes may move or drop it.
    const AnimatorRecord& r = animator->records().back();
    EXPECT_EQ(r.kind, AnimatorRecordKind::Trigger);
    EXPECT_EQ(r.name, "Hit");
    EXPECT_EQ(r.frame, Time::frameCount());
    EXPECT_TRUE(animator->IsTriggerSet("Hit"));
    EXPECT_EQ(animator->TriggerCount("Hit"), 1);

    // Setting the trigger starts nothing by itself. A frame has to find the matching clip, and
    // starting that clip clears the trigger.
    engine.StepFrames(3);
    EXPECT_FALSE(animator->IsTriggerSet("Hit"));
    EXPECT_EQ(animator->ClipStartCount("Hit"), 1);
    EXPECT_TRUE(animator->IsPlaying("Hit"));
    // The squash: shorter and wider, on the model and not on the root.
    EXPECT_LT(model->localScale().y, 1.f);
    EXPECT_GT(model->localScale().x, 1.f);
    EXPECT_EQ(root->transform().localScale(), Vector3(1.f));

    // Long enough for the clip to end and the model to return to its normal scale.
    engine.RunFor(0.5);
    EXPECT_FALSE(animator->IsPlaying("Hit"));
    EXPECT_NEAR(model->localScale().y, 1.f, 1e-5f);
    // The count tells how often the trigger was set, so using it up does not lower it.
    EXPECT_EQ(animator->TriggerCount("Hit"), 1);
}

TEST_F(AnimatorTest, TriggerWithoutAClipStaysSetUntilReset) {
    // There is no clip of this name, so no frame uses the trigger up and only a reset can clear
    // it. The reset leaves an entry of its own in the record.
    animator->SetTrigger("Jump");
    engine.StepFrames(5);
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
    EXPECT_EQ(animator->records().back().kind, AnimatorRecordKind::ResetTrigger);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsTrigger) {
    animator->SetEnabled(false);
    animator->SetTrigger("Play");
    // A disabled animator neither uses up the trigger nor touches the pose. The trigger is kept
    // and starts its clip once the animator is enabled.
    engine.StepFrames(5);
    EXPECT_TRUE(animator->IsTriggerSet("Play"));
    EXPECT_EQ(model->localScale(), Vector3(1.f));
    animator->SetEnabled(true);
    engine.StepFrames(2);
    EXPECT_FALSE(animator->IsTriggerSet("Play"));
    EXPECT_GT(model->localScale().x, 1.f);  // the pop
}

TEST_F(AnimatorTest, BoolIsRecordedAndMoveBobsTheModel) {
    animator->SetBool("Move", true);
    const AnimatorRecord& r = animator->records().back();
    EXPECT_EQ(r.kind, AnimatorRecordKind::Bool);
    EXPECT_EQ(r.name, "Move");
    // The record holds values as floats, so true is kept as 1.
    EXPECT_EQ(r.value, 1.f);
    EXPECT_TRUE(animator->GetBool("Move"));
    // Asking for a parameter that was never set gives false.
    EXPECT_FALSE(animator->GetBool("Die"));

    float highest = 0.f;
    for (int i = 0; i < 60; ++i) {
        engine.Tick(kFrame);
        // The bob rises and falls, so the highest point of one second is kept. It must come within
        // a tenth of bobHeight and not go beyond it.
        highest = std::max(highest, model->localPosition().y);
    }
    EXPECT_GT(highest, animator->bobHeight * 0.9f);
    EXPECT_LE(highest, animator->bobHeight + 1e-5f);

    animator->SetBool("Move", false);
    // The bob needs time to die away after Move is cleared; position and rotation must both be
    // back at rest.
    engine.RunFor(0.5);
    EXPECT_FALSE(animator->IsPlaying("Move"));
    EXPECT_NEAR(model->localPosition().y, 0.f, 1e-5f);
    EXPECT_NEAR(QuatMath::Angle(model->localRotation(), QuatMath::identity), 0.f, 0.05f);
}

TEST_F(AnimatorTest, SpeedParameterAlsoMoves) {
    // Not zero, but too slow to count as moving; 3 is well above the limit.
    animator->SetFloat("Speed", 0.01f);
    engine.RunFor(0.5);
    EXPECT_FALSE(animator->IsPlaying("Move"));
    animator->SetFloat("Speed", 3.f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.f);
    engine.RunFor(0.5);
    EXPECT_TRUE(animator->IsPlaying("Move"));
}

// The pose reads "Move", "Speed" and "Die" every frame; one missing at first is still read
// once it is added, after frames that ran without it.
TEST_F(AnimatorTest, ParametersAddedAfterFramesWithoutThemAreRead) {
    // Speed exists from the start while Move and Die do not, so these frames look up two
    // parameters that are missing.
    animator->SetFloat("Speed", 0.f);
    engine.RunFor(0.25);
    EXPECT_FALSE(animator->IsPlaying("Move"));
    animator->SetBool("Move", true);
    engine.RunFor(0.25);
    EXPECT_TRUE(animator->IsPlaying("Move"));
    EXPECT_FALSE(animator->IsPlaying("Die"));
    animator->SetBool("Die", true);
    engine.RunFor(0.25);
    EXPECT_TRUE(animator->IsPlaying("Die"));
    // Move is still true here: Die takes precedence over it.
    EXPECT_FALSE(animator->IsPlaying("Move"));
}

// However a parameter the pose reads is written, the pose follows it.
TEST_F(AnimatorTest, EveryWayOfWritingAPoseParameterIsRead) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> write;
        const char* playing;
    };
    const Case cases[] = {
        {"Move as a bool", [](Animator& a) { a.SetBool("Move", true); }, "Move"},
        {"Speed as a float", [](Animator& a) { a.SetFloat("Speed", 2.f); }, "Move"},
        {"Speed as an integer", [](Animator& a) { a.SetInteger("Speed", 2); }, "Move"},
        {"Move as a trigger", [](Animator& a) { a.SetTrigger("Move"); }, "Move"},
        {"Die as a bool", [](Animator& a) { a.SetBool("Die", true); }, "Die"},
        {"Die as a trigger", [](Animator& a) { a.SetTrigger("Die"); }, "Die"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* obj = GameObject::Create(c.what);
        // A new animator for each case, so that no parameter from an earlier way of writing can
        // cause the result.
        Animator* a = obj->AddComponent<Animator>();
        // Runs frames before the parameter exists, so the write has to be noticed by an animator
        // that is already posing.
        engine.RunFor(0.1);
        EXPECT_FALSE(a->IsPlaying(c.playing));
        c.write(*a);
        engine.RunFor(0.25);
        EXPECT_TRUE(a->IsPlaying(c.playing));
    }
    // A trigger reset before a frame reads it leaves the pose alone.
    GameObject* obj = GameObject::Create("reset");
    Animator* a = obj->AddComponent<Animator>();
    a->SetTrigger("Move");
    a->ResetTrigger("Move");
    engine.RunFor(0.25);
    EXPECT_FALSE(a->IsPlaying("Move"));
}

struct FreezeCase {
    const char* name;
    float speed;
    float timeScale;
};

// Lets GoogleTest print a case by its name and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const FreezeCase& c) {
    return os << c.name;
}

class AnimatorFreezeTest : public AnimatorTest, public ::testing::WithParamInterface<FreezeCase> {};

// Two ways to stop a clip, the animator's own speed and the global time scale, must both hold the
// pose and let it go on afterwards.
TEST_P(AnimatorFreezeTest, ClipStandsStillAndResumes) {
    animator->SetTrigger("Hit");
    engine.StepFrames(4);
    const Vector3 held = model->localScale();
    // Makes sure the squash has begun. Without this, a pose still at rest would pass the check
    // below for the wrong reason.
    ASSERT_LT(held.y, 1.f);
    animator->speed = GetParam().speed;
    Time::SetTimeScale(GetParam().timeScale);
    engine.StepFrames(60);
    // Compared exactly and not nearly, because even the smallest advance of the clip would change
    // the scale.
    EXPECT_EQ(model->localScale(), held);
    EXPECT_TRUE(animator->IsPlaying("Hit"));
    animator->speed = 1.f;
    Time::SetTimeScale(1.f);
    engine.RunFor(0.5);
    EXPECT_FALSE(animator->IsPlaying("Hit"));
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Freezes, AnimatorFreezeTest,
                         ::testing::Values(FreezeCase{"SpeedZero", 0.f, 1.f},
                                           FreezeCase{"TimeScaleZero", 1.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, DieToppleHoldsAndReviveStandsUp) {
    animator->SetBool("Move", true);
    animator->SetBool("Die", true);
    engine.RunFor(1.0);
    // The topple goes to dieAngle and stays there; it does not play through and return as the Hit
    // clip does.
    EXPECT_NEAR(QuatMath::Angle(model->localRotation(), QuatMath::identity), animator->dieAngle, 0.5f);
    EXPECT_FALSE(animator->IsPlaying("Move"));  // the dead do not bob
    animator->SetBool("Die", false);
    animator->SetBool("Move", false);
    engine.RunFor(1.0);
    EXPECT_NEAR(QuatMath::Angle(model->localRotation(), QuatMath::identity), 0.f, 0.05f);
}

TEST_F(AnimatorTest, OffsetsLeaveOtherMotionOfTheObjectAlone) {
    // No "Model" child: the animator moves its own object, which the game also moves.
    GameObject* enemy = GameObject::Create("enemy");
    auto* anim = enemy->AddComponent<Animator>();
    anim->SetBool("Move", true);
    for (int i = 0; i < 90; ++i) {
        // 90 steps of 0.1 add up to 9. The bob has to be laid over this movement and taken off
        // again each frame, or the object would drift away from 9 or stay lifted.
        enemy->transform().Translate(Vector3(0.1f, 0.f, 0.f));
        engine.Tick(kFrame);
    }
    anim->SetBool("Move", false);
    engine.RunFor(0.5);
    EXPECT_NEAR(enemy->transform().position().x, 9.f, 1e-3f);
    EXPECT_NEAR(enemy->transform().position().y, 0.f, 1e-5f);
}

TEST_F(AnimatorTest, AModelChildIsTakenUpWhenItComesAndLeftWhenItGoes) {
    // Starts with no "Model" child (another child only): the shake moves the object itself.
    GameObject* enemy = GameObject::Create("enemy");
    GameObject::Create("Hips", &enemy->transform());
    auto* anim = enemy->AddComponent<Animator>();
    // The shake moves along x, which makes it easy to see which of the two transforms has the
    // pose.
    anim->playStyle = Animator::PlayStyle::Shake;
    anim->Play("Play");
    engine.StepFrames(3);
    EXPECT_NE(enemy->transform().localPosition().x, 0.f);

    // A "Model" child put in later takes the pose over; the object goes back to its place.
    GameObject* late = GameObject::Create("Model", &enemy->transform());
    engine.StepFrames(3);
    // When the pose passes to the child, the offset last given to the object has to be taken back,
    // or it would stay displaced.
    EXPECT_NEAR(enemy->transform().localPosition().x, 0.f, 1e-6f);
    EXPECT_NE(late->transform().localPosition().x, 0.f);

    // Gone again: the object itself shakes once more.
    Destroy(late);
    // The shake started by the single Play call is still going on: it follows the target and is
    // not started anew.
    engine.StepFrames(4);
    EXPECT_NE(enemy->transform().localPosition().x, 0.f);
}

TEST_F(AnimatorTest, PlayStartsAClipByNameAndWarnsOfUnknownStates) {
    LogCapture log;
    animator->playStyle = Animator::PlayStyle::Shake;
    animator->Play("Play");
    engine.StepFrames(3);
    EXPECT_NE(model->localPosition().x, 0.f);
    // The style decides what the clip moves: the shake leaves the scale alone, unlike the pop.
    EXPECT_EQ(model->localScale(), Vector3(1.f));
    // Going to Idle ends the shake and puts the model back within one frame.
    animator->Play("Idle");
    engine.StepFrames(1);
    EXPECT_NEAR(model->localPosition().x, 0.f, 1e-6f);
    // No state has this name, and the warning must contain it.
    animator->Play("Dacne");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Dacne"));
}

TEST_F(AnimatorTest, CustomClipRunsOnItsTrigger) {
    // The function gets the progress through the clip, from 0 to 1, not seconds. After 0.25 of 0.5
    // s it is about 0.5, which turns the model by 180 degrees, well above the 90 asked for.
    animator->AddClip("Spin", 0.5f, [](float t) {
        AnimatorPose p;
        p.rotation = QuatMath::AngleAxis(360.f * t, Vec3::up);
        return p;
    });
    animator->SetTrigger("Spin");
    engine.RunFor(0.25);
    EXPECT_GT(QuatMath::Angle(model->localRotation(), QuatMath::identity), 90.f);
    // This goes past the end of the clip, after which the model must be back in its own rotation.
    engine.RunFor(0.5);
    EXPECT_NEAR(QuatMath::Angle(model->localRotation(), QuatMath::identity), 0.f, 0.05f);
    EXPECT_EQ(animator->ClipStartCount("Spin"), 1);
}

TEST_F(AnimatorTest, ATriggerSetBeforeItsClipStartsTheClipOnceItIsAdded) {
    animator->SetTrigger("Spin");
    engine.StepFrames(5);
    EXPECT_TRUE(animator->IsTriggerSet("Spin")) << "no clip to start yet: it stays set";
    animator->AddClip("Spin", 0.5f, [](float t) {
        AnimatorPose p;
        p.rotation = QuatMath::AngleAxis(360.f * t, Vec3::up);
        return p;
    });
    // The trigger has been waiting since before the clip existed, so adding the clip is enough and
    // no second SetTrigger is needed.
    engine.StepFrames(2);
    EXPECT_FALSE(animator->IsTriggerSet("Spin"));
    EXPECT_EQ(animator->ClipStartCount("Spin"), 1);
    engine.RunFor(1.0);
    EXPECT_EQ(animator->ClipStartCount("Spin"), 1) << "consumed once";
}

TEST_F(AnimatorTest, RecordKeepsRecentEntriesWithinItsLimit) {
    animator->recordLimit = 16;
    // A hundred writes against a limit of 16: the oldest entries are dropped and the newest stays
    // at the back. The parameter's own value does not depend on the record.
    for (int i = 0; i < 100; ++i) animator->SetInteger("Index", i);
    EXPECT_LE(animator->records().size(), 16u);
    EXPECT_EQ(animator->records().back().value, 99.f);
    EXPECT_EQ(animator->GetInteger("Index"), 99);
}

}  // namespace
