#pragma once
// A private-chat partner as the room hands it over: the user id and the 24
// bytes that start at the user's nickname (12 UTF-16 units).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagWhisperUserListItem {
    uint32_t userId;
    char16_t nickname[12];
};
#pragma pack(pop)

static_assert(sizeof(tagWhisperUserListItem) == 28, "partner record is 28 bytes");
static_assert(offsetof(tagWhisperUserListItem, nickname) == 4, "nickname after the user id");
