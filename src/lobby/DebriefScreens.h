// Builds a level's debrief screens into its interface, as a scene file holds them: the win
// panel (title, coin figure, the claim or the skin offer, the coin shower and the counter
// it flies to), the fail panel (revive, restart, lobby) and the in-level menu (a gear
// button opening restart, lobby and the sound and vibration switches). The panels are
// built hidden; the room controller shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

class Button;
class CoinsEffect;
class RectTransform;
class FinalGameUI;
class GameData;
class LevelMenu;
class WinPanelMeneger;

namespace DebriefScreens {

// The names of the buttons, for whoever presses them without a pointer (the autoplay bot).
inline constexpr const char* NextButton = "ButtonNext";  // the plain win, on both win contents
inline constexpr const char* ClaimButton = "ButtonClaim";
inline constexpr const char* GetSkinButton = "ButtonGetSkin";
inline constexpr const char* GetMonsterButton = "ButtonGetMonster";
inline constexpr const char* ReviveButton = "ButtonRevive";
inline constexpr const char* RestartButton = "ButtonRestart";
inline constexpr const char* LobbyButton = "ButtonLobby";
inline constexpr const char* MenuButton = "ButtonMenu";
inline constexpr const char* ResumeButton = "ButtonResume";
inline constexpr const char* MenuRestartButton = "ButtonGUIRestart";
inline constexpr const char* MenuLobbyButton = "ButtonGUILobby";
inline constexpr const char* SoundButton = "ButtonSound";
inline constexpr const char* VibrationButton = "ButtonVibration";

// How one skin looks: its colour and its pattern ("plain", "spots", "stripes", "cracks").
struct SkinLook {
    Color color = Color::White();
    std::string pattern = "plain";
};
// By monster number, then by skin index: the win panel has a preview of each.
using SkinLooks = std::vector<std::vector<SkinLook>>;

struct Built {
    GameObject* winLevel = nullptr;
    GameObject* gameOverUI = nullptr;
    GameObject* menu = nullptr;
    FinalGameUI* finalGameUI = nullptr;
    WinPanelMeneger* winPanel = nullptr;
    LevelMenu* levelMenu = nullptr;
};

// Builds everything under `parent` (the level's screen area, laid out for 1080 x 1920).
Built Build(Transform& parent, const SkinLooks& looks);

// Looks for the controller's skins when the game's data is not at hand: every skin plain,
// in shades that tell the skins of a monster apart.
SkinLooks PlainLooks(const GameData& data);

// A coin shower bursting from the middle of `endPos`'s parent and landing on `endPos`, which
// is anchored at that parent's top right corner (as the win panel's counter is). The coins
// are drawn under the parent's later children.
CoinsEffect* BuildCoinShower(RectTransform& endPos);

// The active button of that name under `root`, or null.
Button* FindButton(GameObject& root, const std::string& name);

}  // namespace DebriefScreens
