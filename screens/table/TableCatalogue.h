#pragma once
// The table messages in both directions and the size rule of every message a
// window accepts. Payload sizes of received messages include the leading
// table id; data sizes of sent messages do not.

#include <cstddef>
#include <cstdint>

namespace tableclass {
enum : uint16_t { kFrame = 100, kGame = 200 };
}

// Game class 200, server to table.
namespace TableGameSubFromServer {
enum : uint16_t {
    PasswordChanged = 11,
    TableNameChanged = 24,
    GameStart = 100,
    MoveMade = 101,
    TwoStonesDeclared = 102,
    ThreeStonesDeclared = 103,
    FifthOffersDeclared = 104,
    FifthAndSixthDeclared = 105,
    FourthDeclared = 106,
    MarkPlaced = 107,
    TimeAdded = 111,
    UndoRequest = 112,
    UndoRefused = 113,
    UndoDone = 114,
    DrawOffer = 115,
    DrawRefused = 116,
    ColoursSwapped = 117,
    GameEnd = 118,
    MoveList = 119,
    CancelRequest = 120,
    CancelRefused = 121,
    LectureEnded = 122,
    RulesChanged = 123,
    ClockUpdate = 124,
    ByoyomiStarted = 125,
    MoveList2 = 130,
    QuizStageFirst = 140,
    QuizStageLast = 143,
    BetFirstStage = 140,
    BetSecondStage = 141,
    BetSecondClosed = 142,
    BetCancelled = 143,
    BetStage3 = 144,
    BetList = 145,
    BetTotals = 146,
};
}

// Frame class 100, both directions.
namespace TableFrameSub {
enum : uint16_t {
    GameOption = 1, // to the server
    ReadyRequest = 2, // from the server; Ready (to the server) has the same sub
    Ready = 2,
    ChatLine = 10, // from the server; Chat (to the server) has the same sub
    Chat = 10,
    Ignored11 = 11,
    Loudspeaker = 12,
    ChatLineEx = 15,
    GameStatus = 100,
    RuleOptions = 101,
    GameScene = 102,
    LookonPermission = 103,
    VoiceSeatTaken = 130,
    VoiceSeatLeft = 131,
    VoiceInvitation = 132,
    VoiceSeatDismissed = 133,
    VoiceRoleChanged = 134,
    NoGuestSeat = 136,
    SystemMessage = 200,
    Ignored201 = 201,
};
}

// Game class 200, table to server.
namespace TableGameSubToServer {
enum : uint16_t {
    PlaceStone = 1,
    OpeningTwoStones = 2,
    OpeningThreeStones = 3,
    OpeningOffers = 4,
    OpeningFifthAndSixth = 5,
    OpeningFourth = 6,
    PlaceMark = 7,
    AddTime = 11,
    UndoTo = 12,
    UndoReply = 13,
    OfferDraw = 14,
    DrawReply = 15,
    ByoyomiStart = 16,
    Resign = 17,
    TimeOut = 18,
    SwapRequest = 21,
    CancelRequest = 22,
    CancelReply = 23,
    Resync = 30,
    PlaceStake = 40,
    LectureOvertime = 45,
};
}

namespace tableframing {
// Longest data a window sends, and longest room body it takes.
constexpr size_t kMaxSendData = 65272;
constexpr size_t kMaxRoomBody = 10230;
constexpr uint16_t kAllTables = 0xFFFF;
} // namespace tableframing

// How the size of a payload is judged.
struct TableSizeRule {
    enum Kind : uint8_t {
        Any, // read nothing
        Exact, // size == a
        AtLeast, // size >= a
        AtLeastEven, // size >= a and even
        Records, // a + b * n
        OddAtLeast, // size >= a and odd
        TextUnits, // size >= a and size == a + 2u, u the 16-bit count at offset b
        SystemText, // size > a and size == a + 2 (count at 6 + count at 10)
    };
    Kind kind = Any;
    uint16_t a = 0;
    uint16_t b = 0;
};

// Whether the payload fits its rule; reads only the counts the rule names,
// within the payload.
bool tablePayloadFits(const TableSizeRule& rule, const uint8_t* payload, size_t size);
