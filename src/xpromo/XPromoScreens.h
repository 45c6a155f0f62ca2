// The cross-promotion slots as the screens carry them: a manager object with its ad views
// as children, each a rounded card with the looping video, the game's name and a PLAY tag
// that opens the store. The lobby has two upright cards beside the monster; the win panel
// a wide strip under its card.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

class XPromoClient;
class XPromoADObject;

namespace XPromoScreens {

// The service's address and anything else the screens' managers are given, from
// ScriptableObjects/XPromoSettings.json among the resources.
struct Settings {
    // Scheme and host; empty: no service (every start-up behaves as offline and shows the cache).
    std::string serviceAddress;
};
// False with `error` naming the file and member; `out` then stays at its defaults.
bool ReadSettings(const std::string& path, Settings& out, std::string& error);
// The shipped settings, read once per run (an error is logged once, and the defaults used).
const Settings& ShippedSettings();

enum class Layout {
    // Upright cards, video over the name (the lobby).
    Cards,
    // One wide card, video at the left and the name and tag beside it (the debrief).
    Strip,
};

struct Built {
    XPromoClient* manager = nullptr;
    std::vector<XPromoADObject*> views;
};

// One view of `size` (reference pixels) centred at `at` from `anchor` of the parent.
XPromoADObject* BuildView(Transform& parent, const std::string& name, Layout layout, Vector2 anchor,
                          Vector2 at, Vector2 size);

// The manager on an object stretched over `parent` with `count` views laid out for `layout`,
// using the shipped settings and the run's cache manager. A card is `cardSize` (the
// default when zero).
Built Build(Transform& parent, Layout layout, int count, Vector2 cardSize = Vector2(0.f));

// The lobby's slot: the lobby's own "XPromoSlot" holds one card of its size; a lobby without
// one gets two cards at the sides of the stage, between the name and the upgrades.
Built BuildLobbySlot(Transform& parent);
// The win panel's strip, under its card.
Built BuildDebriefSlot(GameObject& winPanel);

}  // namespace XPromoScreens
