// Two opponents flying into each other both hear the contact in the same physics step;
// the first to hear it settles the pair (each loses its hit point), the second finds it
// settled. Kept across kinds, so a common enemy and a defender settle once too.
#pragma once

class IEnemy;

namespace BumpLedger {
// True the first time the pair (in either order) is reported in the current physics step.
bool FirstReport(const IEnemy& a, const IEnemy& b);
}  // namespace BumpLedger
