// Leave exactly one client object of a service in the scene, whichever scenes and prefabs
// brought more: at creation each keeps its own (or the one set) and takes the others out,
// then removes itself. A duplicate is switched off at once and destroyed at the end of the
// frame, so it never starts a second client.
#pragma once

#include "platform/core/Core.h"
#include "platform/sdk/AnalyticsSdkObjects.h"

class AppsFlyerCleanup : public Component {
public:
    // Scene data: the client object to keep; the one on this object when unset, the first one
    // found when this object has none. The others' key, app id and switches are copied into
    // it (the last one visited wins).
    Ref<AppsFlyerObjectScript> appsFlyerObject;

    void Awake() override;
};

class GameAnalyticsCleanup : public Component {
public:
    // Scene data: the client object to keep; the one among this object's children when unset.
    Ref<GameAnalyticsObject> gameAnalyticsObject;

    void Awake() override;
};
