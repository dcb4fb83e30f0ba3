#pragma once
// The installation's identifier, sent with every logon and registration:
// 32 upper-case hex digits of 16 random bytes, made on first use and kept
// under "MachineID" in the user-default store.

#include <string>

class MachineIdentity {
public:
    static constexpr const char* kKey = "MachineID";

    // The stored identifier (at most 32 units), made and stored when missing.
    static std::u16string get();
    static std::string makeRandom();
};
