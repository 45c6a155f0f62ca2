#include "analytics/AnalyticsCleanup.h"

namespace {

// Its whole object, unless that is the kept one's too: then only the component.
template <typename T>
void TakeOut(T* other, const T* kept) {
    if (&other->gameObject() == &kept->gameObject()) {
        other->SetEnabled(false);
        Destroy(other);
        return;
    }
    other->gameObject().SetActive(false);
    Destroy(&other->gameObject());
}

}  // namespace

void AppsFlyerCleanup::Awake() {
    if (!appsFlyerObject) appsFlyerObject = GetComponent<AppsFlyerObjectScript>();
    const std::vector<AppsFlyerObjectScript*> all = FindObjectsOfType<AppsFlyerObjectScript>();
    // With none of its own, the first one found stays: one client object remains either way.
    AppsFlyerObjectScript* kept =
        appsFlyerObject ? appsFlyerObject.get() : (all.empty() ? nullptr : all.front());
    for (AppsFlyerObjectScript* other : all) {
        if (other == kept || !other->alive()) continue;
        kept->devKey = other->devKey;
        kept->appID = other->appID;
        kept->isDebug = other->isDebug;
        kept->getConversionData = other->getConversionData;
        TakeOut(other, kept);
    }
    Destroy(this);
}

void GameAnalyticsCleanup::Awake() {
    if (!gameAnalyticsObject) gameAnalyticsObject = GetComponentInChildren<GameAnalyticsObject>(true);
    const std::vector<GameAnalyticsObject*> all = FindObjectsOfType<GameAnalyticsObject>();
    GameAnalyticsObject* kept =
        gameAnalyticsObject ? gameAnalyticsObject.get() : (all.empty() ? nullptr : all.front());
    for (GameAnalyticsObject* other : all) {
        if (other == kept || !other->alive()) continue;
        TakeOut(other, kept);
    }
    Destroy(this);
}
