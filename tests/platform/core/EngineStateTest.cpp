// What belongs to one engine stays with it: its services, its clock and its scenes. A
// second engine (a test after another, a restarted game) starts clean.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"

namespace {

class Counter {
public:
    virtual ~Counter() = default;
    virtual int Next() = 0;
};

class RealCounter final : public Counter {
public:
    int Next() override { return ++n; }
    int n = 100;
};

}  // namespace

// Kept outside the unnamed namespace, since a template is specialized in a namespace that encloses
// it, and placed ahead of the reference that uses it.
template <>
struct NullService<Counter> {
    static std::unique_ptr<Counter> Make() {
        struct Zero final : Counter {
            int Next() override { return 0; }
        };
        return std::make_unique<Zero>();
    }
};

namespace {

ServiceRef<Counter> counter;

TEST(ServicesTest, RegisteredOneAnswersElseAQuietStandInThatSaysSoOnce) {
    Engine engine;
    LogCapture log;
    EXPECT_FALSE(counter);
    EXPECT_EQ(counter->Next(), 0);
    EXPECT_EQ(counter->Next(), 0);
    EXPECT_EQ(log.Count("Counter registered"), 1) << "one debug line, the first time";

    RealCounter first, second;
    counter = &first;
    EXPECT_EQ(counter->Next(), 101);
    counter = &second;  // the newest registration wins
    EXPECT_TRUE(counter.Is(&second));
    counter.Release(&first);  // an older one going away leaves the newer in place
    EXPECT_TRUE(counter.Is(&second));
    counter.Release(&second);
    EXPECT_FALSE(counter);
    EXPECT_EQ(counter->Next(), 0);
}

TEST(ServicesTest, ANewEngineStartsWithNoneRegistered) {
    // Outlives both engines, so the null pointer at the end comes from the change of engine and
    // not from this object going away.
    RealCounter real;
    {
        Engine first;
        counter = &real;
        EXPECT_EQ(counter.get(), &real);
    }
    Engine second;
    EXPECT_EQ(counter.get(), nullptr) << "a registration does not outlive its engine";
}

TEST(EngineStateTest, EachEngineHasItsOwnClockAndScenes) {
    {
        Engine first;
        SceneManager::RegisterScene("Only in the first", [](Scene&) {});
        Time::SetTimeScale(0.5f);
        first.RunFor(1.0);
        EXPECT_NEAR(Time::time(), 0.5, 1e-4);
        EXPECT_TRUE(SceneManager::HasScene("Only in the first"));
    }
    EXPECT_EQ(Time::time(), 0.0) << "no engine: a clock that stands still";
    Engine second;
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FALSE(SceneManager::HasScene("Only in the first"));
    LogCapture log;
    EXPECT_FALSE(second.LoadSceneNow("Only in the first"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene of that name is registered"));
}

TEST(EngineStateTest, ABadTimeScaleIsRefusedAndTheOldOneKept) {
    Engine engine;
    // Zero is itself a valid scale, and as the kept value it holds time at 0.0 through the full
    // second run below.
    Time::SetTimeScale(0.f);
    for (float bad : {-1.f, NAN, INFINITY}) {
        LogCapture log;
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.f) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "time scale")) << bad;
    }
    engine.RunFor(1.0);
    EXPECT_EQ(Time::time(), 0.0);
}

}  // namespace
