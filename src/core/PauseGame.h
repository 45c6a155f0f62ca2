// The pause controller: freezes and silences the game while a full-screen ad is up,
// and mutes the monsters' voices behind full-screen panels.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Core.h"

class AudioMixer;

class PauseGame : public Component {
public:
    // The first pause controller keeps the run; with none, a stand-in pauses and mutes nothing.
    static inline ServiceRef<PauseGame> ins;
    AudioMixer* audioMixer = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A pure function of the last call: one Pause(false) resumes however many Pause(true) came before.
    void Pause(bool isPause);
    void MuteSound(bool isMute);

private:
    std::vector<Subscription> subscriptions_;
    friend struct NullService<PauseGame>;
    bool duplicate_ = false;
    bool standIn_ = false;
};

template <>
struct NullService<PauseGame> {
    static std::unique_ptr<PauseGame> Make() {
        auto standIn = std::make_unique<PauseGame>();
        standIn->standIn_ = true;
        return standIn;
    }
};
