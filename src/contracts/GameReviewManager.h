// The store-review prompt as the game calls it. The component that talks to the app
// store's review service derives from this; the newest instance takes `ins`. Until one
// exists, a quiet stand-in shows nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Core.h"

class GameReviewManager : public Component {
public:
    static inline ServiceRef<GameReviewManager> ins;

    // Asks the store for its review dialog. The store never says whether it showed it,
    // so `_action` may never be called; callers continue on a timer of their own.
    virtual void ShowReviewPopup(std::function<void()> _action) = 0;
};

template <>
struct NullService<GameReviewManager> {
    static std::unique_ptr<GameReviewManager> Make();
};
