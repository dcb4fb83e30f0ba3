#pragma once
// The remembered accounts in the user-default store: "AccountsRecord<i>" the
// account and "PasswordRecord<i>" its scrambled password digest, slots 0..7,
// dense from 0; readers stop at the first empty account. The password itself
// is never stored: only the MD5 digest the logon sends, scrambled.

#include <string>
#include <vector>

struct AccountsRecordItem {
    std::string account; // UTF-8, as typed
    std::string password; // scrambleString output of the password digest
};

class AccountRecords {
public:
    static constexpr int kMaxRecords = 8;

    static std::vector<AccountsRecordItem> load();
    // Deletes every slot, then writes the list densely from slot 0.
    static void store(const std::vector<AccountsRecordItem>& records);
    // Moves (or adds) the account to the front with its new password record
    // and drops entries beyond eight.
    static void remember(std::vector<AccountsRecordItem>& records, const std::string& account,
                         const std::string& scrambledPassword);

    // Scrambled form of a digest; "" when it cannot be scrambled.
    static std::string scrambleDigest(const std::u16string& digest);
    // The digest remembered for an account; "" when none can be recovered.
    static std::u16string rememberedDigest(const std::vector<AccountsRecordItem>& records, const std::string& account);
};
