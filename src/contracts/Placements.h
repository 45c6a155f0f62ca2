// Placement names the game asks for. They are matched exactly (case-sensitive) against
// the facade's banner and interstitial lists. The ones documented as prefixes are
// followed by a run-time name with no separator ("BuyAbility" + ability name).
#pragma once

namespace Placements {

// Banner: applied 3 seconds after the game controller starts, and re-shown by the
// ad-mediation source after every closed full-screen ad.
inline constexpr const char* Banner = "Banner";

// Interstitials.
inline constexpr const char* BeforeDebriefInterstitial = "BeforeDebriefInterstitial";
inline constexpr const char* LevelFailedExitLobby = "LevelFailedExitLobby";
inline constexpr const char* GUIRestart = "GUIRestart";

// Rewarded videos.
inline constexpr const char* UpDamage = "UpDamage";
inline constexpr const char* UpHealth = "UpHealth";
inline constexpr const char* UpSpeed = "UpSpeed";
inline constexpr const char* BuyAbility = "BuyAbility";  // prefix of the ability name
inline constexpr const char* CoinOfferAbility = "CoinOfferAbility";
inline constexpr const char* TryMonster = "TryMonster";            // alone, or prefix of the skin name
inline constexpr const char* BuyMonster = "BuyMonster";            // alone, or prefix of the skin name
inline constexpr const char* UnlockExactSkin = "UnlockExactSkin";  // prefix of the skin name
inline constexpr const char* UnlockRandomSkin = "UnlockRandomSkin";
inline constexpr const char* DebriefClaimReward = "DebriefClaimReward";
inline constexpr const char* FailRevive = "FailRevive";
inline constexpr const char* UnlockSkinDebrief = "UnlockSkinDebrief";  // prefix of the skin name
inline constexpr const char* CoinOffer = "coinOffer";
inline constexpr const char* TryMonsterLevel = "TryMonsterLevel";
inline constexpr const char* PVPBattleLobby = "PVPBattleLobby";
inline constexpr const char* PVPBattleWinScreen = "PVPBattleWinScreen";
inline constexpr const char* PVPBattleDefeatScreen = "PVPBattleDefeatScreen";

}  // namespace Placements
