// The level screen's counters: opponents killed (out of all, or the claim multiplier of a
// boss level) and coin boxes broken.
#pragma once

#include <string>

#include "platform/core/Core.h"

class Text;

class CounterGhost : public Component {
public:
    Ref<Text> textCount;
    bool isMaxGhost = false;  // show "killed/all"
    bool isClaim = false;     // a boss level shows its claim multiplier instead
    std::string prefix;
    bool local = false;  // the label's own text, as the scene left it, becomes the prefix

    void Start() override;
    void Update() override;
    // What the label shows now.
    std::string Caption() const;
};

class TextDestroyBox : public Component {
public:
    Ref<Text> textCount;
    std::string prefix;

    void Update() override;
};
