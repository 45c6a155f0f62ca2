/*
 * Remembers the pairs reported in the current physics step and answers true only for the first
 * report of each, whichever way round it comes.
 */
#include "enemies/BumpLedger.h"

#include <utility>
#include <vector>

#include "contracts/IEnemy.h"

namespace BumpLedger {

bool FirstReport(const IEnemy& a, const IEnemy& b) {
    struct Step {
        const Engine* engine = nullptr;
        long step = -1;
        std::vector<std::pair<const IEnemy*, const IEnemy*>> pairs;
    };
    static Step current;
    Engine* engine = Engine::Current();
    const long step = engine ? engine->routines().fixedStepCount() : 0;
    // A new step or another engine empties the list, so the same two can settle again later.
    if (current.engine != engine || current.step != step) {
        current.engine = engine;
        current.step = step;
        current.pairs.clear();
    }
    for (const auto& [x, y] : current.pairs)
        if ((x == &a && y == &b) || (x == &b && y == &a)) return false;
    current.pairs.emplace_back(&a, &b);
    return true;
}

}  // namespace BumpLedger
