// Builds the PvP arena's screens, as a scene file holds them: in the lobby, the arena
// button with its countdown, the arena mark and the offer panel; in the arena, the win and
// defeat screens with the list of the three best fighters. Sizes are in the interface's
// reference pixels (a 1080 x 1920 portrait canvas).
#pragma once

#include "platform/core/Core.h"

class PvpArenaOfferView;
class PvpDefeatScreen;
class PvpWinScreen;
class RoomControll;

namespace PvpScreens {

// The names of the buttons, for whoever presses them without a pointer (the autoplay bot).
inline constexpr const char* ArenaButton = "ButtonArena";
inline constexpr const char* PlayNowButton = "ButtonPlayPVP";
inline constexpr const char* VideoButton = "ButtonPVPVideo";
inline constexpr const char* CloseButton = "ButtonClosePVP";
inline constexpr const char* LobbyButton = "ButtonPVPLobby";
inline constexpr const char* FightAgainButton = "ButtonFightAgain";

// The lobby's arena offer over `lobbyCanvas` (the lobby's screen area): the arena button in
// `buttonSlot` (at the top left, under the monster's name, without one), the arena mark in
// `progressBar` (beside the level at the top, without one) and the panel, which opens over
// everything. The button and the panel start hidden; the view shows what the mode allows.
PvpArenaOfferView* BuildArenaOffer(Transform& lobbyCanvas, Transform* buttonSlot = nullptr,
                                   Transform* progressBar = nullptr);

struct FinishScreens {
    PvpWinScreen* win = nullptr;
    PvpDefeatScreen* defeat = nullptr;
};

// The arena's end screens under `parent` (the arena's screen area), hidden; `room` shows
// them as its win and fail panels.
FinishScreens BuildFinishScreens(Transform& parent, RoomControll& room);

}  // namespace PvpScreens
