// Its own process: the renju search tables (192 MiB) must not exist before
// the first renju game, and they are faulted in when one opens.
#include <gtest/gtest.h>

#include "game/renju/RenjuEngine.h"
#include "screens/offline/OfflineGameController.h"
#include "tests/game-offline/OfflineFakes.h"

namespace {

TEST(OfflineRenjuTables, AppearWithTheFirstRenjuGameOnly)
{
    offlinetest::RecordingView view;
    OfflineGameController controller(view);
    EXPECT_FALSE(renju::RenjuEngine::isBuilt()) << "the screen alone needs no tables";
    controller.chooseRule(kRuleFreeStyle);
    controller.start();
    EXPECT_FALSE(renju::RenjuEngine::isBuilt()) << "a free-style game needs none either";
    controller.chooseRule(kRuleRenju);
    controller.start();
    renju::RenjuEngine::waitForPreparation();
    EXPECT_TRUE(renju::RenjuEngine::isBuilt());
}

} // namespace
