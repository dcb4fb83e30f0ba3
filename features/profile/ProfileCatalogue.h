#pragma once
// The profile's and the message box's messages on the plaza connection (the
// worn title also on the room connection). Main numbers mean other things on
// other servers: these hold on the plaza's.

#include <cstdint>

namespace profilemain {
enum : uint16_t { kUser = 3, kMail = 7, kBetRecords = 15, kRelation = 17 };
}

// Main 3, both directions; a request and its reply share the sub.
namespace ProfileUserSub {
enum : uint16_t {
    PasswordChange = 101,
    SignatureChange = 102,
    RoomWearTitle = 105, // on the room connection
    FaceChanged = 200, // from the server
    StockFace = 201,
    CustomFaceUpload = 202,
    ExtendedData = 301, // from the server
    GameNameChange = 304,
    WearTitle = 350,
    TitleDays = 351,
    UserInfo = 355,
    Balance = 400, // from the server
    PhoneBindingQuery = 430,
    PhoneBinding = 431, // from the server
    PhoneBind = 432,
    PhoneBound = 438, // from the server
    PhoneBindRefused = 439, // from the server
    ChangeDone = 900, // from the server
    ChangeRefused = 901, // from the server
};
}

// Main 17, friends, blacklist and presents; a request and its reply share the sub.
namespace RelationSub {
enum : uint16_t {
    FriendList = 100,
    FriendRequestList = 101,
    AddFriend = 102,
    AcceptFriend = 103,
    RefuseFriend = 104,
    RemoveFriend = 105,
    Blacklist = 106,
    AddBlacklist = 107,
    RemoveBlacklist = 108,
    PresentMark = 109,
    PresentList = 110,
    GivePresent = 111,
    RoomGift = 112, // from the item-use strip
    Refused = 120, // from the server
};
}

// Main 7, the message box.
namespace MailSub {
enum : uint16_t {
    List = 110,
    Content = 111,
    Send = 112,
    Claim = 113,
    Failure = 115, // from the server
};
}

// Main 15.
namespace BetRecordSub {
enum : uint16_t { List = 100 };
}
