#pragma once
// A plaza that takes every request and does nothing with it, for fuzz targets
// and tests that only need one to be there.

#include "common/IPlazaRequester.h"

namespace qptest {

struct QuietPlaza : IPlazaRequester {
    void switchPlazaPanel(PlazaPanelId) override {}
};

} // namespace qptest
