#include "features/competitions/MatchPanel.h"

#include "widgets/PanelFrame.h"

#include <cstddef>

namespace {

#pragma pack(push, 1)
struct MatchListRequest {
    uint32_t userId;
    uint16_t count; // tournaments per list
};
#pragma pack(pop)
static_assert(sizeof(MatchListRequest) == 6, "MatchListRequest is 6 bytes on the wire");
static_assert(offsetof(MatchListRequest, count) == 4, "count at 4");

constexpr uint16_t kMatchesPerList = 10;

} // namespace

void MatchPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "比赛");
}

// The tournament and guessing messages are read with the tournament pages;
// until then they are refused.
bool MatchPanel::onMatchMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

bool MatchPanel::onMatchGuessMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

void MatchPanel::resetMatchData()
{
    // No tournament state is kept before its messages are read.
}

void MatchPanel::showAndQueryMatches()
{
    show(true);
    MatchListRequest request{};
    if (!ownUserId(request.userId)) return;
    request.count = kMatchesPerList;
    sendRequest(9, 311, &request, sizeof request);
}
