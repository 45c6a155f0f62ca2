// The small types every ad caller shares: where the banner sits, how a rewarded
// video ended, and the callback that receives that ending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class BannerLocation : int32_t {
    Top = 0,     // centred at the top edge
    Bottom = 1,  // centred at the bottom edge
};

enum class RewardedVideoResult : int32_t {
    Failed = 0,     // nothing could be shown (none loaded, no ad unit, display failed)
    Cancelled = 1,  // shown and closed without the reward
    Completed = 2,  // the reward was granted; the asker pays out
};

// Receives exactly one result per request, on the main thread, possibly before the
// request call returns.
using RewardedVideoCallback = std::function<void(RewardedVideoResult)>;

// The member name ("Completed", ...), or "RewardedVideoResult(<n>)" for a value outside the list.
std::string ToString(RewardedVideoResult result);
std::string ToString(BannerLocation location);
