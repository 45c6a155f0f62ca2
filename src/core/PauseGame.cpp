/*
 * Resumes time and sound when an ad event reports that an interstitial or rewarded video has ended
 * or failed. Awake must run before OnEnable, because it decides whether this instance is a
 * duplicate and so must not subscribe. The subscriptions last only while the component is enabled.
 */
#include "core/PauseGame.h"

#include "platform/audio/AudioMixer.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/storage/Settings.h"

void PauseGame::Awake() {
    duplicate_ = !ClaimFirstInstance(ins, this);
}

void PauseGame::OnDestroy() {
    ins.Release(this);
}

void PauseGame::OnEnable() {
    if (duplicate_) return;
    AdMediationEvents& ads = AdMediationEvents::Current();
    subscriptions_.clear();
    subscriptions_.push_back(ads.OnInterstitialHiddenEvent.Subscribe([this](auto&, auto&) { Pause(false); }));
    subscriptions_.push_back(
        ads.OnInterstitialLoadFailedEvent.Subscribe([this](auto&, auto&) { Pause(false); }));
    subscriptions_.push_back(
        ads.OnInterstitialAdFailedToDisplayEvent.Subscribe([this](auto&, auto&, auto&) { Pause(false); }));
    subscriptions_.push_back(ads.OnRewardedAdHiddenEvent.Subscribe([this](auto&, auto&) { Pause(false); }));
    subscriptions_.push_back(
        ads.OnRewardedAdReceivedRewardEvent.Subscribe([this](auto&, auto&, auto&) { Pause(false); }));
}

void PauseGame::OnDisable() {
    subscriptions_.clear();
}

void PauseGame::Pause(bool isPause) {
    if (standIn_) return;
    Time::SetTimeScale(isPause ? 0.f : 1.f);
    // Resuming restores the volume only if the stored "Audio" setting is 1, also its default, so a
    // player's own mute survives an ad.
    const float volume = isPause || PlayerPrefs::GetInt("Audio", 1) != 1 ? -80.f : 0.f;
    if (audioMixer) audioMixer->SetFloat("Volume", volume);
}

void PauseGame::MuteSound(bool isMute) {
    // A separate mixer parameter from Pause's "Volume", so resuming after an ad does not undo a
    // voice mute.
    if (audioMixer) audioMixer->SetFloat("Scream", isMute ? -80.f : 0.f);
}
