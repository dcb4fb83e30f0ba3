/*
 * Each Recording struct implements one plaza role and inherits PlazaLog virtually, so a class that
 * combines several roles has a single log and a single quiet flag. Most calls go through note(),
 * and a few build their own line; answers come from public fields that the test sets beforehand
 * (item counts, strip and room answers, the server list, the room record). RecordingRoomPlaza
 * hands out five roles through roles(), and the global RecordingPlaza adds IPlazaRequester and
 * room access. With quiet set, every log and list write is skipped, though answers still come from
 * the fields and addToPlazaLayer still attaches its node.
 */
#pragma once
// Stand-ins for the plaza, one per role, each writing a line per call into
// the one log they share ("name arg arg", in call order) and keeping what
// the tests read back (requests sent, queued queries, the room's own record,
// store counts). RecordingPlaza puts them together as the plaza a lobby
// panel sees; a test overrides only what it watches in its own words. Quiet
// ones (fuzz targets) keep nothing.

#include "common/IPlazaPresents.h"
#include "common/IPlazaRequester.h"
#include "common/PlazaRoles.h"
#include "common/tagGameServer.h"
#include "engine/2d/Node.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Comparing all three fields lets a test check the sent list against an expected one; payloads are
// compared byte for byte, so a request kept from a null payload equals one kept with no bytes.
struct SentRequest {
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    std::vector<uint8_t> payload;
    bool operator==(const SentRequest& other) const
    {
        return mainCommand == other.mainCommand && subCommand == other.subCommand && payload == other.payload;
    }
};

namespace qptest {

// The log all role stand-ins of one plaza share.
struct PlazaLog {
    std::vector<std::string> log;
    // When true, note() and the hand-built lines write nothing and the request and query lists
    // stay empty; field-driven answers are unaffected.
    bool quiet = false;

    // Copied, never moved: a virtual base is assigned once per path, and a
    // second move would take an emptied log.
    PlazaLog() = default;
    PlazaLog(const PlazaLog&) = default;
    PlazaLog& operator=(const PlazaLog&) = default;

    // The fold writes each argument after a space, and the unary plus promotes byte-sized values
    // to int so that they print as numbers; note("store category", uint8_t(3)) gives "store
    // category 3", and a bool prints as 1 or 0.
    template <class... Args>
    void note(const char* name, const Args&... args)
    {
        if (quiet) return;
        std::ostringstream line;
        line << name;
        ((line << ' ' << +args), ...);
        log.push_back(line.str());
    }
    // A null payload is kept as no bytes whatever size says, so sending (null, 4) records an empty
    // payload while the log line still reads "(4)".
    SentRequest keep(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) const
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        return SentRequest{mainCommand, subCommand,
                           bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>()};
    }
};

struct RecordingNavigator : virtual IPlazaNavigator, virtual PlazaLog {
    void switchPanel(PlazaPanelId id) override { note("switch", int(id)); }
    void showIntroductionPage(int page) override { note("help", page); }
    void openSocietyPage(int page, bool askOwnSociety) override
    {
        // Quiet is checked here by hand because the line does not go through note(); page 2 with
        // the flag set gives "society page 2 + own society".
        if (!quiet) log.push_back("society page " + std::to_string(page) + (askOwnSociety ? " + own society" : ""));
    }
    void showSociety(uint32_t societyId, bool resetFirst) override { note("society", societyId, resetFirst); }
    void queryUserInfo(uint32_t userId) override { note("profile", userId); }
    // Only the flag is logged; the user record is not read, so null is accepted.
    void showUserProfile(bool own, const tagUserData*) override { note("show profile", own); }
    void refreshOwnProfile() override { note("own profile"); }
    void queryUserManuals(uint32_t userId) override { note("user records", userId); }
    void queryMatchManuals(uint32_t matchId) override { note("records", matchId); }
    void queryMatchRoundManuals(uint32_t matchId, uint32_t game) override
    {
        if (!quiet) log.push_back("game records " + std::to_string(matchId) + " game " + std::to_string(game));
    }
    void querySocietyManuals(uint32_t recordId) override { note("society record", recordId); }
    void shareGameRecord(uint32_t recordId) override { note("share record", recordId); }
    void shareCurrentGame(const tagGameServer& server, uint16_t table) override
    {
        // The server is logged only by its id, for example "share game 12 3".
        note("share game", server.serverId, table);
    }
    void showItemInfo(uint32_t uniqueId) override { note("item", uniqueId); }
    void hidePuzzleEventBoard() override { note("puzzle board hidden"); }
    void openStoreCategory(uint8_t category) override { note("store category", category); }
    void openStoreGoods() override { note("store goods"); }
    void openChampionshipList() override { note("championship"); }
};

struct RecordingInventory : virtual IPlazaInventory, virtual PlazaLog {
    // Owned counts by bag item; 0 for the others.
    std::map<uint32_t, uint32_t> itemCounts;
    // What the strips answer (the plaza has them).
    bool stripsOpen = false;

    void consumeItem(uint16_t itemId, uint16_t count) override { note("consume", itemId, count); }
    uint32_t getItemCount(uint32_t bagItem) override
    {
        // Lookup uses find rather than operator[], so asking for an unknown item adds no zero
        // entry to the map a test may inspect.
        auto found = itemCounts.find(bagItem);
        return found == itemCounts.end() ? 0 : found->second;
    }
    void addCollectionCard(uint32_t cardId) override { note("card", cardId); }
    void showItemAward(uint32_t itemId, uint32_t amount) override { note("award item", itemId, amount); }
    // Only the number of items is logged, not their contents.
    void showAward(uint32_t type, const AwardItems& items) override { note("award", type, items.size()); }
    void showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items) override
    {
        note("flagged award", type, items.size());
    }
    bool openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items) override
    {
        note("present strip", userId, items.size());
        // The call is logged whatever the answer; the answer is just the field.
        return stripsOpen;
    }
    bool openRenameStrip(uint32_t cardItem, uint32_t count) override
    {
        note("rename strip", cardItem, count);
        return stripsOpen;
    }
    void openMatchFlowerGift(uint32_t matchId, uint16_t key, uint32_t receiverId) override
    {
        // This call bypasses note(), so quiet is checked by hand.
        if (!quiet)
            log.push_back("flowers " + std::to_string(matchId) + " key " + std::to_string(key) + " to " +
                          std::to_string(receiverId));
    }
    void openGiftPanel(uint32_t userId) override { note("gifts", userId); }
    void openLoudspeakerPanel() override { note("loudspeakers"); }
};

struct RecordingRequests : virtual IPlazaRequests, virtual PlazaLog {
    std::vector<SentRequest> sent;
    std::vector<uint32_t> faceRequests;
    std::vector<uint32_t> societyQueries;
    std::vector<uint32_t> removedSocietyQueries;

    // Kept whole, and logged "main/sub (size)" as the server's transcripts read.
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        // Returning before keep() means nothing is copied and sent stays empty.
        if (quiet) return;
        sent.push_back(keep(mainCommand, subCommand, payload, size));
        // For example, sendPlazaRequest(3, 7, p, 12) appends to sent and logs "3/7 (12)".
        log.push_back(std::to_string(mainCommand) + "/" + std::to_string(subCommand) + " (" + std::to_string(size) +
                      ")");
    }
    void queueCustomFaceRequest(uint32_t userId) override
    {
        if (!quiet) faceRequests.push_back(userId);
    }
    void queueSocietyNameQuery(uint32_t societyId) override
    {
        if (!quiet) societyQueries.push_back(societyId);
    }
    void removeSocietyNameQuery(uint32_t societyId) override
    {
        if (!quiet) removedSocietyQueries.push_back(societyId);
    }
    void holdSocietyNameQueries(bool hold) override { note("hold society names", hold); }
    void holdCustomFaceRequests(bool hold) override { note("hold faces", hold); }
    // Nothing is left for a later plaza to ask again.
    std::vector<uint32_t> waitingCustomFaceRequests() override { return {}; }
};

struct RecordingRoomAccess : virtual IPlazaRoomAccess, virtual PlazaLog {
    // The shown room's own record; null: no room shown.
    tagUserData* roomUser = nullptr;
    // The global game-server list the finders search.
    std::vector<tagGameServer> servers;
    // These answer -1, -1 and 0 through the shown-room queries until a test sets them.
    int roomKind = -1;
    int roomServerId = -1;
    int roomTables = 0;
    // What entering a room answers.
    bool entersRoom = false;
    std::vector<SentRequest> roomRequests;

    bool enterGameServer(const tagGameServer* server, uint16_t table) override
    {
        // A null server is logged with id 0, so enterGameServer(nullptr, 5) gives "enter 0 table
        // 5"; the answer is entersRoom either way.
        if (!quiet)
            log.push_back("enter " + std::to_string(server ? +server->serverId : 0) + " table " +
                          std::to_string(table));
        return entersRoom;
    }
    tagUserData* roomOwnUserData() override { return roomUser; }
    void refreshRoomUser(uint32_t userId) override { note("refresh user", userId); }
    void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        if (!quiet) roomRequests.push_back(keep(mainCommand, subCommand, payload, size));
    }
    bool findGameServerOfKind(uint16_t kind, tagGameServer& server) override
    {
        // The comma expression assigns and then yields true, so the first match in list order
        // wins; with no match, server is left untouched and false is returned.
        for (const tagGameServer& listed : servers)
            if (listed.serverKind == kind) return server = listed, true;
        return false;
    }
    bool findGameServerById(uint16_t serverId, tagGameServer& server) override
    {
        // The same rule holds by id: with duplicate ids the earlier entry is returned.
        for (const tagGameServer& listed : servers)
            if (listed.serverId == serverId) return server = listed, true;
        return false;
    }
    int shownRoomServerKind() override { return roomKind; }
    int shownRoomServerId() override { return roomServerId; }
    int shownRoomTableCount() override { return roomTables; }
    void lookOnTable(uint16_t tableId) override { note("look on", tableId); }
};

struct RecordingScreen : virtual IPlazaScreen, virtual PlazaLog {
    // Where nodes put on the plaza's layer go; none: only noted.
    cocos2d::Node* layer = nullptr;

    void setPlazaShown(bool shown) override { note("plaza shown", shown); }
    void setPlazaUiShown(bool shown) override { note("room menu shown", shown); }
    void pushScrollNotice(int type, const std::u16string& text, int count) override
    {
        // The text itself is not logged, only its length in UTF-16 units.
        note("notice", type, text.size(), count);
    }
    void setFriendNoticeFlag(bool shown) override { note("friend badge", shown); }
    void setPresentNoticeFlag(bool shown) override { note("present badge", shown); }
    void setMessageNoticeFlag(bool shown) override { note("message badge", shown); }
    void setOnlinePresentNoticeFlag(bool shown) override { note("online present badge", shown); }
    void applyPlazaBoardSettings() override { note("board settings"); }
    void addToPlazaLayer(cocos2d::Node* node, int zOrder) override
    {
        note("on the plaza's layer", zOrder);
        // The add is not guarded by quiet, so a quiet plaza still attaches the node; with no layer
        // or a null node the call is only noted.
        if (layer && node) layer->addChild(node, zOrder);
    }
};

struct RecordingPresents : virtual IPlazaPresents, virtual PlazaLog {
    // getCurrentPresent answers kNoPresent until a test sets this field.
    uint32_t currentPresent = kNoPresent;

    void resetOnlinePresents() override { note("presents reset"); }
    void applyOnlinePresentState(const uint8_t*) override { note("presents schedule"); }
    void tickOnlinePresent(bool roomShown) override { note("presents tick", roomShown); }
    uint32_t getCurrentPresent() const override { return currentPresent; }
    void markClaimed(uint8_t index) override { note("present claimed", index); }
    void hidePresentPanel() override { note("presents hidden"); }
};

// The plaza's roles as the main scene hands them to a room.
struct RecordingRoomPlaza : RecordingNavigator,
                            RecordingInventory,
                            RecordingScreen,
                            RecordingPresents,
                            RecordingRequests {
    // All five pointers are this one object, so every role writes into the one log that comes
    // through the shared virtual PlazaLog base.
    PlazaRoles roles() { return PlazaRoles{this, this, this, this, this}; }
};

} // namespace qptest

// The plaza as a lobby panel sees it, every role recorded.
struct RecordingPlaza : IPlazaRequester,
                        qptest::RecordingNavigator,
                        qptest::RecordingInventory,
                        qptest::RecordingRequests,
                        qptest::RecordingRoomAccess,
                        qptest::RecordingScreen {};
