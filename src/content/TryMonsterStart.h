// The start of a level: the offer to play it with another monster comes first, and the
// ability draw once the offer has closed. The first level of a new player, and a level
// already played with a monster on trial, go straight to the draw.
#pragma once

#include "platform/core/Core.h"

class AbilityManager;
class TryMonsterOffer;

namespace content {

// Opens the level's try-monster offer when the level starts, holding the draw back until it
// closes.
class TryMonsterOpening : public Component {
public:
    Ref<TryMonsterOffer> offer;
    Ref<AbilityManager> draw;

    void Start() override;
    // Whether this level opens with the offer.
    static bool Offered();

private:
    Routine HoldDrawBack();
};

// The offer's panel, the handler that opens the draw when it closes, and the opening.
TryMonsterOffer* BuildTryMonsterStart(Transform& canvas, AbilityManager& draw);

}  // namespace content
