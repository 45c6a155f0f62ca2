/*
 * Records gameplay events by name, each in two forms: a design event with named parameters through
 * the analytics hub, and a GameAnalytics progression event with a short list of parts. The methods
 * at the end only choose an event name and one of the ShapeA to ShapeL helpers; the helper gathers
 * the values and passes both forms to Send. Awake must run first, since it sets startTime, from
 * which the day count is taken, and initialises GameAnalytics. Shapes that report the level number
 * or the monster read GameData::ins, so it must be set before they are called.
 */
#include "analytics/AmplitudeCatalogue.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "analytics/AnalyticsManager.h"
#include "contracts/MarloID.h"
#include "core/GameData.h"
#include "platform/storage/Settings.h"

namespace {

// Ticks from the start of year 1 to the start of 1970.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

}  // namespace

// Adds three parts: the ticks from year 1 to 1970, the UTC ticks since 1970, and the local zone's
// offset. At UTC+2 tm_gmtoff is 7200, so 7200 * TicksPerSecond is added. The offset is the one in
// force now, daylight saving included, so a change of zone or season shifts the result.
std::int64_t AmplitudeCatalogue::LocalTicksNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from now and not from seconds, which has lost the fraction of a second.
    const std::int64_t sinceEpoch =
        duration_cast<duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(now.time_since_epoch()).count();
    return kUnixEpochTicks + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

// The result becomes part of event names as well as a parameter value, so changing a string here
// starts a new event in the reports. Any other ability gives "NoN".
std::string AmplitudeCatalogue::AbilityName(Ability::Special special) {
    switch (special) {
        case Ability::Special::GoldBox:
            return "GoldBox";
        case Ability::Special::Throw:
            return "Throw";
        case Ability::Special::Shoot:
            return "Shoot";
        case Ability::Special::Damage:
            return "Damage";
        case Ability::Special::Health:
            return "Health";
        case Ability::Special::Speed:
            return "Speed";
        default:
            return "NoN";
    }
}

// Gives the Price text for ability purchases; a value outside the four cases is still sent, as
// "NoN".
std::string AmplitudeCatalogue::AbilityPriceName(Helper::AbilityPrice price) {
    switch (price) {
        case Helper::AbilityPrice::coins:
            return "coins";
        case Helper::AbilityPrice::no_coins:
            return "no_coins";
        case Helper::AbilityPrice::free:
            return "free";
        case Helper::AbilityPrice::RV:
            return "RV";
        default:
            return "NoN";
    }
}

// ---------------------------------------------------------------- lifecycle

void AmplitudeCatalogue::ReadFirstStart() {
    // With nothing stored the default "0" parses cleanly, so a first run gets no warning and is
    // recorded below.
    const std::string stored = PlayerPrefs::GetString(FirstStartKey, "0");
    std::int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12x", which would otherwise read as 12. Empty text and a number too large for 64 bits are
    // reported through ec.
    if (ec != std::errc() || end != stored.data() + stored.size() || ticks < 0) {
        // A value no tick count can be is no first start: it is recorded again from now.
        Debug::LogWarning(std::string("AmplitudeManager: \"") + FirstStartKey + "\" holds \"" + stored +
                          "\", no tick count; the first start is taken as now");
        ticks = 0;
    }
    // Zero stands for "not recorded yet", whether nothing was stored or the text was rejected.
    // Later runs find the stored value and keep it, so the day count goes on from the same start.
    if (ticks == 0) {
        ticks = localNow();
        PlayerPrefs::SetString(FirstStartKey, std::to_string(ticks));
    }
    startTime = ticks;
}

void AmplitudeCatalogue::Awake() {
    ReadFirstStart();
    // A later instance marks itself and stops here. The flag then keeps Start from sending a
    // second "Game Started" and OnDestroy from releasing the instance that holds the place.
    if (!ClaimFirstInstance(AmplitudeManager::Instance, this)) {
        duplicate_ = true;
        return;
    }
    // The id before the start: the service takes a custom id only until it is initialised,
    // and this start may come before the hub's source sets it.
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.SetCustomId(MarloID::Value());
    ga.Initialize();
}

void AmplitudeCatalogue::Start() {
    if (duplicate_) return;
    GameAnalytics::Current().SubscribeMaxImpressions();
    StartRoutine(SendGameStarted());
}

void AmplitudeCatalogue::OnDestroy() {
    if (!duplicate_) AmplitudeManager::Instance.Release(this);
}

Routine AmplitudeCatalogue::SendGameStarted() {
    co_await NextFrame();
    AnalyticsManager* hub = AnalyticsManager::Instance.get();
    Debug::Log(hub ? hub->gameObject().name + " (AnalyticsManager)" : std::string("null"));
    // ShapeL reads nothing from GameData, so this event does not depend on level data being
    // loaded.
    ShapeL("Game Started");
}

// Counts full days elapsed, not calendar dates: a first start at 23:00 still gives 0 at 01:00 the
// next night, and 47 hours give 1.
int32_t AmplitudeCatalogue::DaysSinceInstall() {
    const std::int64_t elapsed = localNow() - startTime;
    // A clock put back before the first start counts as the first day, not as a day before it.
    if (elapsed <= 0) return 0;
    return static_cast<int32_t>(elapsed / TicksPerDay);
}

// ---------------------------------------------------------------- sending

std::string AmplitudeCatalogue::Level(int add) {
    // With countCloseLevels at 4, an add of 1 gives "5". ShapeH passes 1; the other shapes leave
    // the argument out.
    return std::to_string(GameData::ins->countCloseLevels + add);
}

std::string AmplitudeCatalogue::Monster() {
    return GameData::ins->NameSelectMonster();
}

std::string AmplitudeCatalogue::Days() {
    return "D" + std::to_string(DaysSinceInstall());
}

// The one place where both forms leave, so every shape reaches the hub and GameAnalytics alike.
// The order of parts matters, as GameAnalytics reads them as levels of a hierarchy, with the event
// name first; nullopt means no score is attached.
void AmplitudeCatalogue::Send(const std::string& name, const EventParams& params, GAProgressionStatus status,
                              const std::vector<std::string>& parts) {
    AnalyticsManager::Instance->RecordDesignEvent(name, params);
    GameAnalytics::Current().NewProgressionEvent(status, parts, std::nullopt);
}

// The common shape. With 4 closed levels, "Level Started" goes out as the parts "Level Started",
// "4" and the monster's name; the day count travels only in the design event.
void AmplitudeCatalogue::ShapeA(const std::string& name) {
    Send(name, {{"Level", Level()}, {"Monster", Monster()}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), Monster()});
}

// The reason reaches only the design event; the progression parts are the same as ShapeA's.
void AmplitudeCatalogue::ShapeB(const std::string& name, const std::string& reason) {
    Send(name,
         {{"Level", Level()}, {"Monster", Monster()}, {"reason", reason}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), Monster()});
}

// A progression event has room for three parts, so monster and payment are joined with an
// underscore into the third, while the design event keeps them apart.
void AmplitudeCatalogue::ShapeC(const std::string& name, bool isCoin) {
    Send(name,
         {{"Level", Level()},
          {"Monster", Monster()},
          {"Price", PaidWith(isCoin)},
          {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), Monster() + "_" + PaidWith(isCoin)});
}

// Like ShapeC, with the skin in the monster's place in both forms.
void AmplitudeCatalogue::ShapeD(const std::string& name, const std::string& skin, bool isCoin) {
    Send(name,
         {{"Level", Level()}, {"Skin", skin}, {"Price", PaidWith(isCoin)}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), skin + "_" + PaidWith(isCoin)});
}

// The price takes the third part, so the monster is found only in the design event.
void AmplitudeCatalogue::ShapeE(const std::string& name, const std::string& price) {
    Send(name, {{"Level", Level()}, {"Monster", Monster()}, {"Price", price}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), price});
}

// The ability takes the third part, and the monster again goes only into the design event.
void AmplitudeCatalogue::ShapeF(const std::string& name, const std::string& ability) {
    Send(name,
         {{"Level", Level()}, {"Monster", Monster()}, {"Ability", ability}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(), ability});
}

// Leaves the monster out of both forms, so the progression event has just two parts.
void AmplitudeCatalogue::ShapeG(const std::string& name) {
    Send(name, {{"Level", Level()}, {"Days since install", Days()}}, GAProgressionStatus::Start,
         {name, Level()});
}

// Reports the closed-level count plus one, in both forms, so its Level is one higher than ShapeD's
// for the same progress.
void AmplitudeCatalogue::ShapeH(const std::string& name, const std::string& skin) {
    Send(name, {{"Level", Level(1)}, {"Skin", skin}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, Level(1), skin});
}

// Carries no level: the skin moves up to the second part and the payment has the third to itself.
void AmplitudeCatalogue::ShapeI(const std::string& name, const std::string& skin, bool isCoin) {
    Send(name, {{"Skin", skin}, {"Price", PaidWith(isCoin)}, {"Days since install", Days()}},
         GAProgressionStatus::Start, {name, skin, PaidWith(isCoin)});
}

// Sends the same values as ShapeG, but is the one shape with the status Fail.
void AmplitudeCatalogue::ShapeJ(const std::string& name) {
    Send(name, {{"Level", Level()}, {"Days since install", Days()}}, GAProgressionStatus::Fail,
         {name, Level()});
}

// "Level" holds "On" or "Off" here, not a level number, so a reader of that parameter must expect
// text. It is also the one shape sent as Undefined.
void AmplitudeCatalogue::ShapeK(const std::string& name, bool on) {
    const char* state = on ? "On" : "Off";
    Send(name, {{"Level", state}, {"Days since install", Days()}}, GAProgressionStatus::Undefined,
         {name, state});
}

// Here the day count is itself a progression part, for example "D0" on the first day.
void AmplitudeCatalogue::ShapeL(const std::string& name) {
    Send(name, {{"Days since install", Days()}}, GAProgressionStatus::Start, {name, Days()});
}

// ---------------------------------------------------------------- the catalogue

void AmplitudeCatalogue::Lobby_Loaded() {
    ShapeA("Lobby Loaded");
}
void AmplitudeCatalogue::OnLevelStartedPlayButton() {
    ShapeA("Button Play");
}
void AmplitudeCatalogue::OnLevelStarted() {
    ShapeA("Level Started");
}
void AmplitudeCatalogue::OnLevelFinished() {
    ShapeA("Level Finished");
}
void AmplitudeCatalogue::Inter_Completed() {
    ShapeA("Inter Completed");
}
void AmplitudeCatalogue::OnLevelComplete() {
    ShapeA("Debrief opened");
}
// problemName is sent as the "reason" parameter and does not change the event name.
void AmplitudeCatalogue::OnLevelFailed(const std::string& problemName) {
    ShapeB("Level Failed", problemName);
}
void AmplitudeCatalogue::OnLevelClaimXButton() {
    ShapeA("Button ClaimX");
}
void AmplitudeCatalogue::RV_Completed_ClaimX() {
    ShapeA("RV Completed ClaimX");
}
void AmplitudeCatalogue::OnLevelNextButton() {
    ShapeA("Button Next");
}
void AmplitudeCatalogue::OnLevelGUIRestart() {
    ShapeA("Button GUIRestart");
}
void AmplitudeCatalogue::OnLevelRestarted() {
    ShapeA("Button Restart Fail");
}
void AmplitudeCatalogue::OnLevelFailExitLobby() {
    ShapeA("Button Lobby Exit");
}
void AmplitudeCatalogue::OnLevelFailRevive() {
    ShapeA("Button Revive");
}
void AmplitudeCatalogue::RV_Completed_Revive() {
    ShapeA("RV Completed Revive");
}
// Leaving through this path is recorded as Fail, while OnLevelFailExitLobby uses ShapeA and is
// recorded as Start.
void AmplitudeCatalogue::OnLevelGUIExitLobby() {
    ShapeJ("GUIExitLobby");
}
void AmplitudeCatalogue::OnLevelSoundButton(bool value) {
    ShapeK("SoundButton", value);
}
void AmplitudeCatalogue::OnLevelVibroButton(bool value) {
    ShapeK("VibroButton", value);
}
void AmplitudeCatalogue::Button_DamageUpgrade(bool isCoin) {
    ShapeC("Button DamageUpgrade", isCoin);
}
void AmplitudeCatalogue::Button_HealthUpgrade(bool isCoin) {
    ShapeC("Button HealthUpgrade", isCoin);
}
void AmplitudeCatalogue::Button_SpeedUpgrade(bool isCoin) {
    ShapeC("Button SpeedUpgrade", isCoin);
}
void AmplitudeCatalogue::RV_Completed_DamageUpgrade() {
    ShapeA("RV Completed DamageUpgrade");
}
void AmplitudeCatalogue::RV_Completed_HealthUpgrade() {
    ShapeA("RV Completed HealthUpgrade");
}
void AmplitudeCatalogue::RV_Completed_SpeedUpgrade() {
    ShapeA("RV Completed SpeedUpgrade");
}
void AmplitudeCatalogue::Button_Next_Monster() {
    ShapeA("Button Next Monster");
}
void AmplitudeCatalogue::Button_Previous_Monster() {
    ShapeA("Button Previous Monster");
}
void AmplitudeCatalogue::Button_Try_Monster() {
    ShapeA("Button Try Monster");
}
void AmplitudeCatalogue::RV_Completed_Try_Monster() {
    ShapeA("RV Completed Try Monster");
}
void AmplitudeCatalogue::Button_Unlock_Monster() {
    ShapeA("Button Unlock Monster");
}
void AmplitudeCatalogue::Button_Skin_Shop() {
    ShapeA("Button Skin Shop");
}
// Sent without the monster, unlike Button_Skin_Shop, which reports the press through ShapeA.
void AmplitudeCatalogue::Skin_Shop_Opened() {
    ShapeG("Skin Shop Opened");
}
void AmplitudeCatalogue::Button_Unlock_Random_Skin() {
    ShapeG("Button Unlock Random Skin");
}
void AmplitudeCatalogue::RV_Completed_Unlock_Random_Skin(const std::string& nameSkin) {
    ShapeH("RV Completed Unlock Random Skin", nameSkin);
}
void AmplitudeCatalogue::Button_Unlock_Exact_Skin(const std::string& nameSkin, bool isCoin) {
    ShapeD("Button Unlock Exact Skin", nameSkin, isCoin);
}
void AmplitudeCatalogue::RV_Completed_Exact_Skin(const std::string& nameSkin) {
    ShapeH("RV Completed Exact Skin", nameSkin);
}
void AmplitudeCatalogue::Skin_Unlocked(const std::string& nameSkin, bool isCoin) {
    ShapeI("Skin Unlocked", nameSkin, isCoin);
}
void AmplitudeCatalogue::Skin_Choosed(const std::string& nameSkin) {
    ShapeH("Skin Choosed", nameSkin);
}
// The ability goes into the event name and the price into the parameters: GoldBox for coins gives
// "Button Buy Ability GoldBox" with Price "coins". Each ability is thus an event of its own.
void AmplitudeCatalogue::ButtonBuyAbility(Ability::Special special, Helper::AbilityPrice abilityPrice) {
    ShapeE("Button Buy Ability " + AbilityName(special), AbilityPriceName(abilityPrice));
}
void AmplitudeCatalogue::RVCompletedAbility(Ability::Special special) {
    ShapeA("RV Completed Ability " + AbilityName(special));
}
void AmplitudeCatalogue::ButtonContinueAbility() {
    ShapeA("Button Continue Ability");
}
void AmplitudeCatalogue::ButtonCoinOfferAbility() {
    ShapeA("Button Coin Offer Ability");
}
void AmplitudeCatalogue::RVCompletedCoinOfferAbility() {
    ShapeA("RV Completed Coin Offer Ability");
}
// Here the event name stays fixed and the ability is a parameter, so uses of different abilities
// are counted under one event.
void AmplitudeCatalogue::ButtonAbilityUse(Ability::Special special) {
    ShapeF("Button Ability Use", AbilityName(special));
}
void AmplitudeCatalogue::CoinOfferLobbyRVRequest() {
    ShapeA("Button Coin Offer Lobby");
}
void AmplitudeCatalogue::CoinOfferLobbyRVComplete() {
    ShapeA("RV Completed Coin Offer Lobby");
}
void AmplitudeCatalogue::PvpLobbyRVRequest() {
    ShapeA("Button PVP RV Lobby");
}
void AmplitudeCatalogue::PvpLobbyRVComplete() {
    ShapeA("RV Completed PVP Lobby");
}
void AmplitudeCatalogue::PvpLobbyButtonTimer() {
    ShapeA("Button PVP Timer Lobby");
}
// The caller's text becomes the event name unchanged, so each distinct text makes a separate
// event.
void AmplitudeCatalogue::PvpSendEvent(const std::string& eventName) {
    ShapeA(eventName);
}
