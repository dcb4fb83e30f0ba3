#pragma once
// The plaza server's messages: the main commands the plaza routes to its
// panels, the subs the plaza reads or sends itself, the records those carry
// and the size rule of each message the plaza reads itself. The panels judge
// their own messages.

#include "common/WireRead.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The main command of a plaza reply names the panel it goes to.
namespace PlazaMain {
enum : uint16_t {
    Notice = 2,
    User = 3,
    Society = 4,
    Rank = 5,
    Manual = 6,
    Message = 7,
    Match = 9,
    Journey = 10,
    Arena = 11,
    Collection = 12,
    Lecture = 13,
    Store = 14,
    MatchGuess = 15,
    Sect = 16,
    Relation = 17,
    Payment = 40,
    Ignored50 = 50,
};
}

// Main 2, server to client.
namespace PlazaNoticeSub {
enum : uint16_t {
    Text = 10, // u16 unit count (itself included), then the text
    Canned = 11, // u8 code of a notice the client knows, and more it does not read
};
}

// Main 3, both directions.
namespace PlazaUserSub {
enum : uint16_t {
    CustomFace = 310, // to the server: u32 user id; back: PlazaFaceHeader and the image
    NoCustomFace = 311, // from the server: u32 user id
    UserInfo = 355, // to the server: u32 user id
};
}

// Main 4, to the server.
namespace PlazaSocietySub {
enum : uint16_t {
    SocietyName = 509, // u32 society id
};
}

// Main 11, from the server: every other sub is taken without effect.
namespace PlazaArenaSub {
enum : uint16_t {
    State = 100, // the 10-byte arena state
};
}

// Main 13, from the server.
namespace PlazaLectureSub {
enum : uint16_t {
    List = 383,
    Ignored384 = 384,
};
}

// Main 15, from the server: sub 100 is the message box's, the rest the tournaments'.
namespace PlazaMatchGuessSub {
enum : uint16_t {
    BetRecords = 100,
};
}

// Main 17, from the server.
namespace PlazaRelationSub {
enum : uint16_t {
    RoomGiftSent = 112, // no layout to read: the bag is asked for again
};
}

// The login server's list the plaza's connected report waits for.
namespace PlazaLogon {
enum : uint16_t {
    LoginMain = 2,
    ServerListSub = 1,
};
}

namespace plazawire {
constexpr uint32_t kMaxFaceBytes = 65024;
constexpr size_t kArenaStateSize = 10;
constexpr uint16_t kSocietyNameSize = 26;
} // namespace plazawire

#pragma pack(push, 1)
// Ahead of a custom face's image, main 3 sub 310.
struct PlazaFaceHeader {
    uint32_t userId;
    uint32_t version;
    uint32_t length; // image bytes after the header
};
#pragma pack(pop)

static_assert(sizeof(PlazaFaceHeader) == 12, "the face header is 12 bytes");
static_assert(offsetof(PlazaFaceHeader, version) == 4, "version at 4");
static_assert(offsetof(PlazaFaceHeader, length) == 8, "length at 8");

// How the size of a plaza message is judged.
struct PlazaSizeRule {
    enum Kind : uint8_t {
        Any, // the panel judges it
        Exact, // size == a
        AtLeast, // size >= a
        TextUnits, // size >= 2 and size == 2u, u the 16-bit count at 0
        Face, // a PlazaFaceHeader, then exactly its length of at most kMaxFaceBytes
    };
    Kind kind = Any;
    uint16_t a = 0;
};

// The rule of a message the plaza reads itself; Any for the panels' messages.
PlazaSizeRule plazaSizeRule(uint16_t mainCommand, uint16_t subCommand);
// Whether the payload fits its rule; reads only the counts the rule names,
// within the payload.
bool plazaPayloadFits(const PlazaSizeRule& rule, const uint8_t* payload, size_t size);
