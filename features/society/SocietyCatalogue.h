#pragma once
// The society's messages: main 4 on the plaza connection and main 30 on the
// society chat's own connection. A request and its reply share the sub.

#include <cstdint>

namespace societymain {
enum : uint16_t { kProfile = 3, kSociety = 4, kChat = 30 };
}

// Main 4, both directions.
namespace SocietySub {
enum : uint16_t {
    MySociety = 500,
    SocietyInfo = 501,
    Ranking = 502,
    RecruitBoard = 504,
    MemberList = 505,
    MemberListEnd = 506, // from the server
    ApplyList = 507,
    FundList = 508,
    SocietyName = 509,
    Search = 510,
    SearchResults = 511, // from the server
    SearchEmpty = 512, // from the server
    Create = 520,
    Upgrade = 522,
    Renamed = 523, // from the server
    SetLogo = 524,
    Declaration = 525,
    Notice = 526,
    Recruit = 527,
    TransferPresident = 534,
    TakeOverPresident = 535,
    SetRole = 536,
    Expel = 537,
    Join = 538,
    Approve = 539,
    Refuse = 540,
    Quit = 541,
    RoleSet = 542, // from the server
    SetMatchBoard = 543,
    Donate = 550,
    ChallengeOverview = 560,
    InstituteDetail = 561,
    ApplyChallenge = 562,
    ChallengeApplications = 564,
    ExchangeStage = 569, // from the server
    ExchangeList = 570,
    ExchangeDetail = 571,
    SendInvite = 572,
    AnswerInvite = 573,
    AcceptInvite = 574,
    RefuseInvite = 575,
    Done = 900, // from the server
    Refused = 901, // from the server
};
}

// Main 3: the profile query the society's menus send about a user.
namespace SocietyProfileSub {
enum : uint16_t { UserInfo = 355 };
}

// Main 30, the society chat.
namespace SocietyChatSub {
enum : uint16_t {
    Logon = 100,
    OnlineMembers = 101,
    EventBatch = 102, // from the server
    ChatLine = 103,
    GameShare = 105,
    RecordShare = 106,
};
}
