// The game controller: the one object that lives for the whole run, holds the saved
// progress, chooses scenes, writes every change to the settings store, and is the
// gateway to interstitials and rewarded videos.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameRecords.h"
#include "platform/core/Core.h"

enum class RewardedVideoResult;
class RoomControll;
class Player;
class IAbilityManager;
class IAdMediationSource;
class Text;

class GameData : public Component {
public:
    // The first game controller keeps the run. With none (a test scene, a tool), a quiet
    // stand-in answers: one monster, no level, and nothing it is asked to do is saved,
    // loaded or paid.
    static inline ServiceRef<GameData> ins;

    // Scene data, set by the boot scene's builder.
    int32_t selectUnit = 0;
    int32_t numLevel = 0;
    std::vector<std::string> nameScens;
    Ref<RoomControll> roomControll;
    Ref<Player> player;
    std::vector<PlayerLevel> playerLevels;
    std::vector<PlayerUnit> playerUnits;
    bool isForRent = false;
    std::function<void()> actionResultReward;
    int32_t countCloseLevels = 0;
    int32_t coins = 0;
    int32_t startHPMonster = 1;
    int32_t numBoss = 0;
    Ref<IAbilityManager> ability;
    Ref<Text> console;
    Ref<IAdMediationSource> appLovinMaxBehaviour;
    std::vector<KitSkinsMonster> kitSkinsMonsters;
    std::vector<IcoSkinsMonster> icoSkinsMonsters;
    std::vector<SkinnedPack> skinnedPacks;
    int32_t countPlayLevels = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Scene flow.
    void LoadStartScene();
    void LoadLevel();
    void NextLevel();
    void SaveEndLevel(int32_t _numLevel);
    void ReloadLevel();
    void ToMenu();
    void UpdateParam();
    // The level position LoadLevel picks for a count of completed levels.
    int32_t LevelIndexFor(int32_t completedLevels) const;

    // Writes of monsters, skins and upgrades.
    void SaveOpenMonster(int32_t numMonster);
    void SavePowerUp();
    void SaveRndSkin();
    void SkinSelectSkin(int32_t numSelectSkin);
    void SkinSelectSkin(int32_t numMonster, int32_t numSelectSkin);
    void SkinSaveOpen(int32_t numSkin);
    void SkinSaveOpen(int32_t numMonster, int32_t numSkin);
    void FindUnlockMonster();

    // Ad gateways.
    void OpenInterstitialAd(const std::string& placement);
    void OpenRewardedAd(std::function<void()> _action, const std::string& placement);
    // Pays coins and saves the balance at once.
    void AddCoins(int32_t count);
    void ResultReward(RewardedVideoResult result);
    bool IsInterstitialReady();
    void Console(const std::string& debugText);

    // Read-only queries on the selected monster (or the one named).
    bool IsOpenMonster() const;
    bool IsOpenMonster(int32_t _numMonster) const;
    bool IsUnique() const;
    const std::string& NameSelectMonster() const;
    int32_t GetLevelMonster() const;
    Vector3 ShearDistance() const;
    int32_t NumSkinLockMonster() const;
    int32_t GetCurrentNumberSkin() const;
    std::vector<int32_t>& SaveNumSkins();
    bool IsOpenSkin(int32_t _numSkin) const;
    bool IsOpenSkin(int32_t _numMonster, int32_t _numSkin) const;
    bool IsRewardSkin(int32_t _numSkin) const;
    bool IsExistsSkin(int32_t num) const;
    std::string GetIcoSkin(int32_t _numSkin) const;
    std::string GetNameSkin(int32_t _numSkin) const;
    std::string GetNameSkinMonster(int32_t _numMonster, int32_t _numSkin) const;
    TextureSkinPack& SkinTexture(int32_t _numMonster, int32_t numSkin);
    bool IsSelectSkin(int32_t numSkin) const;
    std::vector<int32_t> ClosesSkins() const;
    int32_t CountClosesSkins(int32_t numMonster) const;
    int32_t CountClosesAllSkins() const;
    int32_t CountClosesSkinsMonstaer() const;
    int32_t CountSkinsMonstaer() const;
    int32_t GetNumRundomSkin(int32_t numMonster) const;
    int32_t GetNumSkin(int32_t numMonster, int32_t numSkin) const;

    // The ranges saved numbers are read into, and that every sum added to them stays in
    // (it saturates at the ends instead of wrapping round). A saved number outside its range
    // (an edited save, a bad write) is read as the nearest end, with a warning.
    static constexpr int32_t MaxCoins = 999'999'999;
    // Levels completed, a monster's level and its level positions.
    static constexpr int32_t MaxCount = 1'000'000;
    // The stored damage, health and speed upgrade levels of a monster: 0 to 19, shown to the
    // player as 1 to 20. The upgrade panel's price table ends at the last step.
    static constexpr int32_t MaxUpgradeLevel = 19;

    // The level-scene and arena names the flow uses.
    static constexpr const char* MainMenuScene = "MainMenu";
    static constexpr const char* ArenaScene = "ArenaPvP_mini";

    bool isStandIn() const { return standIn_; }

private:
    friend struct NullService<GameData>;
    // True for the stand-in; it logs the first time it is asked to act (by the registry).
    bool Quiet() const { return standIn_; }
    Routine BannerRoutine();
    void CorrectionOldSave();
    void LoadDataGame();
    void ClampStoredIndices();
    PlayerUnit& Unit() { return playerUnits[selectUnit]; }
    const PlayerUnit& Unit() const { return playerUnits[selectUnit]; }
    PlayerLevel& Level() { return playerLevels[selectUnit]; }
    const PlayerLevel& Level() const { return playerLevels[selectUnit]; }
    bool ValidMonster(int32_t n) const { return n >= 0 && n < static_cast<int32_t>(playerUnits.size()); }
    void SaveCoins();
    bool duplicate_ = false;
    bool standIn_ = false;
};

template <>
struct NullService<GameData> {
    static std::unique_ptr<GameData> Make();
};
