// The win panel's coin figure: "+" and the amount the win pays. It writes 100 when the
// panel first shows and the multiplied sum after a claim, each a frame after it is asked,
// and leaves the text alone when the amount is already the one written.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Core.h"

class Text;

class TextWinCoins : public Component {
public:
    // What a won level pays before any claim.
    static constexpr int32_t StartValue = 100;

    // Scene data.
    Ref<Text> textCoins;
    // State.
    int32_t saveCoint = 0;
    // Kept for whoever handed it over; the figure never runs it.
    std::function<void()> toDoAction;

    void UpdateValue(int32_t value);
    void UpdateValue(int32_t value, std::function<void()> action);
    void PostText(int32_t value);

    void Start() override;

private:
    Routine Display(int32_t value);
};
