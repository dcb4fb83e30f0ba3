/*
 * Chooses the strength: type 0 uses 30 or 7; otherwise aiLevel, doubled in forbidden mode, so type
 * 1 with aiLevel 5 gives 10.
 */
#include "features/institute/PuzzleEngines.h"

int puzzleSearchStrength(int type, int aiLevel, bool forbiddenMode)
{
    if (forbiddenMode) return type != 0 ? 2 * aiLevel : 30;
    return type != 0 ? aiLevel : 7;
}
