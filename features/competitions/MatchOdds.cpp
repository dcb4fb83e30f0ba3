// The odds on their own, built without floating-point contraction (see
// CMakeLists.txt): the shown figures depend on every single-precision step
// being rounded, 300 against 100 reads 3.85 only that way.

#include "features/competitions/MatchRules.h"

#include <cmath>

namespace MatchRules {

float guessOdds(int64_t sideTotal, int64_t total)
{
    if (sideTotal > 0) {
        float odds = float(total) / float(sideTotal);
        odds = odds - 1.0f;
        odds = odds * 0.95f;
        odds = odds + 1.0f;
        odds = odds * 100.0f;
        odds = std::floor(odds);
        return odds / 100.0f;
    }
    // An empty side is counted against the total plus 100.
    float odds = float(total + 100) / 100.0f;
    odds = odds - 1.0f;
    odds = odds * 0.95f;
    return odds + 1.0f;
}

} // namespace MatchRules
