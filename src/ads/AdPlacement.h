// Applies a placement through the facade when its screen is enabled (or from a button),
// so screens can show or hide the banner and play interstitials without code.
#pragma once

#include <string>

#include "platform/core/Core.h"

class AdPlacement : public Component {
public:
    std::string placement;
    // Whether enabling the component applies the placement.
    bool checkOnEnable = true;

    // AdsManager::Instance->CheckPlacement(placement).
    void Check();

    void OnEnable() override;
};
