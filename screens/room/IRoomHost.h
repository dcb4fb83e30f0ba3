#pragma once
// What the room needs of the main scene: the plaza's map hidden while the
// room shows and its room menu driven; once the player has left, the plaza
// back on its map, then whatever the player chose before leaving (quit, back
// to login). Popups go into the main scene's queue; the plaza's award popup,
// present badge and present panel, the login service's maintenance check,
// the game-server list's online counts, the chooser's counts, the profile
// panel and the end of the program are reached through it as well. The
// main scene hands itself in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ITableWindow;
class PopupLayer;
struct tagUserData;

class IRoomHost {
public:
    // (item id, count) pairs of an award popup.
    using AwardItems = std::vector<std::pair<uint32_t, int32_t>>;

    virtual ~IRoomHost() = default;
    virtual void showPlazaMap() = 0;
    virtual void runPendingAction() = 0;
    virtual void setPlazaShown(bool shown) = 0;
    virtual void setPlazaUiShown(bool shown) = 0;

    // Queues the popup (GameLayer::addPopup).
    virtual void addPopup(PopupLayer* popup) = 0;
    // Downloads the server configuration again and announces a stop for
    // maintenance (LoginManager::checkServerMaintenance).
    virtual void checkServerMaintenance() = 0;
    // The plaza's award popup: showAward(type, 0), one item per entry, shown.
    virtual void showAward(uint32_t type, const AwardItems& items) = 0;
    // The plaza's online-present badge is cleared; its present panel hidden.
    virtual void clearOnlinePresentBadge() = 0;
    virtual void hidePresentPanel() = 0;
    // The online count of that server in the game-server list; false when
    // the list does not hold it.
    virtual bool findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount) = 0;
    // Ends the program (GameGlobal::exitGame).
    virtual void exitGame() = 0;
    // A new table window, autoreleased (the main scene makes the table
    // screen's); the room adds it to its screen. Null: no window.
    virtual ITableWindow* createTableWindow() { return nullptr; }

    // ---- the room's users ----
    // The chooser's count of users on that server (RoomListPanel::updateOnlineCount).
    virtual void updateOnlineCount(uint16_t serverId, uint32_t onlineCount) {}
    // The plaza switches to the profile panel showing the player (own) or a
    // copy of the record.
    virtual void showUserProfile(bool own, const tagUserData* record) {}
    // The profile shows the player's own data again when it shows him.
    virtual void refreshOwnProfile() {}

    // A notice for the plaza's banner (PlazaLayer::pushScrollNotice): type
    // 0..6 picks its icon, count its passes.
    virtual void pushScrollNotice(int type, const std::u16string& text, int count) {}

    // ---- online presents ----
    // The plaza's present panel: the default schedule; the server's 36-byte
    // schedule, with the panel shown; one second of countdown (the badge
    // follows); the present a claim names; a claimed present.
    virtual void resetOnlinePresents() {}
    virtual void applyOnlinePresentState(const uint8_t* record) {}
    virtual void tickOnlinePresent(bool roomShown) {}
    virtual uint32_t currentOnlinePresent() { return kNoPresent; }
    virtual void markOnlinePresentClaimed(uint8_t index) {}
    // A won card goes into the collection panel.
    virtual void addCollectionCard(uint32_t cardId) {}
    // Table buttons: the society chat shares the game of that table of the
    // server (0xFFFF: no table named).
    virtual void shareCurrentGame(const struct tagGameServer& server, uint16_t tableIdOrNone) {}
    // A table's guide button: the plaza's guide panel.
    virtual void showGuidePanel() {}
    // The award popup whose items carry reward flags (a double-reward mark when flags & 3).
    struct FlaggedAwardItem {
        uint32_t itemId;
        int32_t count;
        uint32_t flags;
    };
    virtual void showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items) {}
    static constexpr uint32_t kNoPresent = 4;

    // ---- chat ----
    // The bag loses count items of that kind (StorePanel::consumeItem).
    virtual void consumeItem(uint16_t kind, int count) {}
    // The item-use panel for the two loudspeakers (items 21 and 22) with
    // their owned counts.
    virtual void openLoudspeakerPanel() {}
    // ---- the user menus ----
    // A request on the plaza's connection (friend request 17/102, blacklist 17/107).
    virtual void sendPlazaRequest(uint16_t main, uint16_t sub, const void* body, size_t size) {}
    // The society panel on page 2, asking for that society when not 0;
    // reset first when the room asks.
    virtual void showSociety(uint32_t societyId, bool resetFirst) {}
    // The records panel asking for that user's games.
    virtual void queryUserManuals(uint32_t userId) {}
    // The item-use panel giving the five gifts (61 .. 65, with their owned
    // counts) to that user.
    virtual void openGiftPanel(uint32_t userId) {}

    // ---- board settings ----
    // The plaza's other boards take "HideStoneIndex" and "DirectClickStone":
    // the record panel's board (move numbers only) when it is built, the
    // offline game screen when the chooser has built it.
    virtual void applyPlazaBoardSettings() {}
    // ---- end of board settings ----
};
