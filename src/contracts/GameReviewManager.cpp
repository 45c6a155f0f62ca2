#include "contracts/GameReviewManager.h"

namespace {
// A store that never shows its dialog: the action is never called, as the real one may not.
class NoReviewPrompt final : public GameReviewManager {
public:
    void ShowReviewPopup(std::function<void()>) override {}
};
}  // namespace

std::unique_ptr<GameReviewManager> NullService<GameReviewManager>::Make() {
    return std::make_unique<NoReviewPrompt>();
}
