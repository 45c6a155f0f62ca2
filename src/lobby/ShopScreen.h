// Builds the skin shop's interface into a canvas: the coin counter and the close button
// along the top, a tab per monster, the monster's name between two arrows over its model,
// and a rounded panel holding a card per skin (its ball, its name, and the price, the
// video mark or the worn mark) and the random-skin button. The lobby gives the models and
// its own interface and surroundings; the shop hides those while it is open.
#pragma once

#include <vector>

#include "contracts/LobbyView.h"
#include "platform/core/Core.h"

class Button;
class RectTransform;
class Shop;
class SkinControll;

namespace ShopScreen {

struct Wiring {
    Ref<ILobbyView> lobby;
    Ref<GameObject> interfaceLobby;
    Ref<GameObject> worldLobby;
    Ref<GameObject> worldShop;
    // The models standing in the shop, one per monster.
    std::vector<Ref<SkinControll>> models;
};

struct View {
    Shop* shop = nullptr;
    // The coin counter, for coins that fly to it.
    RectTransform* coinCounter = nullptr;
    // A free place beside the counter for an offer's button.
    Transform* offerSlot = nullptr;
};

// The shop, closed, under `canvas` (a screen canvas laid out for 1080 x 1920).
View Build(Transform* canvas, const Wiring& wiring);

// The shop's surroundings under `parent`: a glowing backdrop, a floor and a pedestal,
// facing a camera that looks along +z from in front of it (-z). Returns the point on the
// pedestal where the models stand.
Transform* BuildStage(Transform* parent);

// The lobby's button that opens the shop, with the dot that lights up while a random skin
// can be bought with coins; pinned at `anchor` of `parent`, `at` from it.
Button* BuildOpenButton(Transform* parent, Vector2 anchor, Vector2 at, Shop& shop);

}  // namespace ShopScreen
