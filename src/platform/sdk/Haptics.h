// The haptics package as the game uses it: an active flag, a few pulse kinds and the
// phone's plain vibration. On the desktop a pulse rumbles an attached game controller
// when the app has started SDL's controller support, and is written to the debug log
// otherwise. Every pulse felt is recorded for tests and the inspector.
//
// While haptics are inactive, pulses (the plain vibration included, so the player's
// vibration switch silences everything) are ignored and not recorded.
#pragma once

#include <string_view>
#include <vector>

enum class HapticKind { HeavyImpact, MediumImpact, LightImpact, Success, Warning, Failure, Selection, Vibrate, Stop };

struct HapticRecord {
    HapticKind kind;
    double time;  // real time since start-up
};

class Haptics {
public:
    static void SetHapticsActive(bool active);
    static bool hapticsActive();

    static void PlayHeavyImpact() { Play(HapticKind::HeavyImpact); }
    static void PlaySuccess() { Play(HapticKind::Success); }
    static void Play(HapticKind kind);
    // The phone's plain vibration.
    static void Vibrate() { Play(HapticKind::Vibrate); }
    // Ends any rumble under way; recorded as a Stop whatever the active flag.
    static void StopAllHaptics();

    static const std::vector<HapticRecord>& records();
    static int Count(HapticKind kind);
    static void ClearRecords();
    // Active again, no records, the controller let go (between tests and runs).
    static void Reset();

    static std::string_view Name(HapticKind kind);
};
