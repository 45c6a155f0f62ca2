/*
 * Applies the configured placement through the ads facade, on enabling or on request.
 */
#include "ads/AdPlacement.h"

#include "ads/AdsManager.h"

void AdPlacement::OnEnable() {
    if (checkOnEnable) Check();
}

void AdPlacement::Check() {
    AdsManager::Instance->CheckPlacement(placement);
}
