#pragma once
// The plaza as the profile sees it: it records the requests, the badges,
// the store and award calls and the room refreshes, and may offer a room
// with the player's own user record.

#include "common/tagUserData.h"
#include "tests/support/RecordingPlaza.h"

#include <cstdint>
#include <utility>
#include <vector>

// One captured request: both command numbers and its own copy of the payload, so the body can be
// checked after the caller's buffer is gone.
struct ProfileRequest {
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    std::vector<uint8_t> body;
};

struct ProfilePlaza : RecordingPlaza {
    std::vector<ProfileRequest> sent;
    std::vector<std::pair<uint16_t, uint16_t>> consumed;
    std::vector<std::pair<uint32_t, uint32_t>> awards;
    std::vector<uint32_t> refreshedRoomUsers;
    std::vector<uint32_t> queriedUsers;
    bool friendNotice = false;
    bool presentNotice = false;
    bool roomShown = false;
    // Zero-initialised and handed out by pointer, so the code under test writes into it and the
    // test reads the result here.
    tagUserData roomOwn{};
    std::vector<ProfileRequest> roomSent;
    std::vector<int> storeCategories;
    std::vector<uint32_t> manualQueries;
    std::vector<std::pair<uint32_t, uint32_t>> presentStrip;
    uint32_t presentStripUser = 0;
    int renameStrips = 0;
    std::vector<uint32_t> itemInfos;

    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        // A size of 0 gives an empty range and so an empty body.
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back(ProfileRequest{mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
    }
    void queryUserInfo(uint32_t userId) override { queriedUsers.push_back(userId); }
    void setFriendNoticeFlag(bool shown) override { friendNotice = shown; }
    void setPresentNoticeFlag(bool shown) override { presentNotice = shown; }
    void consumeItem(uint16_t itemId, uint16_t count) override { consumed.emplace_back(itemId, count); }
    void showItemAward(uint32_t itemId, uint32_t amount) override { awards.emplace_back(itemId, amount); }
    // Null while roomShown is false, which lets tests cover the case of no room.
    tagUserData* roomOwnUserData() override { return roomShown ? &roomOwn : nullptr; }
    void refreshRoomUser(uint32_t userId) override { refreshedRoomUsers.push_back(userId); }
    void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        roomSent.push_back(ProfileRequest{mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
    }
    void openStoreCategory(uint8_t category) override { storeCategories.push_back(category); }
    // Bag item n holds n + 100 pieces.
    uint32_t getItemCount(uint32_t bagItem) override { return bagItem + 100; }
    void queryUserManuals(uint32_t userId) override { manualQueries.push_back(userId); }
    bool openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items) override
    {
        presentStripUser = userId;
        presentStrip = items;
        // Always reports the strip as opened.
        return true;
    }
    void showItemInfo(uint32_t uniqueId) override { itemInfos.push_back(uniqueId); }
    bool openRenameStrip(uint32_t, uint32_t) override
    {
        ++renameStrips;
        // Counts the call but reports the strip as not opened.
        return false;
    }
    // Avatar and settings.
    int storesOpened = 0;
    void openStoreGoods() override { ++storesOpened; }
};
