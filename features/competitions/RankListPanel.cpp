#include "features/competitions/RankListPanel.h"

#include "widgets/PanelFrame.h"

#include <cstddef>

namespace {

#pragma pack(push, 1)
struct RankListRequest {
    uint8_t type;
    uint32_t firstRank;
    uint32_t lastRank;
};
#pragma pack(pop)
static_assert(sizeof(RankListRequest) == 9, "RankListRequest is 9 bytes on the wire");
static_assert(offsetof(RankListRequest, firstRank) == 1, "first rank at 1");
static_assert(offsetof(RankListRequest, lastRank) == 5, "last rank at 5");

} // namespace

void RankListPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "排行榜");
}

bool RankListPanel::onRankMessage(uint16_t, const uint8_t*, uint16_t)
{
    // The rank lists are read with the ranking pages; until then refused.
    return false;
}

void RankListPanel::queryMyRank()
{
    sendOwnIdRequest(5, 201);
}

void RankListPanel::queryRankList(uint8_t type)
{
    if (type > kLastRankType) return;
    const RankListRequest request{type, 1, 50};
    sendRequest(5, 200, &request, sizeof request);
}
