// The pause controller: freezes and silences the game while a full-screen ad is up,
// and mutes the monsters' voices behind full-screen panels.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class AudioMixer;

class PauseGame : public Component {
public:
    static PauseGame* ins;
    AudioMixer* audioMixer = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A pure function of the last call: one Pause(false) resumes however many Pause(true) came before.
    void Pause(bool isPause);
    void MuteSound(bool isMute);

private:
    std::vector<std::function<void()>> unsubscribe_;
    bool duplicate_ = false;
};
