/*
 * Turns the ad enums into their member names; the switches have no default label, so a compiler
 * that checks enum switches can point out a member added later.
 */
#include "contracts/AdsTypes.h"

std::string ToString(RewardedVideoResult result) {
    switch (result) {
        case RewardedVideoResult::Failed:
            return "Failed";
        case RewardedVideoResult::Cancelled:
            return "Cancelled";
        case RewardedVideoResult::Completed:
            return "Completed";
    }
    // Reached by a number cast to the enum from outside its list: 7 gives
    // "RewardedVideoResult(7)".
    return "RewardedVideoResult(" + std::to_string(static_cast<int32_t>(result)) + ")";
}

std::string ToString(BannerLocation location) {
    switch (location) {
        case BannerLocation::Top:
            return "Top";
        case BannerLocation::Bottom:
            return "Bottom";
    }
    return "BannerLocation(" + std::to_string(static_cast<int32_t>(location)) + ")";
}
