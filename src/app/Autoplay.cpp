#include "app/Autoplay.h"
#include "app/AutoplayTactics.h"
#include "level/Room.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>

#include "abilities/AbilityButton.h"
#include "abilities/AbilityControll.h"
#include "abilities/AbilityCoolDown.h"
#include "abilities/AbilityManager.h"
#include "abilities/PowerUp.h"
#include "content/LevelBuilder.h"
#include "content/LobbyScene.h"
#include "contracts/ActivAbility.h"
#include "contracts/IEnemy.h"
#include "contracts/PvpArena.h"
#include "core/GameData.h"
#include "enemies/BarrelNukeTNT.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "level/RoomControll.h"
#include "lobby/BuildPlayer.h"
#include "lobby/DebriefScreens.h"
#include "lobby/FinalGameUI.h"
#include "lobby/Shop.h"
#include "offers/PvpArenaOfferView.h"
#include "offers/PvpScreens.h"
#include "offers/TryMonsterOffer.h"
#include "platform/input/Input.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"

void AutoplaySystem::Begin(int levels, std::vector<std::string> levelScenes, bool claim) {
    target_ = levels;
    levelScenes_ = std::move(levelScenes);
    claim_ = claim;
    finished_ = levels <= 0;
    wins_ = attempts_ = coinsCounted_ = debriefCounted_ = coinsSpent_ = upgradesBought_ = abilitiesTaken_ = 0;
    startCoins_ = -1;
    results_.clear();
}

bool AutoplaySystem::IsLevelScene(const std::string& name) const {
    return std::find(levelScenes_.begin(), levelScenes_.end(), name) != levelScenes_.end();
}

bool AutoplaySystem::IsPlayScene(const std::string& name) const {
    return IsLevelScene(name) || name == GameData::ArenaScene;
}

void AutoplaySystem::StartLevel(const std::string& scene) {
    scene_ = scene;
    inLevel_ = true;
    decided_ = false;
    claimAsked_ = false;
    leaving_ = false;
    room_.reset();
    roomSeen_ = false;
    ++attempts_;
    startTime_ = Time::time();
    lastProgress_ = Time::time();
    tntScanned_ = false;
    tryOfferSought_ = false;
    tryOffer_.reset();
    exit_.Forget();
    drawSeen_ = continueSeen_ = -1.0;
    drawPressed_ = drawCounted_ = false;
    tapFrame_ = -1;
    tapReleased_ = false;
    coinsAtStart_ = GameData::ins->coins;
    std::string error;
    if (!content::LoadLevelFile(content::LevelPath(scene), def_, error)) {
        Debug::LogError("autoplay: " + error);
        def_ = content::LevelDef{};
        // The game went to the lobby instead; the flow would only pick the same file again.
        AutoplayLevelResult r;
        r.number = static_cast<int>(results_.size()) + 1;
        r.scene = scene;
        r.outcome = "refused: " + error;
        results_.push_back(r);
        inLevel_ = false;
        finished_ = true;
    }
}

void AutoplaySystem::Finish(const std::string& outcome) {
    decided_ = true;
    decidedAt_ = Time::realtimeSinceStartup();
    coinsAtDecision_ = GameData::ins->coins;
    AutoplayLevelResult r;
    r.number = static_cast<int>(results_.size()) + 1;
    r.scene = scene_;
    r.outcome = outcome;
    r.seconds = Time::time() - startTime_;
    RoomControll* room = Room();
    r.kills = room ? room->countGhost() : 0;
    results_.push_back(r);
    if (GameData::ins->player) {
        if (auto* j = GameData::ins->player->GetComponent<PlayerJoystick>())
            if (j->variableJoystick) j->variableJoystick->ClearDeflection();
    }
}

void AutoplaySystem::CloseLevel() {
    inLevel_ = false;
    room_.reset();
    if (results_.empty() || !decided_) return;
    AutoplayLevelResult& last = results_.back();
    const int coins = GameData::ins->coins;
    last.coins = coins - coinsAtStart_;
    last.debriefCoins = coins - coinsAtDecision_;
    coinsCounted_ += last.coins;
    debriefCounted_ += last.debriefCoins;
    if (last.outcome == "won") ++wins_;
}

void AutoplaySystem::ActOnPanel(GameData& gd, RoomControll& room) {
    if (scene_ == GameData::ArenaScene) return LeaveArena(gd, room);
    AutoplayLevelResult& last = results_.back();
    if (last.outcome != "won") {
        if (wins_ >= target_ || attempts_ >= 3 * target_) {
            CloseLevel();
            finished_ = true;
            return;
        }
        leaving_ = true;
        Button* restart = room.gameOverUI
                              ? DebriefScreens::FindButton(*room.gameOverUI, DebriefScreens::RestartButton)
                              : nullptr;
        // A timeout has no panel to press: the level starts again all the same.
        if (!restart || !restart->Press()) gd.ReloadLevel();
        return;
    }
    if (!room.WinLevel) {
        leaving_ = true;
        gd.NextLevel();
        return;
    }
    GameObject& panel = *room.WinLevel;
    if (claimAsked_) {
        // The video's answer has come when no reward waits any more. Paid, the claim ends the
        // win by its timer and a taken offer has gone on already; failed, the bot goes on
        // without it.
        if (gd.actionResultReward) return;
        const std::vector<FinalGameUI*> ui = FindObjectsOfType<FinalGameUI>();
        if (!ui.empty() && (ui.front()->isClaimed() || ui.front()->isLeaving())) {
            leaving_ = true;
            return;
        }
        claimAsked_ = false;
    } else if (claim_) {
        for (const char* offer :
             {DebriefScreens::ClaimButton, DebriefScreens::GetSkinButton, DebriefScreens::GetMonsterButton})
            if (Button* video = DebriefScreens::FindButton(panel, offer); video && video->Press()) {
                claimAsked_ = true;
                return;
            }
    }
    leaving_ = true;
    Button* next = DebriefScreens::FindButton(panel, DebriefScreens::NextButton);
    if (!next || !next->Press()) {
        Debug::LogWarning("autoplay: the win panel has no Next button to press; going on without it");
        gd.NextLevel();
    }
}

void AutoplaySystem::Update(float) {
    if (finished_ || !GameData::ins) return;
    GameData& gd = *GameData::ins;
    if (startCoins_ < 0) startCoins_ = gd.coins;
    const std::string active = SceneManager::activeSceneName();
    // The level in play is gone (another scene, or the same one loaded again): count it.
    if (inLevel_ && (active != scene_ || (roomSeen_ && !room_))) CloseLevel();

    if (!IsPlayScene(active)) {
        if (wins_ >= target_ || attempts_ >= 3 * target_) {
            finished_ = true;
            return;
        }
        if (active == GameData::MainMenuScene) InLobby();
        return;
    }
    if (!inLevel_) StartLevel(active);
    if (!inLevel_ || !gd.roomControll) return;
    if (!roomSeen_) {
        room_ = gd.roomControll;
        roomSeen_ = true;
    }
    RoomControll& room = *gd.roomControll;
    if (!decided_) {
        if (room.isWinOver && room.isGameOver && room.WinLevel && room.WinLevel->activeSelf()) {
            Finish("won");
        } else if (room.isGameOver && !room.isWinOver && room.gameOverUI && room.gameOverUI->activeSelf()) {
            Finish("lost:" + room.lostTo);
        } else if (Time::time() - startTime_ > levelTimeout) {
            for (const Ref<IEnemy>& e : room.enemies)
                if (e) {
                    Vector3 p = e->transform().position();
                    Debug::LogWarning("autoplay: timed out with " + e->name() + " at (" +
                                      std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                                      std::to_string(p.z) + "), health " + std::to_string(e->GetHealth()));
                }
            Finish("timeout");
        } else if (!HandleTryOffer() && !HandleDraw()) {
            TapToStart();
            Steer();
        }
        return;
    }
    // A second on the panel (real time: a video pauses the game), then act on it.
    if (leaving_ || Time::realtimeSinceStartup() - decidedAt_ < 1.0) return;
    ActOnPanel(gd, room);
}

// Where a finger would press the control: the middle of what it shows on screen.
static bool TapControl(Selectable* control) {
    if (!control || !control->IsInteractable()) return false;
    UISystem::Get()->Layout();
    const Vector2 at = control->GetComponent<RectTransform>()->ScreenRect().center();
    UIEventSystem* events = UIEventSystem::Get();
    events->PointerDown(at);
    return events->PointerUp(at) == control;
}

// The shown button of that name under `root` (the whole scene when null).
static Button* ShownButton(const std::string& name, GameObject* root = nullptr) {
    const std::vector<Button*> buttons =
        root ? root->GetComponentsInChildren<Button>() : FindObjectsOfType<Button>();
    for (Button* b : buttons)
        if (b->gameObject().name == name && b->gameObject().activeInHierarchy()) return b;
    return nullptr;
}

// In the lobby, as a player would: look around for a moment, close the skin shop when it
// opened by itself, step on from a monster that is not open, buy the first upgrade the coins
// pay for (damage, then health, then speed), then press PLAY.
void AutoplaySystem::InLobby() {
    if (menuSince_ < 0.0) {
        menuSince_ = Time::time();
        shopped_ = false;
        steppedAt_ = -1.0;
    }
    const double since = Time::time() - menuSince_;
    BuildPlayer* lobby = lobby_.Get([] { return FindObjectOfType<BuildPlayer>(); });
    GameObject* play = lobby ? lobby->buttonPlay.get() : nullptr;
    if (!lobby || !play) {
        // A lobby without its controls would hold the run for ever.
        if (since < 2.0) return;
        Debug::LogWarning("autoplay: the lobby has no play button; loading the next level directly");
        menuSince_ = -1.0;
        GameData::ins->LoadLevel();
        return;
    }
    if (since < 0.5) return;
    if (Shop* shop = lobby->shop.get(); shop && shop->IsOpen()) {
        // A look at the skins, then the close button.
        if (since > 1.0) TapControl(ShownButton("Close", shop->interfaceShop.get()));
        return;
    }
    if (lobby->isLockGame) return;
    if (!play->activeInHierarchy()) {
        // Only an open monster plays: the next one, a step at a time.
        if (steppedAt_ < 0.0 || Time::time() - steppedAt_ > 0.3) {
            steppedAt_ = Time::time();
            if (!TapControl(ShownButton(content::LobbyNextButton))) lobby->SelectNext();
        }
        return;
    }
    if (!shopped_) {
        shopped_ = true;
        if (PowerUp* power = lobby->powerUp.get()) {
            for (ButtonPowerUp* row :
                 {&power->buttonDamageUps, &power->buttonHealthUps, &power->buttonSpeedUps}) {
                if (!row->coin || !row->coin->activeInHierarchy()) continue;
                const int before = GameData::ins->coins;
                if (TapControl(row->coin->GetComponent<Button>())) {
                    coinsSpent_ += before - GameData::ins->coins;
                    ++upgradesBought_;
                    break;
                }
            }
        }
        return;
    }
    if (HandleArenaOffer(since > 1.0)) return;
    if (since > 1.0 && TapControl(play->GetComponentInChildren<Button>())) menuSince_ = -1.0;
}

// The offer to play the level with another monster: read for a moment, then "No, thanks"
// once it has faded in. True while the offer holds the level.
bool AutoplaySystem::HandleTryOffer() {
    if (!tryOfferSought_) {
        tryOffer_ = Ref<TryMonsterOffer>(FindObjectOfType<TryMonsterOffer>());
        tryOfferSought_ = true;
    }
    TryMonsterOffer* offer = tryOffer_.get();
    if (!offer || !offer->IsPanelOpen()) return false;
    if (offer->_skipButton) TapControl(offer->_skipButton->GetComponent<Button>());
    return true;
}

namespace {

// A tap on a shown control, through its button as the pointer would press it.
bool PressControl(const Ref<GameObject>& control) {
    if (!control || !control->activeInHierarchy()) return false;
    auto* button = control->GetComponent<Button>();
    return button && button->Press();
}

// A player reads the offers until the continue control comes up; a popup that has none
// is given this long.
constexpr double kDrawWatchSeconds = 6.0;
// Scene units of walk one hit point of an arena bot is worth.
constexpr float kArenaHealthWeight = 1.5f;

}  // namespace

bool AutoplaySystem::HandleDraw() {
    auto* draw = dynamic_cast<AbilityManager*>(GameData::ins->ability.get());
    if (!draw) return false;
    if (!draw->abilityUI || !draw->abilityUI->activeInHierarchy()) {
        if (draw->isActive && !drawCounted_ && drawSeen_ >= 0.0) {
            drawCounted_ = true;
            abilitiesTaken_ += draw->countAbility;
        }
        return false;
    }
    if (drawSeen_ < 0.0) drawSeen_ = Time::time();
    const bool continueShown = draw->buttonContinue && draw->buttonContinue->activeInHierarchy();
    if (continueShown && continueSeen_ < 0.0) continueSeen_ = Time::time();
    const bool read = continueSeen_ >= 0.0 ? Time::time() - continueSeen_ > 0.6
                                           : Time::time() - drawSeen_ > kDrawWatchSeconds;
    if (!read) return true;
    if (!drawPressed_) {
        drawPressed_ = true;
        drawPressedAt_ = Time::time();
        for (const Ref<AbilityButton>& offer : draw->abilityButtons) {
            if (!offer || !offer->gameObject().activeInHierarchy()) continue;
            if (PressControl(offer->buttonFree)) continue;
            if (GameData::ins->coins >= offer->_useAbility.priceCount) PressControl(offer->buttonCoin);
        }
        return true;
    }
    // A moment to see the marks; after the third the popup continues by itself.
    if (Time::time() - drawPressedAt_ > 0.5) PressControl(draw->buttonContinue);
    return true;
}

void AutoplaySystem::TapToStart() {
    // Down in one frame, up in a later one: one tap a level.
    if (tapFrame_ >= 0) {
        if (!tapReleased_ && Time::frameCount() > tapFrame_) {
            Input::InjectMouseButton(0, false);
            tapReleased_ = true;
        }
        return;
    }
    const auto* draw = dynamic_cast<const AbilityManager*>(GameData::ins->ability.get());
    if (!draw || !draw->isActive || !draw->helpUI || !draw->helpUI->activeInHierarchy()) return;
    tapFrame_ = Time::frameCount();
    // In the middle of the screen, clear of the banner.
    Input::InjectMouseMove(Vector2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) *
                           0.5f);
    Input::InjectMouseButton(0, true);
}

bool AutoplaySystem::NearTnt(int r, int c) const {
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (def_.At(r + dr, c + dc) == content::Cell::TntBarrel) return true;
    return false;
}

bool AutoplaySystem::NextStepToward(int fr, int fc, int tr, int tc, int& row, int& col) const {
    const int w = def_.width, h = def_.height;
    if (w == 0 || fr < 0 || fr >= h || fc < 0 || fc >= w) return false;
    if (tr < 0 || tr >= h || tc < 0 || tc >= w) return false;
    std::vector<int> prev(static_cast<size_t>(w * h), -1);
    std::deque<int> open;
    const int start = fr * w + fc, goal = tr * w + tc;
    prev[start] = start;
    open.push_back(start);
    while (!open.empty()) {
        int cur = open.front();
        open.pop_front();
        if (cur == goal) break;
        const int r = cur / w, c = cur % w;
        const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
            int nr = r + dr[k], nc = c + dc[k];
            if (nr < 0 || nr >= h || nc < 0 || nc >= w) continue;
            int n = nr * w + nc;
            if (prev[n] >= 0) continue;
            content::Cell cell = def_.At(nr, nc);
            // Water and holes end play: never step on them; keep a cell away from TNT.
            if (n != goal && (!content::IsWalkable(cell) || NearTnt(nr, nc))) continue;
            prev[n] = cur;
            open.push_back(n);
        }
    }
    if (prev[goal] < 0) return false;
    int step = goal;
    while (prev[step] != start) step = prev[step];
    row = step / w;
    col = step % w;
    return true;
}

void AutoplaySystem::Steer() {
    GameData& gd = *GameData::ins;
    Player* player = gd.player.get();
    RoomControll* room = gd.roomControll.get();
    if (!player || !room) return;
    auto* joystick = player->GetComponent<PlayerJoystick>();
    if (!joystick || !joystick->variableJoystick) return;
    const Vector3 me = player->transform().position();

    // The nearest living opponent, preferring those away from live TNT (a hit sends them
    // flying into it); with none left, the exit block.
    if (!tntScanned_) {
        tntScanned_ = true;
        tnt_.clear();
        for (BarrelNukeTNT* b : FindObjectsOfType<BarrelNukeTNT>()) tnt_.emplace_back(b);
    }
    std::vector<Vector3>& tnt = tntPositions_;
    tnt.clear();
    tntRadii_.clear();
    for (const Ref<BarrelNukeTNT>& b : tnt_)
        if (b && !b->isDestroy && b->gameObject().activeInHierarchy()) {
            tnt.push_back(b->transform().position());
            tntRadii_.push_back(b->radiusDamage);
        }
    // A dash carries the monster by itself; a held stick would only pull against it.
    if (player->isThrow || UseAbilities(me)) {
        joystick->variableJoystick->ClearDeflection();
        return;
    }
    Vector3 goal = me;
    bool haveGoal = false;
    float best = 1e30f;
    const bool arena = scene_ == GameData::ArenaScene;
    for (const Ref<IEnemy>& e : room->enemies) {
        if (!e || e->GetHealth() <= 0) continue;
        Vector3 p = e->transform().position();
        float d = VecMath::Distance(Vector2(p.x, p.z), Vector2(me.x, me.z));
        for (const Vector3& t : tnt)
            if (VecMath::Distance(Vector2(p.x, p.z), Vector2(t.x, t.z)) < 6.f) d += 100.f;
        // In the arena the bots wear each other down: the weakest is worth a longer walk.
        if (arena) d += kArenaHealthWeight * static_cast<float>(e->GetHealth());
        if (d < best) {
            best = d;
            goal = p;
            haveGoal = true;
        }
    }
    if (auto boss = AutoplayTactics::Chase(me, *room)) {
        goal = *boss;
        haveGoal = true;
    }
    if (!haveGoal) {
        GameObject* exit = exit_.Get([] { return GameObject::Find("Openblock"); });
        // A hidden exit is no way out: looked for again.
        if (exit && !exit->activeInHierarchy()) {
            exit_.Forget();
            exit = nullptr;
        }
        if (exit) {
            goal = exit->transform().position();
            haveGoal = true;
        }
    }
    if (!haveGoal) {
        joystick->variableJoystick->SetDeflection(Vector2(0.f, 0.01f));
        return;
    }

    if (auto away = AutoplayTactics::Evade(*player, *room, def_, tnt)) {
        joystick->variableJoystick->SetDeflection(*away);
        return;
    }

    // Unstick: no progress for two seconds earns a short sideways shove.
    if (VecMath::Distance(me, lastPos_) > 0.5f) {
        lastPos_ = me;
        lastProgress_ = Time::time();
    } else if (Time::time() - lastProgress_ > 2.0 && Time::time() > jiggleUntil_) {
        jiggle_ = Vector2(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
        jiggleUntil_ = Time::time() + 0.4;
        lastProgress_ = Time::time();
    }
    if (Time::time() < jiggleUntil_) {
        int r, c;
        content::CellAt(def_, me + Vector3(jiggle_.x, 0.f, jiggle_.y) * 1.5f, r, c);
        if (content::IsWalkable(def_.At(r, c))) {
            joystick->variableJoystick->SetDeflection(VecMath::Normalized(jiggle_));
            return;
        }
    }

    int fr, fc, tr, tc, nr, nc;
    content::CellAt(def_, me, fr, fc);
    content::CellAt(def_, goal, tr, tc);
    Vector3 aim = goal;
    if (!(fr == tr && fc == tc) && NextStepToward(fr, fc, tr, tc, nr, nc)) {
        // Head for the next cell's centre, or straight for the goal once it is in the next cell.
        aim = (nr == tr && nc == tc) ? goal : content::CellCenter(def_, nr, nc);
    }
    Vector2 d(aim.x - me.x, aim.z - me.z);
    float len = VecMath::Magnitude(d);
    joystick->variableJoystick->SetDeflection(len > 1e-4f ? d / len : Vector2(0.f, 1.f));
}

namespace {

// The button of an ability control when it is shown and can be tapped now.
Button* Ready(const Ref<GameObject>& control) {
    if (!control || !control->activeInHierarchy()) return nullptr;
    auto* coolDown = control->GetComponent<AbilityCoolDown>();
    if (!coolDown || !coolDown->button || !coolDown->button->IsInteractable()) return nullptr;
    return coolDown->button.get();
}

float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector2 p2(p.x, p.z), a2(a.x, a.z), b2(b.x, b.z);
    const Vector2 ab = b2 - a2;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    const float t =
        length2 > 0.f ? std::clamp(((p2.x - a2.x) * ab.x + (p2.y - a2.y) * ab.y) / length2, 0.f, 1.f) : 0.f;
    return VecMath::Distance(p2, a2 + ab * t);
}

}  // namespace

bool AutoplaySystem::ClearOfTnt(const Vector3& from, const Vector3& at, float margin, bool landing) const {
    for (size_t i = 0; i < tntPositions_.size(); ++i) {
        const Vector3& t = tntPositions_[i];
        if (landing && VecMath::Distance(Vector2(t.x, t.z), Vector2(at.x, at.z)) < tntRadii_[i] + 1.f)
            return false;
        if (DistanceToSegment(t, from, at) < margin) return false;
    }
    return true;
}

bool AutoplaySystem::DashPathClear(const Vector3& from, const Vector3& at) const {
    const float length = VecMath::Distance(Vector2(from.x, from.z), Vector2(at.x, at.z));
    const int samples = 1 + static_cast<int>(length / 0.25f);
    for (int i = 0; i <= samples; ++i) {
        const Vector3 p = VecMath::Lerp(from, at, static_cast<float>(i) / static_cast<float>(samples));
        int r, c;
        content::CellAt(def_, p, r, c);
        switch (def_.At(r, c)) {
            case content::Cell::Floor:
            case content::Cell::NavPoint:
            case content::Cell::Player:
            case content::Cell::Enemy:
            case content::Cell::FatEnemy:
            case content::Cell::PvPBot:
            case content::Cell::Heart:
            case content::Cell::Hole:
                break;
            default:
                return false;
        }
    }
    return true;
}

bool AutoplaySystem::UseAbilities(const Vector3& me) {
    GameData& gd = *GameData::ins;
    auto* controll = gd.ability ? dynamic_cast<AbilityControll*>(gd.ability->abilityControll.get()) : nullptr;
    RoomControll* room = gd.roomControll.get();
    if (!controll || !room) return false;
    // The buttons work only with an opponent in range; the shot and the dash go to the nearest one.
    Transform* target = room->GetEnemy();
    if (!target) return false;
    const Vector3 at = target->position();
    // The ball goes off on the first thing it touches, a barrel included.
    if (Button* shoot = Ready(controll->buttonBall); shoot && ClearOfTnt(me, at, 1.f, false)) {
        shoot->Press();
        return false;
    }
    if (Button* dash = Ready(controll->buttonThrow);
        dash && ClearOfTnt(me, at, 1.5f, true) && DashPathClear(me, at)) {
        dash->Press();
        return gd.player && gd.player->isThrow;
    }
    return false;
}

std::string AutoplaySystem::Report() const {
    std::string out;
    char line[256];
    for (const auto& r : results_) {
        std::snprintf(line, sizeof line, "level %d %-13s %-12s %6.1f s  kills %2d  coins %4d (debrief %4d)\n",
                      r.number, r.scene.c_str(), r.outcome.c_str(), r.seconds, r.kills, r.coins,
                      r.debriefCoins);
        out += line;
    }
    // The coins the run ended with, and what the save file itself holds: the report claims a value
    // saved only when it reads the same value back from the file.
    const int coins = PlayerPrefs::GetInt("Coins", 0);
    const Settings* store = Settings::Current();
    const std::optional<int32_t> inFile = store ? store->SavedInt("Coins") : std::nullopt;
    const bool hasSaved = inFile.has_value();
    const int saved = inFile.value_or(0);
    const bool isSaved = hasSaved && saved == coins;
    std::snprintf(
        line, sizeof line,
        "autoplay: %d of %d levels won in %d attempts; coins counted %d (debrief %d), spent %d on %d "
        "upgrades; abilities %d; %s\"Coins\" %d = %d at start %c %d%s",
        wins_, target_, static_cast<int>(results_.size()), coinsCounted_, debriefCounted_, coinsSpent_,
        upgradesBought_, abilitiesTaken_, isSaved ? "saved " : "", coins, startCoins_,
        coins < startCoins_ ? '-' : '+', std::abs(coins - startCoins_),
        coins - startCoins_ == coinsCounted_ - coinsSpent_ ? "" : " (MISMATCH)");
    out += line;
    if (store && store->InMemory()) {
        // A store with no file (a benchmark's, a test's): nothing to compare with.
        out += " (the store lives in memory)";
    } else if (!isSaved) {
        out += " NOT SAVED";
        if (store && store->ReadOnly()) out += " (" + store->ReadOnlyReason() + ")";
        out += hasSaved ? "; the save holds " + std::to_string(saved) : "; the save holds no coins";
    }
    out += "\n";
    return out;
}

// ---------------------------------------------------------------- the PvP arena

void AutoplaySystem::LeaveArena(GameData& gd, RoomControll& room) {
    const bool won = results_.back().outcome == "won";
    if (!won && (wins_ >= target_ || attempts_ >= 3 * target_)) {
        CloseLevel();
        finished_ = true;
        return;
    }
    GameObject* screen = won ? room.WinLevel.get() : room.gameOverUI.get();
    Button* lobby = screen ? DebriefScreens::FindButton(*screen, PvpScreens::LobbyButton) : nullptr;
    // The way back fades in after a few seconds; a player waits for it.
    if (lobby && lobby->Press()) {
        leaving_ = true;
        return;
    }
    if (Time::realtimeSinceStartup() - decidedAt_ < 10.0) return;
    Debug::LogWarning("autoplay: the arena's end screen has no lobby button to press; going on without it");
    leaving_ = true;
    won ? gd.NextLevel() : gd.ToMenu();
}

bool AutoplaySystem::HandleArenaOffer(bool timeToPlay) {
    PvpArenaOfferView* view = arenaView_.Get([] { return FindObjectOfType<PvpArenaOfferView>(); });
    if (!view) return false;
    if (view->_panelOpened) {
        if (view->_playPVPButton && view->_playPVPButton->activeInHierarchy() &&
            TapControl(view->_playPVPButton->GetComponent<Button>())) {
            menuSince_ = -1.0;
            return true;
        }
        // The close button grows in a moment after the panel opens; until then there is
        // nothing to tap.
        if (view->_exitButton && view->_exitButton->transform().localScale().x > 0.99f)
            TapControl(view->_exitButton->GetComponent<Button>());
        return true;
    }
    const IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    const bool free = offer.PvpArenaMode == PVPArenaMode::Timer && offer.PvpModeAvailable;
    if (!timeToPlay || !free || !view->_offerButton || !view->_offerButton->activeInHierarchy()) return false;
    if (!TapControl(view->_offerButton->GetComponent<Button>())) return false;
    menuSince_ = -1.0;
    return true;
}
