// Shows a countdown of the timers handler as mm:ss and, during its last minute, gives
// the text the warning look and makes the element pulse.
#pragma once

#include <cstdint>

#include "offers/Timer.h"
#include "offers/TimerType.h"
#include "offers/TimersHandler.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// The look of a caption, as a text material sets it: face colour and outline.
struct TextLook {
    Color color = Color::White();
    Color outlineColor = Color::Black();
    float outlineWidth = 0.f;
};

class TimerView : public Component {
public:
    // Scene data.
    TimerType _timerType = TimerType::PvpArena;
    Ref<Text> _timerText;
    // The element that pulses.
    Ref<RectTransform> _timer;
    TextLook _whiteColor;
    TextLook _redColor{Color(1.f, 0.2f, 0.2f, 1.f), Color::Black(), 0.f};
    // Seconds left below which the warning look applies.
    float _nearFinishOfferTime = 60.f;

    // The timer shown, taken from the handler at creation (or once the handler exists).
    Timer* _timerInfo = nullptr;
    // 0: the normal look is applied, 1: the warning look.
    int32_t _currentTextColor = 0;
    bool _isTweening = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // False while no handler (or no timer of that kind) exists.
    bool FindTimer();
    void ApplyLook(const TextLook& look);
    void StartPulse();
    void StopPulse();

    Ref<TimersHandler> handler_;
    bool reportedMissing_ = false;
};
