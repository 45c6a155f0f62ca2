/*
 * Holds the shared review manager pointer, null until one is created.
 */
#include "services/GameReviewManager.h"

GameReviewManager* GameReviewManager::ins = nullptr;
