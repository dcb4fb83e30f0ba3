#pragma once
// One received item as the table passes it to the chat view.

#include <cstdint>
#include <string>

struct UserItemInfo {
    std::string name; // UTF-8
    int32_t itemId = 0;
    int32_t count = 0;
};
