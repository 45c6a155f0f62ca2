// How the lobby offers the PvP arena, as the remote configuration sets it.
#pragma once

#include <cstdint>
#include <string>

enum class PVPArenaMode : int32_t {
    None = 0,    // no arena offer
    Timer = 1,   // opens after the 600-second countdown, or at once for a rewarded video
    Reward = 2,  // opens for a rewarded video
};

// The member name ("None", "Timer", "Reward"), for logs.
inline std::string ToString(PVPArenaMode mode) {
    switch (mode) {
        case PVPArenaMode::None:
            return "None";
        case PVPArenaMode::Timer:
            return "Timer";
        case PVPArenaMode::Reward:
            return "Reward";
    }
    return "PVPArenaMode(" + std::to_string(static_cast<int32_t>(mode)) + ")";
}
