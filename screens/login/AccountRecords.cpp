/*
 * Persists remembered logins in UserDefault as numbered AccountsRecord and PasswordRecord slots,
 * at most kMaxRecords, newest first. load and store read and rewrite the whole list, and remember
 * updates it in memory. The password field holds a digest scrambled by scrambleDigest and
 * recovered by rememberedDigest.
 */
#include "screens/login/AccountRecords.h"

#include "common/PasswordScrambler.h"
#include "common/TextHelpers.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>

namespace {

constexpr size_t kScrambledUnits = 511;
constexpr size_t kUnscrambledUnits = 33;

std::string accountKey(int slot)
{
    return "AccountsRecord" + std::to_string(slot);
}
std::string passwordKey(int slot)
{
    return "PasswordRecord" + std::to_string(slot);
}

} // namespace

std::vector<AccountsRecordItem> AccountRecords::load()
{
    auto* store = cocos2d::UserDefault::getInstance();
    std::vector<AccountsRecordItem> records;
    for (int slot = 0; slot < kMaxRecords; ++slot) {
        std::string account = store->getStringForKey(accountKey(slot).c_str());
        // Slots are read until the first empty account, so a gap hides every slot after it; store
        // always writes from slot 0 without gaps.
        if (account.empty()) break;
        records.push_back({std::move(account), store->getStringForKey(passwordKey(slot).c_str())});
    }
    return records;
}

void AccountRecords::store(const std::vector<AccountsRecordItem>& records)
{
    auto* store = cocos2d::UserDefault::getInstance();
    // Every slot is deleted first, so entries past the new count do not survive a shrink.
    for (int slot = 0; slot < kMaxRecords; ++slot) {
        store->deleteValueForKey(accountKey(slot).c_str());
        store->deleteValueForKey(passwordKey(slot).c_str());
    }
    const int count = std::min<int>(int(records.size()), kMaxRecords);
    for (int slot = 0; slot < count; ++slot) {
        store->setStringForKey(accountKey(slot).c_str(), records[size_t(slot)].account);
        store->setStringForKey(passwordKey(slot).c_str(), records[size_t(slot)].password);
    }
}

void AccountRecords::remember(std::vector<AccountsRecordItem>& records, const std::string& account,
                              const std::string& scrambledPassword)
{
    // Example: remembering a in [b, a, c] gives [a, b, c] with a's new password; a new account
    // goes to the front and the oldest falls off past kMaxRecords.
    auto same = std::find_if(records.begin(), records.end(),
                             [&](const AccountsRecordItem& item) { return item.account == account; });
    if (same != records.end()) records.erase(same);
    records.insert(records.begin(), AccountsRecordItem{account, scrambledPassword});
    while (records.size() > size_t(kMaxRecords)) records.pop_back();
}

std::string AccountRecords::scrambleDigest(const std::u16string& digest)
{
    char16_t out[kScrambledUnits] = {};
    // An empty string means the scrambling failed.
    if (!scrambleString(digest.c_str(), out)) return {};
    return toUtf8String(out);
}

std::u16string AccountRecords::rememberedDigest(const std::vector<AccountsRecordItem>& records,
                                                const std::string& account)
{
    for (const auto& item : records) {
        if (item.account != account) continue;
        char16_t out[kUnscrambledUnits] = {};
        if (!unscrambleString(toWideString(item.password).c_str(), out)) return {};
        std::u16string digest(out);
        // Only the first matching record is used, and only a 32-unit result is accepted; anything
        // else gives an empty digest.
        return digest.size() == 32 ? digest : std::u16string();
    }
    return {};
}
