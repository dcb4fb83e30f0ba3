#pragma once
// A plaza that takes every request and keeps nothing of it, for fuzz targets
// and tests that only need one to be there.

#include "tests/support/RecordingPlaza.h"

namespace qptest {

struct QuietPlaza : RecordingPlaza {
    QuietPlaza() { quiet = true; }
};

} // namespace qptest
