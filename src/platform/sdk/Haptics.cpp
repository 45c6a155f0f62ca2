/*
 * Plays haptic pulses as controller rumble, or as a log line where that is not possible, and keeps
 * a history of them. Play tests the active flag, then Record stores the pulse and Drive sends it
 * to the pad that Controller finds. Flag, history and pad live in State, one per engine, so they
 * start afresh with a new one. A stop bypasses the flag, so rumble can be ended while haptics are
 * off.
 */
#include "platform/sdk/Haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

// Strengths of the low- and high-frequency motors, from 0 to 0xFFFF, and the length in
// milliseconds, as SDL takes them.
struct Rumble {
    Uint16 low;
    Uint16 high;
    Uint32 ms;
};

// The haptics of one engine: a new engine starts active, with no records and no pad.
struct State final : EngineSystem {
    ~State() override {
        // Once SDL's controller support has shut down the handle is no longer valid and must not
        // be closed again.
        if (pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_GameControllerClose(pad);
    }
    bool active = true;
    std::vector<HapticRecord> records;
    SDL_GameController* pad = nullptr;
};

State& S() {
    if (Engine* engine = Engine::Current()) return engine->GetSystem<State>();
    static State none;  // outside any engine: plays and records as usual, for that call only
    return none;
}

constexpr size_t kRecordLimit = 4096;

// Strengths and lengths modelled on what phones give for each pattern.
Rumble RumbleOf(HapticKind kind) {
    switch (kind) {
        case HapticKind::HeavyImpact:
            return {0xFFFF, 0x8000, 80};
        case HapticKind::MediumImpact:
            return {0xA000, 0x6000, 60};
        case HapticKind::LightImpact:
            return {0x5000, 0x3000, 40};
        case HapticKind::Success:
            return {0x4000, 0xC000, 120};
        case HapticKind::Warning:
            return {0x8000, 0x8000, 150};
        case HapticKind::Failure:
            return {0xC000, 0x4000, 200};
        case HapticKind::Selection:
            return {0x2000, 0x2000, 25};
        case HapticKind::Vibrate:
            return {0xFFFF, 0xFFFF, 400};
        case HapticKind::Stop:
            return {0, 0, 0};
    }
    return {0, 0, 0};
}

// Only when the app itself started controller support: this never starts SDL here.
SDL_GameController* Controller() {
    State& s = S();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        s.pad = nullptr;  // SDL shut down behind us: the handle went with it
        return nullptr;
    }
    // A pad that has been unplugged is closed below, and the search then starts over for another.
    if (s.pad && SDL_GameControllerGetAttached(s.pad)) return s.pad;
    if (s.pad) {
        SDL_GameControllerClose(s.pad);
        s.pad = nullptr;
    }
    const int n = SDL_NumJoysticks();
    // Ends at the first controller that opens. One that fails to open leaves the pad null, so the
    // next index is tried.
    for (int i = 0; i < n && !s.pad; ++i)
        if (SDL_IsGameController(i)) s.pad = SDL_GameControllerOpen(i);
    return s.pad;
}

void Record(HapticKind kind) {
    auto& r = S().records;
    // Dropping the older half, 2048 of 4096, makes the costly shift at the front rare. Counts
    // taken afterwards cover only what is left.
    if (r.size() >= kRecordLimit) r.erase(r.begin(), r.begin() + static_cast<long>(r.size() / 2));
    r.push_back({kind, Time::realtimeSinceStartup()});
}

void Drive(HapticKind kind) {
    const Rumble rumble = RumbleOf(kind);
    if (SDL_GameController* pad = Controller()) {
        // SDL returns 0 on success. A pad that cannot rumble falls through to the log line, as if
        // there were none.
        if (SDL_GameControllerRumble(pad, rumble.low, rumble.high, rumble.ms) == 0) return;
    }
    Debug::Log("Haptics " + std::string(Haptics::Name(kind)));
}

}  // namespace

void Haptics::SetHapticsActive(bool active) {
    State& s = S();
    if (s.active == active) return;
    s.active = active;
    // Ends a pulse still running when haptics are switched off. It uses the pad already held, not
    // Controller(), so switching off never opens one, and it leaves no Stop in the history.
    if (!active && s.pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerRumble(s.pad, 0, 0, 0);
}

bool Haptics::hapticsActive() {
    return S().active;
}

void Haptics::Play(HapticKind kind) {
    // Must come before the active test, or a Stop would be ignored while haptics are off.
    if (kind == HapticKind::Stop) {
        StopAllHaptics();
        return;
    }
    if (!S().active) return;
    // Recorded before it is played, so the history does not depend on a controller being there.
    Record(kind);
    Drive(kind);
}

void Haptics::StopAllHaptics() {
    Record(HapticKind::Stop);
    // While active, a stop without a usable pad is logged like other pulses. While inactive, the
    // pad is silenced without a log line.
    if (S().active) {
        Drive(HapticKind::Stop);
    } else if (SDL_GameController* pad = Controller()) {
        SDL_GameControllerRumble(pad, 0, 0, 0);
    }
}

const std::vector<HapticRecord>& Haptics::records() {
    return S().records;
}

int Haptics::Count(HapticKind kind) {
    const auto& r = S().records;
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [kind](const HapticRecord& h) { return h.kind == kind; }));
}

void Haptics::ClearRecords() {
    S().records.clear();
}

void Haptics::Reset() {
    State& s = S();
    if (s.pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_GameControllerClose(s.pad);
    // Cleared even when the close was skipped, since the handle is then stale. The next pulse
    // looks for a pad again.
    s.pad = nullptr;
    s.active = true;
    s.records.clear();
}

std::string_view Haptics::Name(HapticKind kind) {
    switch (kind) {
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::MediumImpact:
            return "MediumImpact";
        case HapticKind::LightImpact:
            return "LightImpact";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Warning:
            return "Warning";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Vibrate:
            return "Vibrate";
        case HapticKind::Stop:
            return "Stop";
    }
    return "?";
}
