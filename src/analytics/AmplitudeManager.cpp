/*
 * Defines the one shared catalogue pointer, null until something sets it.
 */
#include "analytics/AmplitudeManager.h"

AmplitudeManager* AmplitudeManager::Instance = nullptr;
