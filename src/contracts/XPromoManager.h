// The cross-promotion client as the scene helpers call it: the restart helper
// refreshes it by switching its objects off and on again.
#pragma once

#include "platform/core/Core.h"

class XPromoManager : public Component {
public:
    virtual void DisableXpromoObjects() = 0;
    virtual void EnableXpromoObjects() = 0;
};
