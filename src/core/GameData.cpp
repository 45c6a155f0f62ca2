/*
 * Keeps the run's progress in memory (coins, completed levels, the state of monsters and skins),
 * mirrors it to PlayerPrefs and picks the scene to load next. Awake registers the first instance
 * and loads the save; Start then opens the first scene. Monster keys are a prefix plus
 * nameMonster, so renaming a monster cuts it off from its saved values. The saving methods also
 * write coins, so coins must hold the right amount before one of them runs. Many operations return
 * at once when Quiet() is true.
 */
#include "core/GameData.h"

#include <algorithm>

#include "platform/storage/Settings.h"

// The object is built without a call to Awake, so nothing is read from the save, and monster 0 is
// opened by hand because LoadDataGame, which otherwise does it, does not run.
std::unique_ptr<GameData> NullService<GameData>::Make() {
    auto standIn = std::make_unique<GameData>();
    standIn->standIn_ = true;
    // One monster with one level record, so per-monster reads stay in range.
    standIn->playerUnits.resize(1);
    standIn->playerLevels.resize(1);
    standIn->playerLevels[0].isOpen = true;
    return standIn;
}

namespace {
// The first four monsters of the old save layout, whose keys used the monster number.
constexpr const char* kOldSaveNames[4] = {"Alien", "Spider", "Pupkin", "Wailor"};

// value + add, kept within lo..hi.
int32_t SaturatingAdd(int32_t value, int64_t add, int32_t lo, int32_t hi) {
    // The sum is taken in 64 bits, so 2147483647 + 1 is clamped to hi instead of overflowing an
    // int32_t.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + add, lo, hi));
}

// A saved number read into lo..hi. One outside is read as the nearest end, with a warning;
// the stored value stays until the game next writes it.
int32_t LoadInRange(const std::string& key, int32_t defaultValue, int32_t lo, int32_t hi) {
    // The default goes through the same clamp, so it should lie within lo..hi or a fresh save
    // would log the warning. A saved "Coins" of -20 is used as 0.
    const int32_t saved = PlayerPrefs::GetInt(key, defaultValue);
    const int32_t used = std::clamp(saved, lo, hi);
    if (used != saved)
        Debug::LogWarning("GameData: saved \"" + key + "\" " + std::to_string(saved) + " is outside " +
                          std::to_string(lo) + " to " + std::to_string(hi) + "; " + std::to_string(used) +
                          " is used");
    return used;
}
}  // namespace

// The order matters: coins come first because LoadDataGame already saves them through
// SaveOpenMonster(0), and old keys are converted before LoadDataGame reads the new ones.
void GameData::Awake() {
    if (ins && !ins.Is(this)) {
        // The scene flow never makes a second controller; if one appears, the first keeps the run.
        Debug::LogWarning("GameData: a second game controller was created and removes itself");
        // Start tests this flag, so a duplicate starts no banner routine and loads no scene.
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    coins = LoadInRange("Coins", 150, 0, MaxCoins);
    ins = this;
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
    // The loading code walks both tables with one index, so their lengths must match. On a
    // mismatch the object stays registered with its coins, but no monster data is read.
    if (playerUnits.empty() || playerUnits.size() != playerLevels.size()) {
        Debug::LogError("GameData: the monster tables are empty or of different lengths (" +
                        std::to_string(playerUnits.size()) + " units, " +
                        std::to_string(playerLevels.size()) + " levels)");
        return;
    }
    CorrectionOldSave();
    LoadDataGame();
    for (int32_t i = 0; i < static_cast<int32_t>(playerUnits.size()); ++i)
        if (playerUnits[i].Unique) SaveOpenMonster(i);
}

// The choice of scene depends on countCloseLevels, which Awake has loaded by now.
void GameData::Start() {
    if (duplicate_) return;
    StartRoutine(BannerRoutine());
    LoadStartScene();
}

void GameData::OnDestroy() {
    ins.Release(this);
}

// Copies the number-based keys of four monsters to name-based ones, for example "Player_0" to
// "Player_Alien" and "Player_OpenSkin0_2" to "Player_OpenSkinAlien_2". It must run only once per
// save: a second pass would overwrite newer progress with the old numbers.
void GameData::CorrectionOldSave() {
    if (PlayerPrefs::GetInt("CorrectOldSave", 0) != 0) return;
    for (int n = 0; n < 4; ++n) {
        const std::string name = kOldSaveNames[n];
        const std::string num = std::to_string(n);
        auto copy = [&](const std::string& prefix, int32_t def) {
            // A missing old key is written as its default, so afterwards these names have stored
            // values and the defaults in LoadDataGame, such as 4 for a Unique monster's upgrades,
            // no longer apply to them.
            PlayerPrefs::SetInt(prefix + name, PlayerPrefs::GetInt(prefix + num, def));
        };
        copy("Player_", 0);
        copy("Player_closeLevel", 0);
        copy("Player_OpenMonster", 0);
        copy("monsterLevel", 0);
        copy("Player_Damage", 0);
        copy("Player_Health", 0);
        copy("Player_Speed", 0);
        copy("Player_LockDamage", -1);
        copy("Player_LockHealth", -1);
        copy("Player_LockSpeed", -1);
        copy("Player_NumSkin", 0);
        // Only the skin loop needs the table, for its length; the plain keys are copied even for a
        // monster the table lacks.
        if (n >= static_cast<int>(playerUnits.size())) continue;
        for (size_t j = 0; j < playerUnits[n].skins.size(); ++j) {
            const std::string js = std::to_string(j);
            PlayerPrefs::SetInt("Player_OpenSkin" + name + "_" + js,
                                PlayerPrefs::GetInt("Player_OpenSkin" + num + "_" + js, 0));
        }
    }
    // Set last, so a conversion cut short is started again on the next run.
    PlayerPrefs::SetInt("CorrectOldSave", 1);
}

// Fills both tables from the save, then repairs indices and opens monster 0. Needs playerUnits and
// playerLevels of equal, non-zero length, which Awake has checked.
void GameData::LoadDataGame() {
    countCloseLevels = LoadInRange("countCloseLevels", 0, 0, MaxCount);
    // Read without a range here; ClampStoredIndices checks it against the table before it is used
    // as an index.
    selectUnit = PlayerPrefs::GetInt("numMark", 0);
    for (size_t i = 0; i < playerLevels.size(); ++i) {
        PlayerUnit& u = playerUnits[i];
        PlayerLevel& l = playerLevels[i];
        const std::string& name = u.nameMonster;
        l.numScene = LoadInRange("Player_" + name, 0, 0, MaxCount);
        l.closeLevel = LoadInRange("Player_closeLevel" + name, 0, 0, MaxCount);
        l.isOpen = PlayerPrefs::GetInt("Player_OpenMonster" + name, 0) != 0;
        // Applies only while no upgrade value is stored: a Unique monster then begins at 4, others
        // at 0.
        const int32_t upgradeDefault = u.Unique ? 4 : 0;
        u.monsterLevel = LoadInRange("monsterLevel" + name, 0, 0, MaxCount);
        u.damage_level = LoadInRange("Player_Damage" + name, upgradeDefault, 0, MaxUpgradeLevel);
        u.health_level = LoadInRange("Player_Health" + name, upgradeDefault, 0, MaxUpgradeLevel);
        u.speed_level = LoadInRange("Player_Speed" + name, upgradeDefault, 0, MaxUpgradeLevel);
        // The locks are read unclamped because their default, -1, lies below the range used for
        // the levels.
        u.levelLock_damage = PlayerPrefs::GetInt("Player_LockDamage" + name, -1);
        u.levelLock_health = PlayerPrefs::GetInt("Player_LockHealth" + name, -1);
        u.levelLock_speed = PlayerPrefs::GetInt("Player_LockSpeed" + name, -1);
        u.levelLock_skin = PlayerPrefs::GetInt("Player_levelLock_skin" + name, -1);
        u.numSkin = PlayerPrefs::GetInt("Player_NumSkin" + name, 0);
        // Skin 0 counts as open whatever the save says, so a monster with skins has at least one
        // to wear.
        for (size_t j = 0; j < u.skins.size(); ++j)
            u.skins[j].isOpen =
                j == 0 || PlayerPrefs::GetInt("Player_OpenSkin" + name + "_" + std::to_string(j), 0) != 0;
    }
    ClampStoredIndices();
    // Overrides the flag just read, so the monster that an invalid selection falls back to is
    // open.
    playerLevels[0].isOpen = true;
    SaveOpenMonster(0);
}

// An edited save, or one from before a table was shortened, may hold indices the
// tables no longer have. They are read as the nearest valid value; the stored value
// stays until the game next writes it.
void GameData::ClampStoredIndices() {
    // Both indices fall back to 0 on whichever side they miss: with 5 monsters, a saved selection
    // of 9 becomes monster 0.
    const int32_t monsters = static_cast<int32_t>(playerUnits.size());
    if (selectUnit < 0 || selectUnit >= monsters) {
        Debug::LogWarning("GameData: saved \"numMark\" " + std::to_string(selectUnit) +
                          " is not a monster (0 to " + std::to_string(monsters - 1) +
                          "); monster 0 is selected");
        selectUnit = 0;
    }
    for (PlayerUnit& u : playerUnits) {
        const int32_t skins = static_cast<int32_t>(u.skins.size());
        // The last test lets a monster without skins keep numSkin 0; otherwise 0 >= 0 would log a
        // warning at each start.
        if (u.numSkin < 0 || (u.numSkin >= skins && u.numSkin != 0)) {
            Debug::LogWarning("GameData: saved \"Player_NumSkin" + u.nameMonster + "\" " +
                              std::to_string(u.numSkin) + " is not a skin of " + u.nameMonster +
                              "; skin 0 is worn");
            u.numSkin = 0;
        }
    }
    // Must follow the repair above, since selectUnit indexes the table here.
    numLevel = playerLevels[selectUnit].numScene;
}

void GameData::SaveCoins() {
    if (!PlayerPrefs::SetInt("Coins", coins))
        Debug::LogError("GameData: could not save \"Coins\" = " + std::to_string(coins));
}

// A negative count takes coins away, but nothing is refused: 100 coins and -150 leave 0. A caller
// that sells something must compare the price with coins first.
void GameData::AddCoins(int32_t count) {
    if (Quiet()) return;
    coins = SaturatingAdd(coins, count, 0, MaxCoins);
    SaveCoins();
}

// ---------------------------------------------------------------- scene flow

void GameData::LoadStartScene() {
    if (Quiet()) return;
    // With no level completed the player goes straight into play, at scene 0 of nameScens; later
    // starts open the menu.
    if (countCloseLevels != 0) {
        SceneManager::LoadScene(MainMenuScene);
    } else {
        LoadLevel();
    }
}

// Maps the number of completed levels to a scene index, or -1 when none are listed. Scene 0 is for
// the very first level only, so later rounds replace it with scene 1. With 5 scenes, 0 gives 0, 4
// gives 4, 5 gives 1 instead of 0, and 7 gives 2.
int32_t GameData::LevelIndexFor(int32_t completed) const {
    const int32_t n = static_cast<int32_t>(nameScens.size());
    if (n == 0) return -1;
    // In C++ the remainder keeps the sign, so n is added and the remainder taken again: with 5
    // scenes, -1 becomes 4 and stays a valid index.
    int32_t index = ((completed % n) + n) % n;
    if (index == 0 && completed >= 1) index = n > 1 ? 1 : 0;
    return index;
}

void GameData::LoadLevel() {
    if (Quiet()) return;
    // The scene follows the total of completed levels over all monsters, not numLevel, which
    // belongs to the selected monster.
    int32_t index = LevelIndexFor(countCloseLevels);
    if (index < 0) {
        Debug::LogError("GameData: no level scenes are listed; loading " + std::string(MainMenuScene));
        SceneManager::LoadScene(MainMenuScene);
        return;
    }
    SceneManager::LoadScene(nameScens[index]);
}

// Records a finished level and returns to the menu; the next level is loaded by a separate call to
// LoadLevel.
void GameData::NextLevel() {
    if (Quiet()) return;
    // An arena visit normally leaves level progress alone and only saves the current state. With
    // exactly 2 completed levels it falls through and counts as a level.
    if (countCloseLevels != 2 && SceneManager::activeSceneName() == ArenaScene) {
        UpdateParam();
        ToMenu();
        return;
    }
    const int32_t n = static_cast<int32_t>(nameScens.size());
    numLevel = SaturatingAdd(numLevel, 1, 0, MaxCount);
    // Taken before the wrap below, so closeLevel can reach n while numLevel restarts at 1. With 5
    // scenes and numLevel 4, closeLevel becomes 5 and numLevel 1; from then on closeLevel stays.
    if (Level().closeLevel < n) Level().closeLevel = numLevel;
    if (numLevel >= n) numLevel = 1;
    // Raised before SaveEndLevel, which writes the value it finds.
    Unit().monsterLevel = SaturatingAdd(Unit().monsterLevel, 1, 0, MaxCount);
    SaveEndLevel(numLevel);
    ToMenu();
}

// Expects monsterLevel and closeLevel to be updated already, as NextLevel does, and raises the
// completed-level total itself, so call it once per finished level. Of the two counters only
// countCloseLevels is written here.
void GameData::SaveEndLevel(int32_t _numLevel) {
    if (Quiet()) return;
    countPlayLevels = SaturatingAdd(countPlayLevels, 1, 0, MaxCount);
    countCloseLevels = SaturatingAdd(countCloseLevels, 1, 0, MaxCount);
    PlayerPrefs::SetInt("countCloseLevels", countCloseLevels);
    const std::string& name = Unit().nameMonster;
    PlayerPrefs::SetInt("monsterLevel" + name, Unit().monsterLevel);
    // The record in memory must change with the key, because UpdateParam copies numScene back into
    // numLevel and saves it.
    Level().numScene = _numLevel;
    PlayerPrefs::SetInt("Player_" + name, _numLevel);
    PlayerPrefs::SetInt("Player_closeLevel" + name, Level().closeLevel);
    SaveCoins();
}

void GameData::ReloadLevel() {
    if (Quiet()) return;
    SceneManager::LoadScene(SceneManager::activeSceneName());
}

void GameData::ToMenu() {
    if (Quiet()) return;
    SceneManager::LoadScene(MainMenuScene);
}

// Takes numLevel back from the monster's record, dropping a change that did not go through
// SaveEndLevel. It also writes "numMark", so a new selectUnit reaches the save here.
void GameData::UpdateParam() {
    if (Quiet()) return;
    numLevel = Level().numScene;
    const std::string& name = Unit().nameMonster;
    PlayerPrefs::SetInt("Player_closeLevel" + name, Level().closeLevel);
    PlayerPrefs::SetInt("Player_" + name, numLevel);
    PlayerPrefs::SetInt("numMark", selectUnit);
    SaveCoins();
}

// ---------------------------------------------------------------- monster and skin writes

void GameData::SaveOpenMonster(int32_t numMonster) {
    if (Quiet()) return;
    if (!ValidMonster(numMonster)) {
        Debug::LogError("GameData.SaveOpenMonster: no monster " + std::to_string(numMonster));
        return;
    }
    playerLevels[numMonster].isOpen = true;
    PlayerPrefs::SetInt("Player_OpenMonster" + playerUnits[numMonster].nameMonster, 1);
    SaveCoins();
}

// Writes the upgrades, locks and worn skin of all monsters, not just the selected one. Whether a
// skin is open is not part of it; SkinSaveOpen stores that.
void GameData::SavePowerUp() {
    if (Quiet()) return;
    for (PlayerUnit& u : playerUnits) {
        const std::string& name = u.nameMonster;
        // Whatever raised an upgrade, it is saved within the shop's steps.
        for (int32_t* level : {&u.damage_level, &u.health_level, &u.speed_level})
            *level = std::clamp(*level, 0, MaxUpgradeLevel);
        PlayerPrefs::SetInt("Player_Damage" + name, u.damage_level);
        PlayerPrefs::SetInt("Player_Health" + name, u.health_level);
        PlayerPrefs::SetInt("Player_Speed" + name, u.speed_level);
        PlayerPrefs::SetInt("Player_LockDamage" + name, u.levelLock_damage);
        PlayerPrefs::SetInt("Player_LockHealth" + name, u.levelLock_health);
        PlayerPrefs::SetInt("Player_LockSpeed" + name, u.levelLock_speed);
        PlayerPrefs::SetInt("Player_levelLock_skin" + name, u.levelLock_skin);
        PlayerPrefs::SetInt("Player_NumSkin" + name, u.numSkin);
    }
    SaveCoins();
}

// The skin part of SavePowerUp alone: upgrade levels and their locks are neither clamped nor
// written.
void GameData::SaveRndSkin() {
    if (Quiet()) return;
    for (const PlayerUnit& u : playerUnits) {
        PlayerPrefs::SetInt("Player_levelLock_skin" + u.nameMonster, u.levelLock_skin);
        PlayerPrefs::SetInt("Player_NumSkin" + u.nameMonster, u.numSkin);
    }
    SaveCoins();
}

void GameData::SkinSelectSkin(int32_t numSelectSkin) {
    SkinSelectSkin(selectUnit, numSelectSkin);
}

// The skin number is stored as given, so the caller must pass one the monster has;
// ClampStoredIndices replaces an invalid one only at the next load.
void GameData::SkinSelectSkin(int32_t numMonster, int32_t numSelectSkin) {
    if (Quiet()) return;
    if (!ValidMonster(numMonster)) return;
    playerUnits[numMonster].numSkin = numSelectSkin;
    PlayerPrefs::SetInt("Player_NumSkin" + playerUnits[numMonster].nameMonster, numSelectSkin);
    SaveCoins();
}

void GameData::SkinSaveOpen(int32_t numSkin) {
    SkinSaveOpen(selectUnit, numSkin);
}

// Opens the skin and also puts it on. Coins are saved along with it, so a price should be deducted
// before the call.
void GameData::SkinSaveOpen(int32_t numMonster, int32_t numSkin) {
    if (Quiet()) return;
    if (!ValidMonster(numMonster)) return;
    PlayerUnit& u = playerUnits[numMonster];
    // Checked before anything changes, since the number indexes skins below and becomes the worn
    // skin.
    if (numSkin < 0 || numSkin >= static_cast<int32_t>(u.skins.size())) {
        Debug::LogError("GameData.SkinSaveOpen: " + u.nameMonster + " has no skin " +
                        std::to_string(numSkin));
        return;
    }
    u.skins[numSkin].isOpen = true;
    SkinSelectSkin(numMonster, numSkin);
    PlayerPrefs::SetInt("Player_OpenSkin" + u.nameMonster + "_" + std::to_string(numSkin), 1);
    SaveCoins();
}

void GameData::FindUnlockMonster() {
    if (Quiet()) return;
    int32_t candidate = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(playerLevels.size()); ++i)
        if (playerLevels[i].isOpen && selectUnit - i < candidate) candidate = i;
    selectUnit = candidate;
}

// ---------------------------------------------------------------- queries

bool GameData::IsOpenMonster() const {
    return Level().isOpen;
}
bool GameData::IsOpenMonster(int32_t n) const {
    return ValidMonster(n) && playerLevels[n].isOpen;
}
bool GameData::IsUnique() const {
    return Unit().Unique;
}
const std::string& GameData::NameSelectMonster() const {
    return Unit().nameMonster;
}
int32_t GameData::GetLevelMonster() const {
    return Unit().monsterLevel;
}
Vector3 GameData::ShearDistance() const {
    return Vec3::forward * Unit().shear_distance;
}
int32_t GameData::NumSkinLockMonster() const {
    return Level().numLockSkinMonster;
}
int32_t GameData::GetCurrentNumberSkin() const {
    return Level().numLockSkinMonster;
}
// Hands out the list itself, not a copy, so a caller's edits change the monster's data.
std::vector<int32_t>& GameData::SaveNumSkins() {
    return Unit().saveNumSkins;
}

bool GameData::IsOpenSkin(int32_t s) const {
    return IsOpenSkin(selectUnit, s);
}

// A monster or skin that does not exist is reported as not open, so callers may ask about an index
// they have not checked.
bool GameData::IsOpenSkin(int32_t m, int32_t s) const {
    if (!ValidMonster(m)) return false;
    const auto& skins = playerUnits[m].skins;
    return s >= 0 && s < static_cast<int32_t>(skins.size()) && skins[s].isOpen;
}

bool GameData::IsRewardSkin(int32_t s) const {
    const auto& skins = Unit().skins;
    return s >= 0 && s < static_cast<int32_t>(skins.size()) && skins[s].isReward;
}

bool GameData::IsExistsSkin(int32_t num) const {
    return num < static_cast<int32_t>(Unit().skins.size());
}

std::string GameData::GetIcoSkin(int32_t s) const {
    const auto& skins = Unit().skins;
    return s >= 0 && s < static_cast<int32_t>(skins.size()) ? skins[s].icoSkin : std::string();
}

std::string GameData::GetNameSkin(int32_t s) const {
    return GetNameSkinMonster(selectUnit, s);
}

// A skin number out of range gives the name of skin 0, unlike GetIcoSkin, which returns empty
// text; here text is empty only for an unknown monster, one without skins or an unnamed skin.
std::string GameData::GetNameSkinMonster(int32_t m, int32_t s) const {
    if (!ValidMonster(m) || playerUnits[m].skins.empty()) return {};
    const auto& skins = playerUnits[m].skins;
    if (s < 0 || s >= static_cast<int32_t>(skins.size())) s = 0;
    return skins[s].nameSkin;
}

// Unlike the queries around it, at() throws std::out_of_range on a bad index, so pass checked
// numbers. The reference points into the table and is lost if the table is resized.
TextureSkinPack& GameData::SkinTexture(int32_t m, int32_t s) {
    return playerUnits.at(m).skins.at(s);
}

bool GameData::IsSelectSkin(int32_t s) const {
    return s == Unit().numSkin;
}

std::vector<int32_t> GameData::ClosesSkins() const {
    std::vector<int32_t> out;
    const auto& skins = Unit().skins;
    for (int32_t i = 0; i < static_cast<int32_t>(skins.size()); ++i)
        if (!skins[i].isOpen) out.push_back(i);
    return out;
}

// An unknown monster counts as 0. Loading opens skin 0, so a monster with 4 skins and none
// unlocked gives 3.
int32_t GameData::CountClosesSkins(int32_t m) const {
    if (!ValidMonster(m)) return 0;
    int32_t n = 0;
    for (const auto& s : playerUnits[m].skins) n += !s.isOpen;
    return n;
}

int32_t GameData::CountClosesAllSkins() const {
    int32_t n = 0;
    for (int32_t m = 0; m < static_cast<int32_t>(playerUnits.size()); ++m) n += CountClosesSkins(m);
    return n;
}

int32_t GameData::CountClosesSkinsMonstaer() const {
    return CountClosesSkins(selectUnit);
}
int32_t GameData::CountSkinsMonstaer() const {
    return static_cast<int32_t>(Unit().skins.size());
}

// Picks among the closed skins only: with skins 0 and 2 of 4 open, the list is {1, 3} and the
// result is 1 or 3. It gives -1 for an unknown monster or when all skins are open, which callers
// must test before using it as an index.
int32_t GameData::GetNumRundomSkin(int32_t m) const {
    if (!ValidMonster(m)) return -1;
    std::vector<int32_t> closed;
    const auto& skins = playerUnits[m].skins;
    for (int32_t i = 0; i < static_cast<int32_t>(skins.size()); ++i)
        if (!skins[i].isOpen) closed.push_back(i);
    if (closed.empty()) return -1;
    // The result indexes closed directly, so this relies on Range leaving out its upper bound, and
    // on the empty list being handled above.
    return closed[Random::Range(0, static_cast<int>(closed.size()))];
}

// Returns s while the skin is still closed and -1 once it is open. A skin or monster that does not
// exist counts as closed, so s comes back for it too.
int32_t GameData::GetNumSkin(int32_t m, int32_t s) const {
    return IsOpenSkin(m, s) ? -1 : s;
}
