// A lobby button that pays 500 coins for a rewarded video, as often as the player likes,
// and celebrates the payment with a coin shower flying to the coin counter. An offer with
// a follow-up wired to it also makes the selected monster's random skin purchasable for
// coins again, then runs the follow-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/CoinsEffect.h"
#include "platform/core/Core.h"

// The shower is the debrief's own (CoinsEffect): its coins, counter, waves and callbacks.
class CoinsOfferRV : public CoinsEffect {
public:
    static constexpr int32_t Reward = 500;

    // Scene data.
    std::string _rvPlacement = "coinOffer";
    // The follow-up; it runs (and the random skin is offered for coins again) only when
    // something listens.
    Event<> playAction;

    // The offer's button.
    void RequestRV();
    // The payment, once the video has completed.
    void GetReward();
};
