#include "core/PauseGame.h"

#include "platform/audio/AudioMixer.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/storage/Settings.h"

PauseGame* PauseGame::ins = nullptr;

void PauseGame::Awake() {
    duplicate_ = !ClaimFirstInstance(ins, this);
}

void PauseGame::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void PauseGame::OnEnable() {
    if (duplicate_) return;
    using E = AdMediationEvents;
    auto a = E::OnInterstitialHiddenEvent.Subscribe([this](auto&, auto&) { Pause(false); });
    auto b = E::OnInterstitialLoadFailedEvent.Subscribe([this](auto&, auto&) { Pause(false); });
    auto c = E::OnInterstitialAdFailedToDisplayEvent.Subscribe([this](auto&, auto&, auto&) { Pause(false); });
    auto d = E::OnRewardedAdHiddenEvent.Subscribe([this](auto&, auto&) { Pause(false); });
    auto e = E::OnRewardedAdReceivedRewardEvent.Subscribe([this](auto&, auto&) { Pause(false); });
    unsubscribe_ = {
        [a] { E::OnInterstitialHiddenEvent.Unsubscribe(a); },
        [b] { E::OnInterstitialLoadFailedEvent.Unsubscribe(b); },
        [c] { E::OnInterstitialAdFailedToDisplayEvent.Unsubscribe(c); },
        [d] { E::OnRewardedAdHiddenEvent.Unsubscribe(d); },
        [e] { E::OnRewardedAdReceivedRewardEvent.Unsubscribe(e); },
    };
}

void PauseGame::OnDisable() {
    for (auto& u : unsubscribe_) u();
    unsubscribe_.clear();
}

void PauseGame::Pause(bool isPause) {
    Time::timeScale = isPause ? 0.f : 1.f;
    const float volume = isPause || PlayerPrefs::GetInt("Audio", 1) != 1 ? -80.f : 0.f;
    if (audioMixer) audioMixer->SetFloat("Volume", volume);
}

void PauseGame::MuteSound(bool isMute) {
    if (audioMixer) audioMixer->SetFloat("Scream", isMute ? -80.f : 0.f);
}
