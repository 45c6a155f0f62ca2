// Builds the offers' views: the try-monster panel shown before a level (the monster's
// ball in the offered skin, its name, the video button and the skip that fades in), and
// the coins-for-a-video button with its coin shower flying to a counter.
#pragma once

#include <cstdint>
#include <vector>

#include "offers/TryMonsterOffer.h"
#include "platform/core/Core.h"

class CoinsOfferRV;
class RectTransform;

namespace OfferScreens {

struct TryEntry {
    int32_t monster = 0;
    int32_t skin = 0;
};

// One offer per monster with skins to show off, in monster order, each in the first skin
// of the order its win rewards offer skins in.
std::vector<TryEntry> DefaultTryOffers();

// The try-monster panel over `canvas`, closed until the offer's Init.
TryMonsterOffer* BuildTryMonsterOffer(Transform* canvas, const std::vector<TryEntry>& entries);

// The coins offer's button filling `slot`, with its shower of coins over `canvas` that
// fly to `counter`.
CoinsOfferRV* BuildCoinsOffer(Transform* slot, Transform* canvas, RectTransform* counter);

}  // namespace OfferScreens
