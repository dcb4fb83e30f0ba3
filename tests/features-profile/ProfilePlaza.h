#pragma once
// The plaza as the profile sees it: it records the requests, the badges,
// the store and award calls and the room refreshes, and may offer a room
// with the player's own user record.

#include "common/IPlazaRequester.h"
#include "common/tagUserData.h"

#include <cstdint>
#include <utility>
#include <vector>

struct ProfileRequest {
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    std::vector<uint8_t> body;
};

struct ProfilePlaza : IPlazaRequester {
    std::vector<ProfileRequest> sent;
    std::vector<std::pair<uint16_t, uint16_t>> consumed;
    std::vector<std::pair<uint32_t, uint32_t>> awards;
    std::vector<uint32_t> refreshedRoomUsers;
    std::vector<uint32_t> queriedUsers;
    bool friendNotice = false;
    bool presentNotice = false;
    bool roomShown = false;
    tagUserData roomOwn{};

    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back(ProfileRequest{mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
    }
    void queryUserInfo(uint32_t userId) override { queriedUsers.push_back(userId); }
    void setFriendNoticeFlag(bool shown) override { friendNotice = shown; }
    void setPresentNoticeFlag(bool shown) override { presentNotice = shown; }
    void consumeStoreItem(uint16_t itemId, uint16_t count) override { consumed.emplace_back(itemId, count); }
    void showItemAward(uint32_t itemId, uint32_t amount) override { awards.emplace_back(itemId, amount); }
    tagUserData* roomOwnUserData() override { return roomShown ? &roomOwn : nullptr; }
    void refreshRoomUser(uint32_t userId) override { refreshedRoomUsers.push_back(userId); }
};
