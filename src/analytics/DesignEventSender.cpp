/*
 * Turns the scene's float into locale-independent text and hands it to the hub under the scene's
 * event id.
 */
#include "analytics/DesignEventSender.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/InvariantNumber.h"

void DesignEventSender::Send() {
    AnalyticsManager::Instance->RecordDesignEvent(eventId,
                                                  EventParams{{"eventValue", InvariantText(eventValue)}});
}
