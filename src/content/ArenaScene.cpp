/*
 * Puts the PvP arena together on top of the ordinary level builder and keeps its fight readings
 * current. The scene builder loads the level file and passes it to BuildArena, whose callback adds
 * the HUD and the finish screens while the level is being built. The camera and the player's label
 * follow once the parts are known. During play ArenaReadings takes its figures from the room's
 * kill table each time it updates.
 */
#include "content/ArenaScene.h"

#include <cmath>
#include <string>

#include "content/LevelHud.h"
#include "core/GameData.h"
#include "core/SceneHelpers.h"
#include "enemies/FlagNamePlayer.h"
#include "enemies/OverlayPrefabs.h"
#include "level/Room.h"
#include "level/RoomControll.h"
#include "lobby/ScreenKit.h"
#include "offers/PvpFinishScreen.h"
#include "offers/PvpScreens.h"
#include "platform/ui/UI.h"

// ---------------------------------------------------------------- readings

namespace {

// The result points into the room's own table, so it is good only until the table changes.
// PlayerPlace also compares its address with the other rows. Null means the player has no row yet.
const RoomControll::InfoKiller* PlayerRow(const RoomControll& room) {
    for (const RoomControll::InfoKiller& row : room.infoKillers)
        if (row.name == RoomControll::PlayerName) return &row;
    return nullptr;
}

}  // namespace

int32_t ArenaReadings::PlayerKills() {
    const RoomControll* room = Room();
    const RoomControll::InfoKiller* row = room ? PlayerRow(*room) : nullptr;
    // The table's count is cut down to whole kills, so 2.5 shows as 2. No room or no row counts as
    // 0.
    return row ? static_cast<int32_t>(std::floor(row->countKills)) : 0;
}

int32_t ArenaReadings::PlayerPlace() {
    const RoomControll* room = Room();
    const RoomControll::InfoKiller* own = room ? PlayerRow(*room) : nullptr;
    // 0 is no place at all, and Update writes it as "-".
    if (!own) return 0;
    // The kill table's own order: more kills first, an earlier row ahead on a tie.
    int32_t place = 1;
    for (const RoomControll::InfoKiller& row : room->infoKillers) {
        if (&row == own) continue;
        // The rows lie in one container, so the lower address is the earlier row. With kills 3, 2,
        // 2 and the player in the last row, both others count as ahead and the place is 3; in the
        // middle row it would be 2.
        const bool earlier = &row < own;
        if (row.countKills > own->countKills || (earlier && row.countKills == own->countKills)) ++place;
    }
    return place;
}

void ArenaReadings::Update() {
    const RoomControll* room = Room();
    // With no room the labels keep their last text.
    if (!room) return;
    if (kills) kills->text = std::to_string(PlayerKills());
    if (left) left->text = std::to_string(room->enemies.size());
    if (rank) {
        const int32_t place = PlayerPlace();
        rank->text =
            place > 0 ? "#" + std::to_string(place) + "/" + std::to_string(room->infoKillers.size()) : "-";
    }
}

// ---------------------------------------------------------------- the scene

namespace content {

namespace {

using namespace kit;

constexpr Color kPill = Color(0.05f, 0.07f, 0.12f, 0.62f);
// Where the camera looks down from, behind and above the monster.
constexpr Vector3 kArenaCamera{0.f, 24.f, -10.5f};

// A dark pill with an icon (a disc of `iconColor` with `glyph`) and a figure beside it.
Text* Reading(Transform& parent, const std::string& name, Vector2 at, const std::string& label,
              Color iconColor) {
    constexpr Vector2 kSize{270.f, 92.f};
    RectTransform* pill = Placed(name, &parent, {0.f, 1.f}, at, kSize);
    // The radius of 46 is half the height of 92, which makes the ends full half circles.
    RoundedFill(pill, kPill, 46.f);
    RectTransform* icon = Centered("Ico", &pill->transform(), {0.f, 0.5f}, {48.f, 0.f}, Vector2(66.f));
    Paint(icon, iconColor, Disc());
    Write(Stretched("Label", &icon->transform()), label, 26, Color::White(), TextAnchor::MiddleCenter, 2.f);
    // The figure is what the caller gets back, to rewrite as the number changes.
    return Write(Placed("Figure", &pill->transform(), {0.f, 0.5f}, {96.f, 0.f}, {160.f, 92.f}), "0", 50,
                 Color::White(), TextAnchor::MiddleLeft, 3.f);
}

void BuildArenaHud(const LevelParts& parts) {
    GameObject* hud = GameObject::Create("ArenaHud", parts.freeArea);
    RectTransform* rect = RectTransform::Of(*hud);
    rect->SetAnchors(Vector2(0.f), Vector2(1.f));
    rect->SetSizeDelta(Vector2(0.f));
    Transform& top = hud->transform();

    RectTransform* title = Centered("Title", &top, {0.5f, 1.f}, {0.f, -92.f}, {400.f, 104.f});
    RoundedFill(title, Color::Hex(0xA8231C, 0.9f), 52.f, 0.25f);
    Write(Stretched("Text", &title->transform()), "PVP ARENA", 54, Color::White(), TextAnchor::MiddleCenter,
          4.f);

    // The pills are 92 high and start 104 apart (-46, -150, -254), which leaves 12 between them.
    Text* coins = Reading(top, "Coins", {30.f, -46.f}, "", Gold);
    // The coin figure is driven by its own Coins component, so ArenaReadings has no field for it.
    coins->gameObject().AddComponent<Coins>()->_textCountCoin.push_back(coins);
    auto* readings = hud->AddComponent<ArenaReadings>();
    readings->kills = Reading(top, "Kills", {30.f, -150.f}, "KO", Color::Hex(0xD23A5A));
    readings->left = Reading(top, "Left", {30.f, -254.f}, "VS", Color::Hex(0x3B82F6));
    RectTransform* rank = Placed("Rank", &top, {1.f, 1.f}, {-30.f, -46.f}, {230.f, 92.f});
    RoundedFill(rank, kPill, 46.f);
    readings->rank =
        Write(Stretched("Figure", &rank->transform()), "-", 50, Gold, TextAnchor::MiddleCenter, 3.f);

    // The flash goes on the canvas itself, not in the free area that holds the rest of the HUD.
    BuildHitFlash(parts.canvas);
}

}  // namespace

LevelParts BuildArena(const LevelDef& def, const GameConfig* config) {
    PvpScreens::FinishScreens screens;
    // The callback captures `screens` by reference and fills it for the code below, so BuildLevel
    // has to call it before returning and must not keep it. It also hands the room its win and
    // defeat screens.
    LevelParts parts = BuildLevel(def, config, [&screens](const LevelParts& p) {
        BuildArenaHud(p);
        screens = PvpScreens::BuildFinishScreens(*p.freeArea, *p.room);
        p.room->WinLevel = &screens.win->gameObject();
        p.room->gameOverUI = &screens.defeat->gameObject();
    });
    // Higher over the monster than in a level: the fight is all around it, not ahead.
    if (parts.camera) parts.camera->transform().SetLocalPosition(kArenaCamera);
    // Without a monster there is nothing to hang the label on, and the finish screens keep their
    // flag field as it was.
    if (!parts.monster) return parts;
    GameObject* label = Instantiate(OverlayPrefabs::PlayerLabel(), &parts.monster->transform());
    auto* flag = label ? label->GetComponent<FlagNamePlayer>() : nullptr;
    // The two screens have different types, so both are cast to the base that holds the flag
    // field.
    for (PvpFinishScreen* screen :
         {static_cast<PvpFinishScreen*>(screens.win), static_cast<PvpFinishScreen*>(screens.defeat)})
        if (screen) screen->_flagNamePlayer = flag;
    return parts;
}

void BuildArenaScene(const GameConfig* config) {
    LevelDef def;
    std::string error;
    if (!LoadLevelFile(LevelPath(GameData::ArenaScene), def, error)) {
        Debug::LogError(std::string("the arena \"") + GameData::ArenaScene + "\" is refused: " + error +
                        "; going to the lobby");
        SceneManager::LoadScene(GameData::MainMenuScene);
        return;
    }
    BuildArena(def, config);
}

}  // namespace content
