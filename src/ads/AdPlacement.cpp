#include "ads/AdPlacement.h"

#include "ads/AdsManager.h"

void AdPlacement::OnEnable() {
    if (checkOnEnable) Check();
}

void AdPlacement::Check() {
    if (!AdsManager::Instance) {
        Debug::LogWarning("AdPlacement on " + gameObject().name + ": no AdsManager to apply placement " +
                          placement);
        return;
    }
    AdsManager::Instance->CheckPlacement(placement);
}
