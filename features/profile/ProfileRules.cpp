/*
 * Turns raw record numbers into what the profile page shows: the level and its bar progress from
 * experience, the buttons a page offers, the counter texts and a masked phone number.
 */
#include "features/profile/ProfileRules.h"

#include "common/UserLevel.h"

LevelProgress levelProgress(uint32_t experience)
{
    LevelProgress progress;
    const uint64_t level = levelFromExperience(experience);
    progress.level = uint32_t(level);
    // In 64 bits: at the largest experience 50 * L * (L + 1) passes 2^32.
    const int64_t start = int64_t(50 * level * (level > 0 ? level - 1 : 0));
    // Level L runs from 50·L·(L−1) to 50·L·(L+1), a span of 100·L. At level 2, experience 150
    // gives start 100, span 200 and text "50/200". Missing is 300−150 = 150, so percent is 100 −
    // 150·100/200 = 25.
    const int64_t span = int64_t(100 * level);
    const int64_t into = int64_t(experience) - start;
    progress.text = std::to_string(into) + "/" + std::to_string(span);
    // Level 0 gives span 0, so percent stays 0; otherwise it is clamped to 0..100.
    if (span > 0) {
        const float missing = float(int64_t(50 * level * (level + 1)) - int64_t(experience));
        const float percent = 100.0f - missing * 100.0f / float(span);
        progress.percent = percent <= 0 ? 0 : percent >= 100 ? 100 : int(percent);
    }
    return progress;
}

ProfileButtons profileButtons(bool ownProfile, bool isFriend, bool isBlacklisted)
{
    ProfileButtons buttons;
    buttons.ownButtons = ownProfile;
    if (!ownProfile) {
        buttons.message = isFriend;
        buttons.addFriend = !isFriend && !isBlacklisted;
    }
    return buttons;
}

std::string gameRecordText(uint32_t wins, uint32_t losses, uint32_t draws)
{
    return std::to_string(wins) + "胜 " + std::to_string(losses) + "负 " + std::to_string(draws) + "和";
}

std::string guessRecordText(uint32_t wins, uint32_t losses)
{
    return std::to_string(wins) + "胜 " + std::to_string(losses) + "败";
}

std::string guessIncomeText(int32_t income)
{
    return std::to_string(income) + "银两";
}

std::u16string maskedPhone(const std::u16string& phone)
{
    // "12345" gives "123****", and an empty string gives "****".
    std::u16string masked = phone.substr(0, 3) + u"****";
    if (phone.size() > 7) masked += phone.substr(7, 4);
    return masked;
}
