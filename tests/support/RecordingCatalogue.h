// A catalogue for tests: records every report as "Name" or "Name(arg,arg)" with the game
// time it came at. Flags read 1 or 0, ability kinds and price kinds by their names.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "contracts/AmplitudeManager.h"

// Nearly every override just passes its own name and arguments to Add, which builds one text and
// stores it with the time. Tests then compare those texts, so a changed name or argument order
// here breaks their expectations.
class RecordingCatalogue : public AmplitudeManager {
public:
    // The name includes the arguments in parentheses, if the report had some. The time is game
    // time, not the clock on the wall.
    struct Entry {
        std::string name;
        double time;
    };
    std::vector<Entry> events;

    // A query and not a report: it records nothing and answers 0, the day of installation.
    int32_t DaysSinceInstall() override { return 0; }
    void Lobby_Loaded() override { Add("Lobby_Loaded"); }
    void OnLevelStartedPlayButton() override { Add("OnLevelStartedPlayButton"); }
    void OnLevelStarted() override { Add("OnLevelStarted"); }
    void OnLevelFinished() override { Add("OnLevelFinished"); }
    void Inter_Completed() override { Add("Inter_Completed"); }
    void OnLevelComplete() override { Add("OnLevelComplete"); }
    void OnLevelFailed(const std::string& problemName) override { Add("OnLevelFailed", {problemName}); }
    void OnLevelClaimXButton() override { Add("OnLevelClaimXButton"); }
    void RV_Completed_ClaimX() override { Add("RV_Completed_ClaimX"); }
    void OnLevelNextButton() override { Add("OnLevelNextButton"); }
    void OnLevelGUIRestart() override { Add("OnLevelGUIRestart"); }
    void OnLevelRestarted() override { Add("OnLevelRestarted"); }
    void OnLevelFailExitLobby() override { Add("OnLevelFailExitLobby"); }
    void OnLevelFailRevive() override { Add("OnLevelFailRevive"); }
    void RV_Completed_Revive() override { Add("RV_Completed_Revive"); }
    void OnLevelGUIExitLobby() override { Add("OnLevelGUIExitLobby"); }
    // Turning the sound on is recorded as "OnLevelSoundButton(1)", turning it off as
    // "OnLevelSoundButton(0)".
    void OnLevelSoundButton(bool value) override { Add("OnLevelSoundButton", {Flag(value)}); }
    void OnLevelVibroButton(bool value) override { Add("OnLevelVibroButton", {Flag(value)}); }
    void Button_DamageUpgrade(bool isCoin) override { Add("Button_DamageUpgrade", {Flag(isCoin)}); }
    void Button_HealthUpgrade(bool isCoin) override { Add("Button_HealthUpgrade", {Flag(isCoin)}); }
    void Button_SpeedUpgrade(bool isCoin) override { Add("Button_SpeedUpgrade", {Flag(isCoin)}); }
    void RV_Completed_DamageUpgrade() override { Add("RV_Completed_DamageUpgrade"); }
    void RV_Completed_HealthUpgrade() override { Add("RV_Completed_HealthUpgrade"); }
    void RV_Completed_SpeedUpgrade() override { Add("RV_Completed_SpeedUpgrade"); }
    void Button_Next_Monster() override { Add("Button_Next_Monster"); }
    void Button_Previous_Monster() override { Add("Button_Previous_Monster"); }
    void Button_Try_Monster() override { Add("Button_Try_Monster"); }
    void RV_Completed_Try_Monster() override { Add("RV_Completed_Try_Monster"); }
    void Button_Unlock_Monster() override { Add("Button_Unlock_Monster"); }
    void Button_Skin_Shop() override { Add("Button_Skin_Shop"); }
    void Skin_Shop_Opened() override { Add("Skin_Shop_Opened"); }
    void Button_Unlock_Random_Skin() override { Add("Button_Unlock_Random_Skin"); }
    void RV_Completed_Unlock_Random_Skin(const std::string& nameSkin) override {
        Add("RV_Completed_Unlock_Random_Skin", {nameSkin});
    }
    // The skin comes first and the flag second, so a skin called Red bought with coins reads
    // "Button_Unlock_Exact_Skin(Red,1)".
    void Button_Unlock_Exact_Skin(const std::string& nameSkin, bool isCoin) override {
        Add("Button_Unlock_Exact_Skin", {nameSkin, Flag(isCoin)});
    }
    void RV_Completed_Exact_Skin(const std::string& nameSkin) override {
        Add("RV_Completed_Exact_Skin", {nameSkin});
    }
    void Skin_Unlocked(const std::string& nameSkin, bool isCoin) override {
        Add("Skin_Unlocked", {nameSkin, Flag(isCoin)});
    }
    void Skin_Choosed(const std::string& nameSkin) override { Add("Skin_Choosed", {nameSkin}); }
    // The kind of ability and the way of paying are both written as words, for example
    // "ButtonBuyAbility(Throw,coins)" for kind 2 and price 0.
    void ButtonBuyAbility(Ability::Special special, Helper::AbilityPrice abilityPrice) override {
        Add("ButtonBuyAbility", {Kind(special), Paid(abilityPrice)});
    }
    void RVCompletedAbility(Ability::Special special) override { Add("RVCompletedAbility", {Kind(special)}); }
    void ButtonContinueAbility() override { Add("ButtonContinueAbility"); }
    void ButtonCoinOfferAbility() override { Add("ButtonCoinOfferAbility"); }
    void RVCompletedCoinOfferAbility() override { Add("RVCompletedCoinOfferAbility"); }
    void ButtonAbilityUse(Ability::Special special) override { Add("ButtonAbilityUse", {Kind(special)}); }
    void CoinOfferLobbyRVRequest() override { Add("CoinOfferLobbyRVRequest"); }
    void CoinOfferLobbyRVComplete() override { Add("CoinOfferLobbyRVComplete"); }
    void PvpLobbyRVRequest() override { Add("PvpLobbyRVRequest"); }
    void PvpLobbyRVComplete() override { Add("PvpLobbyRVComplete"); }
    void PvpLobbyButtonTimer() override { Add("PvpLobbyButtonTimer"); }
    void PvpSendEvent(const std::string& eventName) override { Add("PvpSendEvent", {eventName}); }

    // The whole text has to match, arguments included: asking for "OnLevelSoundButton" does not
    // count "OnLevelSoundButton(1)". A name that never came gives 0.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // Every report in order, names only.
    std::vector<std::string> Names() const {
        // The texts keep their arguments; only the times are left out, so two runs can be compared
        // by order alone.
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    // The newest catalogue takes over as the current one, whatever was there before, so reports
    // reach this one from then on.
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        // The entry is cleared only if it is still this object. Destroying an older catalogue must
        // not unhook a newer one that has taken its place.
        if (Instance == this) Instance = nullptr;
    }

private:
    static std::string Flag(bool v) { return v ? "1" : "0"; }
    static std::string Kind(Ability::Special s) {
        // The order must match the values of Ability::Special, because the value is the index. A
        // new kind needs its name here and a higher limit below.
        static const char* names[] = {"None", "GoldBox", "Throw", "Shoot", "Damage", "Health", "Speed"};
        int i = static_cast<int>(s);
        // The range is checked on the signed number, so a negative value also gives "NoN" and
        // never reads outside the table.
        return i >= 0 && i < 7 ? names[i] : "NoN";
    }
    static std::string Paid(Helper::AbilityPrice p) {
        // Indexed by the value of Helper::AbilityPrice in the same way, with four names: 0 reads
        // "coins" and 3 reads "RV", while values outside the table read "NoN".
        static const char* names[] = {"coins", "no_coins", "free", "RV"};
        int i = static_cast<int>(p);
        return i >= 0 && i < 4 ? names[i] : "NoN";
    }
    void Add(const std::string& name, std::initializer_list<std::string> args = {}) {
        std::string entry = name;
        // A report without arguments stays a bare name with no parentheses. One empty argument
        // still counts as an argument, so a level failed with an empty problem name reads
        // "OnLevelFailed()".
        if (args.size()) {
            entry += "(";
            bool first = true;
            for (const std::string& a : args) {
                // The comma goes before every argument but the first, so {"Red", "1"} becomes
                // "(Red,1)" with no comma left over at the end.
                if (!first) entry += ",";
                entry += a;
                first = false;
            }
            entry += ")";
        }
        // The time is taken at the moment of the call, so entries stand in the order of the
        // reports, and several from one frame can carry the same time.
        events.push_back({entry, Time::time()});
    }
};
