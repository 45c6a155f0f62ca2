// The analytics services' own scene objects, as their packages ship them: a scene that
// carries one holds the service's set-up there. Several in one scene (a prefab dropped in
// twice, one per scene) are tidied up by AppsFlyerCleanup and GameAnalyticsCleanup.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

// The AppsFlyer client's object, with the app's key and id and its two switches.
class AppsFlyerObjectScript : public Component {
public:
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;
};

// The GameAnalytics client's object.
class GameAnalyticsObject : public Component {};
