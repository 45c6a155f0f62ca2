/*
 * Polls the handler's countdown each frame, prints the remainder and switches between a normal and
 * a warning state. Awake, OnEnable and Update all go through FindTimer, so the view may wake
 * before the handler exists and picks the timer up later. Look and pulse are tracked by separate
 * flags, which keeps either from being applied again on each frame.
 */
#include "offers/TimerView.h"

#include "platform/anim/Tween.h"

void TimerView::Awake() {
    FindTimer();
}

bool TimerView::FindTimer() {
    // The timer lives in the handler; once that is gone the pointer is not used again.
    if (handler_ && _timerInfo) return true;
    _timerInfo = nullptr;
    handler_ = TimersHandler::Instance;
    if (handler_) _timerInfo = handler_->GetTimer(_timerType);
    if (!_timerInfo && !reportedMissing_) {
        Debug::LogWarning("TimerView on " + gameObject().name + ": no timers handler with this timer yet");
        reportedMissing_ = true;
    }
    return _timerInfo != nullptr;
}

void TimerView::OnEnable() {
    if (!FindTimer()) return;
    if (_timerInfo->TimeRemainingSeconds < _nearFinishOfferTime && _currentTextColor == 0) {
        ApplyLook(_redColor);
        _currentTextColor = 1;
        if (!_isTweening) StartPulse();
    }
}

void TimerView::Update() {
    if (!FindTimer()) return;
    if (_timerText) _timerText->text = handler_->RemainingTime(_timerType);
    const float remaining = _timerInfo->TimeRemainingSeconds;
    // Exactly at the limit neither branch runs, so the look in place stays.
    if (remaining < _nearFinishOfferTime) {
        if (_currentTextColor != 1) {
            ApplyLook(_redColor);
            _currentTextColor = 1;
        }
        if (!_isTweening) StartPulse();
    } else if (remaining > _nearFinishOfferTime) {
        if (_currentTextColor == 1) {
            ApplyLook(_whiteColor);
            _currentTextColor = 0;
        }
        if (_isTweening) StopPulse();
    }
}

// The warning look stays on; with the flag cleared, Update starts the pulse again after
// re-enabling if time is still short.
void TimerView::OnDisable() {
    if (_isTweening) StopPulse();
}

void TimerView::ApplyLook(const TextLook& look) {
    if (!_timerText) return;
    _timerText->color = look.color;
    _timerText->outlineColor = look.outlineColor;
    _timerText->outlineWidth = look.outlineWidth;
}

void TimerView::StartPulse() {
    // Set even without an element, so Update does not try again each frame.
    _isTweening = true;
    if (!_timer) return;
    Tween::Scale(_timer->transform(), 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
}

void TimerView::StopPulse() {
    _isTweening = false;
    if (!_timer) return;
    // The endless tween has to go first, or it would overwrite the restored scale.
    Tween::Kill(&_timer->transform());
    _timer->transform().SetLocalScale(Vector3(1.f));
}
