#pragma once
// Copies a LogonSuccess reply into the player's record: the fixed 171 bytes,
// then the optional items of its DataDescriptor trailer.

#include <cstddef>
#include <cstdint>

struct tagGlobalUserData;

// False (nothing changed) for a payload shorter than the fixed part.
// `logonFlag` receives the reply's flag byte.
bool applyLogonSuccess(const uint8_t* payload, size_t size, tagGlobalUserData& user, uint8_t& logonFlag);
