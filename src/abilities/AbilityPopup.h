// Builds the ability draw of a level into its screen canvas, as a scene file would lay it
// out: the dimmed popup with its rounded panel, three offers with their reels, names,
// icons, buy controls and taken marks, the coins-for-video offer, the continue control,
// the flying icons and the tap-to-start overlay; and the level's AbilityManager with every
// reference set. Laid out for the 1080 x 1920 reference screen the canvas scales from.
#pragma once

#include <vector>

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class AbilityManager;
class AbilityButton;
class FloatingJoystick;
class InfoPlayerHPUI;

// What the draw offers: the catalogue the reels run through (entries without an icon get
// their kind's drawn one) and the sets, as the game's data gives them.
struct AbilityPopupDef {
    std::vector<IcoAbility> catalogue;
    std::vector<KitAbility> abilitiesRound;
    KitAbility abilitiesSpecial;
};

namespace AbilityPopup {

inline constexpr int ButtonCount = 3;
// The draw's own canvas sorts above the level's interface (order 0) and under the ads.
inline constexpr int SortingOrder = 10;

// Delays before each reel starts, so the three stop one after another.
inline constexpr float ReelDelays[ButtonCount] = {0.2f, 0.45f, 0.7f};

// Builds into `screen` (a full-screen rectangle under a screen canvas). `joystick` is held
// still while the popup is up, so taps on it cannot steer the monster; `healthBar` is the
// monster's bar: refreshed when play continues and the place the passive icons fly to.
// The popup starts hidden and the overlay shows only on the first level, which has no
// draw: the manager shows what the level calls for when it starts.
AbilityManager* Build(Transform& screen, const AbilityPopupDef& def, FloatingJoystick* joystick = nullptr,
                      InfoPlayerHPUI* healthBar = nullptr);

// The catalogue with every kind once, in the order the reels show them.
std::vector<IcoAbility> DefaultCatalogue();

}  // namespace AbilityPopup
