// The boot scene's run-long analytics objects: the hub with its three sources, the event
// catalogue and the milestone listener.
#pragma once

namespace content {

// Builds them in the running scene and keeps them across scene loads. The hub's settings
// come from the app's resources; without them the hub starts with none (and says why).
void BuildAnalyticsObjects();

}  // namespace content
