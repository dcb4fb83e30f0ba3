/*
 * Pushes the stored settings switches to where they act. syncRefuseFlags acts only once the own
 * user exists and the room is at its in-room stage. For each switch it compares the stored bool
 * with its bit in the own user's value word, updates the word locally and sends it.
 * applyBoardSettings reads the two board switches once, then sets them on each table window's
 * board and has the plaza apply its own.
 */
#include "screens/room/RoomSettingsPush.h"

#include "common/CClientUserItem.h"
#include "common/ITableWindow.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"

#include <utility>

using cocos2d::UserDefault;

namespace {

// The bits each refuse switch owns in the own user's value word.
constexpr uint32_t kRefuseInvitationBit = 1, kRefuseChatBit = 2;

} // namespace

void RoomSettingsPush::syncRefuseFlags()
{
    RoomSession& session = _room.session();
    if (!session.ownUserItem() || session.stage() != RoomLayer::kStageInRoom) return;
    UserDefault* store = UserDefault::getInstance();
    // One message per changed switch, each with the whole word as it is then.
    const std::pair<const char*, uint32_t> switches[] = {{"RefuseInvitation", kRefuseInvitationBit},
                                                         {"RefuseChat", kRefuseChatBit}};
    for (const auto& [key, bit] : switches) {
        // The word is re-read on every pass, so the second message also carries the first change.
        // With the word at 0 and both switches on, the messages carry 1, then 3.
        uint32_t flags = session.ownUserItem()->UserValue();
        const bool wanted = store->getBoolForKey(key, false);
        if (((flags & bit) != 0) == wanted) continue;
        flags = wanted ? flags | bit : flags & ~bit;
        session.ownUserItem()->SetUserValue(flags);
        _room.sendRequest(room::kMainUser, room::kSubRefuseFlags, &flags, sizeof flags);
    }
}

void RoomSettingsPush::applyBoardSettings()
{
    UserDefault* store = UserDefault::getInstance();
    // The stored switch hides numbers, so its default of false shows them.
    const bool showNumbers = !store->getBoolForKey("HideStoneIndex", false);
    const bool directClick = store->getBoolForKey("DirectClickStone", false);
    for (ITableWindow* window : _room.tableWindows().getTableWindows()) {
        ChessBoard* board = window->boardView();
        // A table window without a board is skipped.
        if (!board) continue;
        board->setShowNumbers(showNumbers); // redraws only on a change
        board->directClick = directClick;
    }
    if (IPlazaScreen* plaza = plazaScreen(_room._host)) plaza->applyPlazaBoardSettings();
}
