#pragma once
// What the profile page shows, apart from drawing it: the level and its
// progress, which buttons a page offers, the counter texts and the masked
// phone number.

#include <cstdint>
#include <string>

struct LevelProgress {
    uint32_t level = 1;
    std::string text; // experience into the level "/" the level's span
    int percent = 0; // of the bar, truncated
};
LevelProgress levelProgress(uint32_t experience);

struct ProfileButtons {
    bool ownButtons = false; // rename, signature, accounts, upload, plus buttons
    bool addFriend = false;
    bool message = false;
};
ProfileButtons profileButtons(bool ownProfile, bool isFriend, bool isBlacklisted);

std::string gameRecordText(uint32_t wins, uint32_t losses, uint32_t draws);
std::string guessRecordText(uint32_t wins, uint32_t losses);
std::string guessIncomeText(int32_t income);

// "XXX****YYYY" from an eleven-digit number: the first three digits and the
// four from the eighth on; shorter numbers keep what they have.
std::u16string maskedPhone(const std::u16string& phone);
