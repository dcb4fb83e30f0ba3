/*
 * Pure decisions for the table's own buttons: every fact arrives as an argument, so they hold no
 * state and touch no widget.
 */
#include "screens/table/TableButtons.h"

#include "screens/table/TableCatalogue.h"
#include "screens/table/TableModel.h"

namespace tablebuttons {

bool leaveAsksFirst(int roomStage, bool ownUserKnown, uint8_t ownStatus, bool ownUserAtThisTable)
{
    return roomStage != kRoomClosedStage && ownUserKnown && ownStatus == kPlayingStatus && ownUserAtThisTable;
}

VoiceJoin decideVoiceJoin(bool inThisTablesRoom, bool joinedElsewhere, bool joining, bool seatedHere, uint8_t mode)
{
    // Order matters: being in this table's voice room wins over everything, then a join elsewhere,
    // then a join still in progress.
    if (inThisTablesRoom) return VoiceJoin::Quit;
    if (joinedElsewhere) return VoiceJoin::JoinedElsewhere;
    if (joining) return VoiceJoin::Busy;
    if (seatedHere) return mode == kLectureMode ? VoiceJoin::AnchorNational : VoiceJoin::AnchorTeam;
    return mode == kLectureMode ? VoiceJoin::ListenerNational : VoiceJoin::OnlookerRefused;
}

uint8_t nextChatChannel(bool seatedHere, uint16_t roomKind, uint8_t current)
{
    constexpr uint8_t kPublic = 1, kComment = 3;
    if (seatedHere) return kPublic;
    if (roomKind == 1 || roomKind == 2) return kComment;
    // Other onlookers swap channels: from 3 they go to 1, and from anything else to 3.
    return current == kComment ? kPublic : kComment;
}

uint8_t placementNextColour(uint8_t mode, int stonesOnBoard)
{
    switch (mode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 65;
    // Alternate mode counts the stones: 4 on the board gives black (1), and 5 gives white (2).
    default: return stonesOnBoard % 2 == 0 ? 1 : 2;
    }
}

} // namespace tablebuttons
