#include "app/Autoplay.h"
#include "app/AutoplayTactics.h"
#include "level/Room.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>

#include "content/LevelBuilder.h"
#include "contracts/IEnemy.h"
#include "core/GameData.h"
#include "enemies/BarrelNukeTNT.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "level/RoomControll.h"
#include "platform/storage/Settings.h"
#include "platform/ui/FloatingJoystick.h"

void AutoplaySystem::Begin(int levels, std::vector<std::string> levelScenes) {
    target_ = levels;
    levelScenes_ = std::move(levelScenes);
    finished_ = levels <= 0;
    wins_ = attempts_ = coinsCounted_ = 0;
    startCoins_ = -1;
    results_.clear();
}

bool AutoplaySystem::IsLevelScene(const std::string& name) const {
    return std::find(levelScenes_.begin(), levelScenes_.end(), name) != levelScenes_.end();
}

void AutoplaySystem::StartLevel(const std::string& scene) {
    scene_ = scene;
    inLevel_ = true;
    decided_ = false;
    ++attempts_;
    startTime_ = Time::time();
    lastProgress_ = Time::time();
    tntScanned_ = false;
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
    decidedAt_ = Time::time();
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

void AutoplaySystem::Update(float) {
    if (finished_ || !GameData::ins) return;
    GameData& gd = *GameData::ins;
    if (startCoins_ < 0) startCoins_ = gd.coins;
    const std::string active = SceneManager::activeSceneName();

    if (!IsLevelScene(active)) {
        inLevel_ = false;
        if (wins_ >= target_ || attempts_ >= 3 * target_) {
            finished_ = true;
            return;
        }
        // In the lobby: press play after a moment, as a player would.
        if (active == GameData::MainMenuScene) {
            if (menuSince_ < 0.0) menuSince_ = Time::time();
            if (Time::time() - menuSince_ > 0.5) {
                menuSince_ = -1.0;
                gd.LoadLevel();
            }
        }
        return;
    }
    if (!inLevel_ || active != scene_ || !gd.roomControll) {
        if (!inLevel_ || active != scene_) StartLevel(active);
        if (!gd.roomControll) return;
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
        } else {
            Steer();
        }
        return;
    }
    // A second on the panel, then continue (a win) or restart (a loss or a timeout).
    if (Time::time() - decidedAt_ < 1.0) return;
    AutoplayLevelResult& last = results_.back();
    if (last.outcome == "won") {
        ++wins_;
        // The coins the level paid, counted as the bot saw them arrive.
        last.coins = gd.coins - coinsAtStart_;
        coinsCounted_ += last.coins;
        inLevel_ = false;
        gd.NextLevel();
    } else {
        last.coins = gd.coins - coinsAtStart_;
        coinsCounted_ += last.coins;
        inLevel_ = false;
        if (wins_ >= target_ || attempts_ >= 3 * target_) {
            finished_ = true;
            return;
        }
        gd.ReloadLevel();
    }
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
    for (const Ref<BarrelNukeTNT>& b : tnt_)
        if (b && !b->isDestroy && b->gameObject().activeInHierarchy())
            tnt.push_back(b->transform().position());
    Vector3 goal = me;
    bool haveGoal = false;
    float best = 1e30f;
    for (const Ref<IEnemy>& e : room->enemies) {
        if (!e || e->GetHealth() <= 0) continue;
        Vector3 p = e->transform().position();
        float d = VecMath::Distance(Vector2(p.x, p.z), Vector2(me.x, me.z));
        for (const Vector3& t : tnt)
            if (VecMath::Distance(Vector2(p.x, p.z), Vector2(t.x, t.z)) < 6.f) d += 100.f;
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
        if (GameObject* exit = GameObject::Find("Openblock")) {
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

std::string AutoplaySystem::Report() const {
    std::string out;
    char line[256];
    for (const auto& r : results_) {
        std::snprintf(line, sizeof line, "level %d %-10s %-12s %6.1f s  kills %2d  coins %4d\n", r.number,
                      r.scene.c_str(), r.outcome.c_str(), r.seconds, r.kills, r.coins);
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
    std::snprintf(line, sizeof line,
                  "autoplay: %d of %d levels won in %d attempts; coins counted %d; %s\"Coins\" %d = %d "
                  "at start + %d%s",
                  wins_, target_, static_cast<int>(results_.size()), coinsCounted_, isSaved ? "saved " : "",
                  coins, startCoins_, coins - startCoins_,
                  coins - startCoins_ == coinsCounted_ ? "" : " (MISMATCH)");
    out += line;
    if (!isSaved) {
        out += " NOT SAVED";
        if (store && store->ReadOnly()) out += " (" + store->ReadOnlyReason() + ")";
        out += hasSaved ? "; the save holds " + std::to_string(saved) : "; the save holds no coins";
    }
    out += "\n";
    return out;
}
