// The try-monster offer before a level as the rest of the level hears it: the panel's
// closing, taken or skipped (the level's start goes on with the ability draw), and the
// offer taken, with the monster and skin the level is to be played in.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class ITryMonsterOffer : public Component {
public:
    // Raised each time the panel closes.
    Event<> OfferClosed;
    // Raised with (monster, skin) when the offer is taken; the level's model listens. Static:
    // the listener needs no reference to the offer.
    static inline Event<int32_t, int32_t> ChangeMonsterSkin;
};
