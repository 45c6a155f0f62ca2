// The headless autoplay bot: plays levels in the game's own flow through the joystick
// (steering along the level grid to the nearest opponent, around water and holes) and the
// Shoot and Throw buttons when the level has them, presses the win panel's Next button (or,
// when asked, its claim or offer) and the fail panel's Restart, buys an upgrade in the lobby
// when the coins pay for one and presses its PLAY button, and reports each level with the
// coins it earned, the debrief's included. At the ability draw it takes the free offers and
// those its coins pay for, as a player taps them, continues, and taps the overlay to start.
#pragma once

#include <string>
#include <vector>

#include "content/LevelFile.h"
#include "platform/core/Core.h"

class BarrelNukeTNT;
class GameData;
class RoomControll;
class TryMonsterOffer;
class BuildPlayer;
class PvpArenaOfferView;

// Something of the scene the bot looks at every frame: kept while it lives, and looked for
// again (every few frames, not every one: a search walks the whole scene) once it is gone
// or while there is none.
template <class T>
class SoughtObject {
public:
    template <class FindFn>
    T* Get(FindFn find) {
        if (T* found = ref_.get()) return found;
        const long frame = Time::frameCount();
        if (lookedAt_ >= 0 && frame >= lookedAt_ && frame - lookedAt_ < kFrames) return nullptr;
        lookedAt_ = frame;
        ref_ = Ref<T>(find());
        return ref_.get();
    }
    void Forget() {
        ref_.reset();
        lookedAt_ = -1;
    }

private:
    static constexpr long kFrames = 10;
    Ref<T> ref_;
    long lookedAt_ = -1;
};

struct AutoplayLevelResult {
    int number = 0;  // 1-based, in the order played
    std::string scene;
    std::string outcome;  // "won", "lost: <cause>", "timeout"
    double seconds = 0.0;
    int kills = 0;
    // Everything the level paid, from its start until the bot left it.
    int coins = 0;
    // The part the debrief paid after the level was decided.
    int debriefCoins = 0;
};

class AutoplaySystem : public EngineSystem {
public:
    // Plays until `levels` levels are won or 3 x `levels` attempts are used up. With
    // `claim`, a won level is left through the win panel's rewarded video: the multiplied
    // claim, or the skin or monster offer when the panel shows that instead (the Next
    // button when the video fails).
    void Begin(int levels, std::vector<std::string> levelScenes, bool claim = false);
    bool finished() const { return finished_; }
    const std::vector<AutoplayLevelResult>& results() const { return results_; }
    int coinsCounted() const { return coinsCounted_; }
    // Coins paid for upgrades in the lobby, and how many were bought.
    int coinsSpent() const { return coinsSpent_; }
    int upgradesBought() const { return upgradesBought_; }
    int debriefCoinsCounted() const { return debriefCounted_; }
    int coinsAtStart() const { return startCoins_; }
    int wins() const { return wins_; }
    // Abilities taken at the draws of every level played.
    int abilitiesTaken() const { return abilitiesTaken_; }
    // One line per level and a total, as the executable prints them.
    std::string Report() const;

    int order() const override { return 100; }
    void Update(float dt) override;

    double levelTimeout = 240.0;

private:
    bool IsLevelScene(const std::string& name) const;
    // A level or the PvP arena: a scene the bot plays.
    bool IsPlayScene(const std::string& name) const;
    void StartLevel(const std::string& scene);
    void InLobby();
    void Steer();
    // True while the ability draw holds the level.
    bool HandleDraw();
    bool HandleTryOffer();
    void TapToStart();
    void Finish(const std::string& outcome);
    // On the decided level's panel, as a player would: Next or the claim, or Restart.
    void ActOnPanel(GameData& gd, RoomControll& room);
    // The level is gone: what it paid is counted.
    void CloseLevel();
    // On the arena's win or defeat screen: back to the lobby once its button has come up.
    void LeaveArena(GameData& gd, RoomControll& room);
    // The lobby's arena offer, as a player takes it: a panel that opened by itself is closed
    // (or its free fight taken), and a free fight of the timer mode is taken from the arena
    // button when it is time to play. True while the offer holds the bot.
    bool HandleArenaOffer(bool timeToPlay);
    bool NearTnt(int row, int col) const;
    bool NextStepToward(int fromRow, int fromCol, int toRow, int toCol, int& row, int& col) const;
    // Taps Shoot or Throw, as a player would, when the button works and the shot is safe; true
    // when the monster dashes and the stick should let go.
    bool UseAbilities(const Vector3& me);
    // No live TNT barrel lies within `margin` of the way from `from` to `at`, and, with
    // `landing`, none could blast `at`.
    bool ClearOfTnt(const Vector3& from, const Vector3& at, float margin, bool landing) const;
    // A straight dash from `from` to `at` crosses only open floor (holes are safe while dashing;
    // water, walls, boxes and barrels are not).
    bool DashPathClear(const Vector3& from, const Vector3& at) const;

    int target_ = 0;
    int wins_ = 0;
    int attempts_ = 0;
    bool finished_ = true;
    std::vector<std::string> levelScenes_;
    std::vector<AutoplayLevelResult> results_;
    int coinsCounted_ = 0;
    int coinsSpent_ = 0;
    int upgradesBought_ = 0;
    int startCoins_ = -1;
    int abilitiesTaken_ = 0;
    int debriefCounted_ = 0;
    bool claim_ = false;

    // The level in play.
    std::string scene_;
    content::LevelDef def_;
    bool inLevel_ = false;
    bool decided_ = false;
    double startTime_ = 0.0;
    double decidedAt_ = 0.0;
    int coinsAtStart_ = 0;
    int coinsAtDecision_ = 0;
    // The room of the level in play: a reload of the same scene makes a new one.
    Ref<RoomControll> room_;
    bool roomSeen_ = false;
    // The claim was asked for; the bot waits for the video's answer.
    bool claimAsked_ = false;
    // The bot has pressed the way out and waits for the scene to change.
    bool leaving_ = false;
    double menuSince_ = -1.0;
    bool shopped_ = false;
    double steppedAt_ = -1.0;
    Vector3 lastPos_{0.f};
    double lastProgress_ = 0.0;
    Vector2 jiggle_{0.f};
    SoughtObject<BuildPlayer> lobby_;
    SoughtObject<PvpArenaOfferView> arenaView_;
    SoughtObject<GameObject> exit_;
    // The level's try-monster offer, found once per level (null when it has none).
    bool tryOfferSought_ = false;
    Ref<TryMonsterOffer> tryOffer_;
    // The level's TNT barrels, found once per level; a blown one stays in the list.
    bool tntScanned_ = false;
    std::vector<Ref<BarrelNukeTNT>> tnt_;
    std::vector<Vector3> tntPositions_;
    std::vector<float> tntRadii_;
    double jiggleUntil_ = 0.0;
    // The level's ability draw: when its popup was first seen, whether the offers were
    // pressed and the taken ones counted, and the frame of the tap that starts the level.
    double drawSeen_ = -1.0;
    double continueSeen_ = -1.0;
    bool drawPressed_ = false;
    double drawPressedAt_ = 0.0;
    bool drawCounted_ = false;
    long tapFrame_ = -1;
    bool tapReleased_ = false;
};
