// The store-review prompt: asks the app store's in-app review service for its dialog, and
// writes every step to the game controller's on-screen console (the results to the log
// too). The store decides whether the dialog shows; the game is never told, and the
// caller's action is kept but never called: the room controller moves on by its own timer.
//
// Every instance takes GameReviewManager::ins as it is created (the newest wins).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "contracts/GameReviewManager.h"
#include "platform/sdk/InAppReview.h"

class StoreReviewManager : public GameReviewManager {
public:
    // The newest request's client; each routine keeps its own alive.
    std::shared_ptr<IReviewManager> _reviewManager;
    std::optional<PlayReviewInfo> _playReviewInfo;
    std::function<void()> doAction;

    void Awake() override;
    void OnDestroy() override;

    void ShowReviewPopup(std::function<void()> _action) override;
    // Where the routine ends; nothing is done there.
    void ReviewPopupClosed() {}

private:
    Routine RequestReviewRoutine();
};
