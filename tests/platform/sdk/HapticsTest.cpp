// The haptics package stand-in: the active flag gates every pulse; what is felt is recorded.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Core.h"
#include "platform/sdk/Haptics.h"

namespace {

// Drives the static Haptics functions and checks what they leave in the shared record list and in
// the log. That state outlives a single test, so the base fixture resets it both before and after
// each one. The parameterised fixture runs its two tests once for each of the three pulse
// functions. With the flag off a pulse leaves neither a record nor a log line, while a stop is
// recorded either way.
class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() { Haptics::Reset(); }
    ~HapticsTest() override { Haptics::Reset(); }
};

struct PulseCase {
    const char* name;
    void (*play)();
    HapticKind kind;
};

std::ostream& operator<<(std::ostream& os, const PulseCase& c) {
    return os << c.name;
}

const PulseCase kPulses[] = {
    {"HeavyImpact", &Haptics::PlayHeavyImpact, HapticKind::HeavyImpact},
    {"Success", &Haptics::PlaySuccess, HapticKind::Success},
    {"Vibrate", &Haptics::Vibrate, HapticKind::Vibrate},
};

class HapticsPulseTest : public HapticsTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(HapticsPulseTest, ActivePulseIsRecordedAndLogged) {
    Engine engine;
    // Moves the clock off its start, so a record that kept a time of zero would not pass the
    // comparison below.
    engine.RunFor(0.5);
    LogCapture log;
    GetParam().play();
    ASSERT_EQ(Haptics::records().size(), 1u);
    EXPECT_EQ(Haptics::records()[0].kind, GetParam().kind);
    EXPECT_DOUBLE_EQ(Haptics::records()[0].time, Time::realtimeSinceStartup());
    EXPECT_EQ(Haptics::Count(GetParam().kind), 1);
    // No controller support started in tests: the pulse goes to the log.
    EXPECT_TRUE(log.Contains(std::string("Haptics ") + GetParam().name));
}

TEST_P(HapticsPulseTest, InactivePulseIsIgnored) {
    LogCapture log;
    Haptics::SetHapticsActive(false);
    EXPECT_FALSE(Haptics::hapticsActive());
    GetParam().play();
    EXPECT_TRUE(Haptics::records().empty());
    EXPECT_FALSE(log.Contains("Haptics"));
    Haptics::SetHapticsActive(true);
    GetParam().play();
    // The count is 1, not 2: the pulse played while the flag was off was dropped, not queued for
    // later.
    EXPECT_EQ(Haptics::Count(GetParam().kind), 1);
}

INSTANTIATE_TEST_SUITE_P(Pulses, HapticsPulseTest, ::testing::ValuesIn(kPulses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticsTest, StopIsRecordedWhateverTheFlag) {
    Haptics::PlayHeavyImpact();
    Haptics::StopAllHaptics();
    Haptics::SetHapticsActive(false);
    Haptics::StopAllHaptics();
    // One stop came with the flag on and one with it off, hence 2.
    EXPECT_EQ(Haptics::Count(HapticKind::Stop), 2);
    EXPECT_EQ(Haptics::Count(HapticKind::HeavyImpact), 1);
    Haptics::ClearRecords();
    EXPECT_TRUE(Haptics::records().empty());
}

}  // namespace
