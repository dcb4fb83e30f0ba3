#pragma once
// The status block of a status update (27 bytes, packed) and the old-status
// block handed to the change sink (31 bytes: the same fields with the device
// type in the first byte, then the user value).

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagUserStatus {
    uint8_t deviceType; // not applied by an update; the record keeps its own
    uint16_t tableId;
    uint16_t chairId;
    uint16_t watchedTables[5];
    uint16_t watchedChairs[5];
    uint8_t userStatus;
    uint8_t statusAction;
};

struct tagUserOldStatus {
    tagUserStatus status;
    uint32_t userValue;
};
#pragma pack(pop)

static_assert(sizeof(tagUserStatus) == 27, "status block is 27 bytes");
static_assert(offsetof(tagUserStatus, tableId) == 1, "table id at 1");
static_assert(offsetof(tagUserStatus, chairId) == 3, "chair id at 3");
static_assert(offsetof(tagUserStatus, watchedTables) == 5, "watched tables at 5");
static_assert(offsetof(tagUserStatus, watchedChairs) == 15, "watched chairs at 15");
static_assert(offsetof(tagUserStatus, userStatus) == 25, "user status at 25");
static_assert(offsetof(tagUserStatus, statusAction) == 26, "status action at 26");
static_assert(sizeof(tagUserOldStatus) == 31, "old-status block is 31 bytes");
static_assert(offsetof(tagUserOldStatus, userValue) == 27, "user value at 27");
