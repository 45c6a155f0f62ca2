#include "offers/CoinsOfferRV.h"

#include "contracts/AmplitudeManager.h"
#include "core/GameData.h"

void CoinsOfferRV::RequestRV() {
    AmplitudeManager::Instance->CoinOfferLobbyRVRequest();
    Ref<CoinsOfferRV> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->GetReward();
        },
        _rvPlacement);
}

void CoinsOfferRV::GetReward() {
    AmplitudeManager::Instance->CoinOfferLobbyRVComplete();
    GameData& gd = *GameData::ins;
    // Paid and saved at once: a run that ends now keeps the coins.
    gd.AddCoins(Reward);
    if (playAction.count() > 0) {
        if (gd.selectUnit >= 0 && gd.selectUnit < static_cast<int32_t>(gd.playerUnits.size())) {
            gd.playerUnits[gd.selectUnit].levelLock_skin = gd.GetLevelMonster() - 1;
            // Saved with it, so the random skin the video paid for is still on offer after a restart.
            gd.SaveRndSkin();
        }
        playAction.Raise();
    }
    Play();
}
