// The kinds of countdown a view or a text request can name.
#pragma once

#include <cstdint>

enum class TimerType : int32_t {
    PvpArena = 0,  // the PvP arena countdown
};
