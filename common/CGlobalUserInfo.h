#pragma once
// The logged-in player's data: the user record filled at logon and refreshed
// by the profile, room, store, competition and society screens, and a
// reserved block that is zeroed and never used. Both start zeroed; a logout
// clears only the password digest (the next logon overwrites what its reply
// carries).

#include "common/tagGlobalUserData.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CGlobalUserInfo {
public:
    static constexpr size_t kUserDataSize = sizeof(tagGlobalUserData);
    static constexpr size_t kReservedSize = 480;

    // The one instance: the shell points it at its member; the destructor
    // clears it when it still points here. Inline so the data layer reaches
    // it without linking the application.
    static inline CGlobalUserInfo* instance = nullptr;

    CGlobalUserInfo();
    CGlobalUserInfo(const CGlobalUserInfo&) = delete;
    CGlobalUserInfo& operator=(const CGlobalUserInfo&) = delete;
    // Inline, so the type's identity lives with every user of the header.
    virtual ~CGlobalUserInfo()
    {
        if (instance == this) instance = nullptr;
    }

    tagGlobalUserData& user() { return _user; }
    const tagGlobalUserData& user() const { return _user; }
    uint8_t* userData() { return reinterpret_cast<uint8_t*>(&_user); }
    const uint8_t* userData() const { return reinterpret_cast<const uint8_t*>(&_user); }
    const uint8_t* reservedData() const { return _reserved; }

    // Back to the state before any logon.
    void reset();
    // The digest is only needed while logged in (room logons); the return to
    // the login scene wipes it so a replayable credential does not outlive
    // the session.
    void forgetPasswordDigest();

    // Extended user data the profile stores from its own reply; nothing
    // else reads it.
    uint32_t extendedValue = 0;
    std::u16string extendedText;

private:
    tagGlobalUserData _user;
    uint8_t _reserved[kReservedSize];
};
