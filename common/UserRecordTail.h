#pragma once
// The DataDescriptor tail of the user records, as the room's user messages
// and its records for the table windows carry it: nickname (type 10), society name (11) and signature
// (12) of a tagUserData.
//
// One copy rule: an item larger than its field is skipped (types 10 and 11:
// at most 22 bytes; type 12: at most 64); a copied text fills the field from
// its start, the rest of the field is zeroed and the field's last unit is
// always 0. Reading stops at the end of the tail, at an item that runs past
// it and at type 0; zero-size items and unknown types are skipped.

#include "common/tagUserData.h"

#include <cstdint>

enum : uint16_t { kTailNickname = 10, kTailSocietyName = 11, kTailSignature = 12 };

// Applies the tail's items to the record; returns how many were copied.
int readUserTail(const uint8_t* tail, uint16_t size, tagUserData& user);

// Writes one item per non-empty text of the record (NUL counted) into
// `tail` of `limit` bytes; returns the bytes written (items that do not
// fit are left out).
uint16_t writeUserTail(const tagUserData& user, uint8_t* tail, uint16_t limit);
