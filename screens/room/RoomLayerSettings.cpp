// The settings panel's switches that concern the room: the refuse flags the
// server keeps for the player, and the board options of every board shown.

#include "common/CClientUserItem.h"
#include "common/ITableWindow.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"

using cocos2d::UserDefault;

namespace {

constexpr uint32_t kRefuseInvitationBit = 1, kRefuseChatBit = 2;

} // namespace

void RoomLayer::syncRefuseFlags()
{
    if (!_session.ownUserItem() || _session.stage() != kStageInRoom) return;
    UserDefault* store = UserDefault::getInstance();
    // One message per changed switch, each with the whole word as it is then.
    const std::pair<const char*, uint32_t> switches[] = {{"RefuseInvitation", kRefuseInvitationBit},
                                                         {"RefuseChat", kRefuseChatBit}};
    for (const auto& [key, bit] : switches) {
        uint32_t flags = _session.ownUserItem()->UserValue();
        const bool wanted = store->getBoolForKey(key, false);
        if (((flags & bit) != 0) == wanted) continue;
        flags = wanted ? flags | bit : flags & ~bit;
        _session.ownUserItem()->SetUserValue(flags);
        sendRequest(room::kMainUser, room::kSubRefuseFlags, &flags, sizeof flags);
    }
}

void RoomLayer::applyBoardSettings()
{
    UserDefault* store = UserDefault::getInstance();
    const bool showNumbers = !store->getBoolForKey("HideStoneIndex", false);
    const bool directClick = store->getBoolForKey("DirectClickStone", false);
    for (ITableWindow* window : _tableWindows->getTableWindows()) {
        ChessBoard* board = window->boardView();
        if (!board) continue;
        board->setShowNumbers(showNumbers); // redraws only on a change
        board->directClick = directClick;
    }
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->applyPlazaBoardSettings();
}

void RoomLayer::onSettingsSaved()
{
    syncRefuseFlags();
    applyBoardSettings();
}
