#pragma once
// The plaza server's profile messages (mains 3 and 17) for tests, laid out
// byte by byte (independently of the client's records).
//
//   server.send(17, 100, ProfileBehaviours::relation(77, 42, 3, u"棋友"));
//   server.send(3, 355, ProfileBehaviours::publicProfile(profile));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>

namespace ProfileBehaviours {

// One 38-byte relation: ids A and B, kind (1, 2 request, 3 friend, other
// blacklist), name in 11 units, face, face version, member level.
Bytes relation(uint32_t idA, uint32_t idB, uint8_t kind, const std::u16string& name, uint16_t face = 0,
               uint32_t faceVersion = 0, uint8_t memberLevel = 0);

// The fields of a 194-byte 3/355 public profile a test sets.
struct Profile {
    uint32_t userId = 0;
    std::u16string name;
    uint16_t face = 0;
    std::u16string signature;
    uint8_t memberLevel = 0;
    uint32_t societyId = 0;
    std::u16string societyName;
    uint8_t dan = 0;
    // trophies, arena, experience, reputation, charm, wealth, wins, losses,
    // draws, guess wins, guess losses, income, gold, silver, kept, titles
    uint32_t counters[16] = {};
    uint8_t wornTitle = 0;
};
Bytes publicProfile(const Profile& profile);

// 3/400: gold, silver.
Bytes balances(uint32_t gold, uint32_t silver);

// 3/900: the own-profile change is done (silver it cost, a text for the player).
Bytes changeDone(uint32_t cost, const std::u16string& text);
// 3/901: refused, with the reason.
Bytes changeRefused(const std::u16string& reason);
// 3/350 (the plaza) and 3/105 (the room's answer is 9 bytes there): user id and title.
Bytes wornTitle(uint32_t userId, uint8_t title);

} // namespace ProfileBehaviours
