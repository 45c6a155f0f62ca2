#include "content/TryMonsterStart.h"

#include "abilities/AbilityManager.h"
#include "abilities/AbilityPopup.h"
#include "core/GameData.h"
#include "lobby/LevelProgress.h"
#include "lobby/ScreenKit.h"
#include "offers/OfferScreens.h"
#include "offers/TryMonsterOffer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace content {

bool TryMonsterOpening::Offered() {
    const GameData& gd = *GameData::ins;
    return gd.countCloseLevels > 0 && !gd.isForRent;
}

void TryMonsterOpening::Start() {
    if (!offer || !Offered()) return;
    offer->Init();
    StartRoutine(HoldDrawBack());
}

Routine TryMonsterOpening::HoldDrawBack() {
    // The draw opens itself at its start, this frame, before or after this one: once it has,
    // it waits hidden under the offer, and comes back spinning when the offer closes.
    co_await NextFrame();
    if (offer && offer->IsPanelOpen() && draw && draw->abilityUI) draw->abilityUI->SetActive(false);
}

TryMonsterOffer* BuildTryMonsterStart(Transform& canvas, AbilityManager& draw) {
    BuildScope scope;
    // Over the draw's own layer.
    RectTransform* layer = kit::Stretched("TryMonsterLayer", &canvas);
    auto* layerCanvas = layer->gameObject().AddComponent<Canvas>();
    layerCanvas->overrideSorting = true;
    layerCanvas->sortingOrder = AbilityPopup::SortingOrder + 1;
    TryMonsterOffer* offer =
        OfferScreens::BuildTryMonsterOffer(&layer->transform(), OfferScreens::DefaultTryOffers());
    auto* handler = offer->gameObject().AddComponent<StartLevelUIHandler>();
    handler->_abilityManager = &draw;
    handler->_tryMonsterOffer = offer;
    auto* opening = offer->gameObject().AddComponent<TryMonsterOpening>();
    opening->offer = offer;
    opening->draw = &draw;
    return offer;
}

}  // namespace content
