// The checks behind the society dialogs: text checks in their order, and the
// experience, silver, role and fund gates at their edges.

#include "features/society/SocietyDialogRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "坏" is the one filtered word; every check that ran is counted.
struct CountingFilter {
    // Counts every call of any check this filter handed out, so a test can tell whether the filter
    // ran at all.
    int calls = 0;
    SocietyTextCleanCheck check()
    {
        // The lambda captures this, so the CountingFilter must outlive every use of the check it
        // returns. Each filter in these tests lives for one loop iteration only.
        return [this](const std::u16string& text) {
            ++calls;
            // True means clean: the text passes unless it contains the filtered word.
            return text.find(u"坏") == std::u16string::npos;
        };
    }
};

} // namespace

TEST(SocietyDialogRules, ANameIsCheckedForLengthThenFilterThenBlank)
{
    const std::u16string kLength = u"棋社名称2~10个字，请重新输入！";
    const std::u16string kFiltered = u"棋社名称中含有敏感字符，请重新输入！";
    const std::u16string kBlank = u"棋社名称不能含有空格，请重新输入！";
    struct Case {
        std::u16string name;
        std::u16string refusal; // empty: passes
        int filterCalls;
    };
    // Length is counted in UTF-16 units and must be 2 to 10. A name outside that range is refused
    // before the filter is consulted, hence a filter count of 0. Any name inside the range runs
    // the filter exactly once.
    const Case cases[] = {
        {u"黑白", u"", 1},
        {u"一二三四五六七八九十", u"", 1},
        {u"黑", kLength, 0},
        {u"", kLength, 0},
        {u"一二三四五六七八九十壹", kLength, 0},
        {u"坏棋社", kFiltered, 1},
        // A blank and a filtered word: the filter speaks first.
        {u"坏 棋社", kFiltered, 1},
        {u"黑 白", kBlank, 1},
        // Eleven units though the blank would also refuse it: the length speaks first.
        {u"黑 白一二三四五六七八", kLength, 0},
    };
    // A fresh filter for each case, so the call count belongs to this name alone.
    for (const Case& c : cases) {
        CountingFilter filter;
        const SocietyTextCheck check = checkSocietyName(c.name, filter.check());
        // The name's size is streamed to tell failing cases apart.
        EXPECT_EQ(check.passed, c.refusal.empty()) << c.name.size();
        EXPECT_EQ(check.refusal, c.refusal) << c.name.size();
        EXPECT_EQ(filter.calls, c.filterCalls) << c.name.size();
    }
}

TEST(SocietyDialogRules, TextsTakeTheirLimitAcceptEmptyAndRefuseFilteredWords)
{
    struct Case {
        SocietyText kind;
        size_t limit;
        std::u16string filtered;
    };
    // Each text kind has its own length limit and its own refusal wording when filtered: 40, 60
    // and 30 units.
    const Case cases[] = {
        {SocietyText::declaration, 40, u"棋社宣言中含有敏感字符，请重新输入！"},
        {SocietyText::notice, 60, u"棋社内部公告中含有敏感字符，请重新输入！"},
        {SocietyText::recruit, 30, u"招募广告语中含有敏感字符，请重新输入！"},
    };
    for (const Case& c : cases) {
        CountingFilter filter;
        EXPECT_EQ(societyTextLimit(c.kind), c.limit);
        EXPECT_TRUE(checkSocietyText(c.kind, u"", filter.check()).passed);
        // Exactly the limit passes and one unit over fails. The wording of the over-length refusal
        // is not pinned here.
        EXPECT_TRUE(checkSocietyText(c.kind, std::u16string(c.limit, u'棋'), filter.check()).passed);
        const SocietyTextCheck longer = checkSocietyText(c.kind, std::u16string(c.limit + 1, u'棋'), filter.check());
        EXPECT_FALSE(longer.passed) << "more than its field holds goes nowhere";
        const SocietyTextCheck bad = checkSocietyText(c.kind, u"好坏", filter.check());
        EXPECT_FALSE(bad.passed);
        EXPECT_EQ(bad.refusal, c.filtered);
        // Unlike a society name, a text may contain blanks.
        EXPECT_TRUE(checkSocietyText(c.kind, u"好 棋", filter.check()).passed) << "blanks are fine in texts";
    }
}

// Creating needs experience 1000 and silver 3000, and experience is checked first: 999 experience
// with 0 silver still gets the experience toast. A player already in a society (7) gets nothing,
// however rich.
TEST(SocietyDialogRules, CreatingAndJoiningFollowExperienceSilverAndMembership)
{
    struct Create {
        uint32_t society, experience, silver;
        SocietyCreateStep step;
    };
    for (const Create& c :
         {Create{0, 1000, 3000, SocietyCreateStep::confirm}, Create{0, 999, 3000, SocietyCreateStep::experienceToast},
          Create{0, 999, 0, SocietyCreateStep::experienceToast}, Create{0, 1000, 2999, SocietyCreateStep::silverNotice},
          Create{7, 5000, 9000, SocietyCreateStep::nothing}})
        EXPECT_EQ(societyCreateStep(c.society, c.experience, c.silver), c.step)
            << c.society << " " << c.experience << " " << c.silver;

    struct Join {
        uint32_t own, shown, experience;
        SocietyJoinStep step;
    };
    // Joining sends when the player has no society, a society is shown and experience is at least
    // 100. With no society shown, or with one already joined, nothing happens.
    for (const Join& c : {Join{0, 9, 100, SocietyJoinStep::send}, Join{0, 9, 99, SocietyJoinStep::experienceToast},
                          Join{0, 0, 500, SocietyJoinStep::nothing}, Join{3, 9, 500, SocietyJoinStep::nothing}})
        EXPECT_EQ(societyJoinStep(c.own, c.shown, c.experience), c.step) << c.own << " " << c.shown;
}

TEST(SocietyDialogRules, ManagersManageAndOnlyThePresidentStays)
{
    // Among roles 0, 1, 4 and 5, the managers are 4 and 5, and only role 5 may not leave.
    for (uint8_t role : {0, 1, 4, 5}) {
        EXPECT_EQ(isSocietyManager(role), role >= 4) << int(role);
        EXPECT_EQ(mayLeaveSociety(role), role != 5) << int(role);
    }
}

TEST(SocietyDialogRules, DonatingNeedsSilverThenExperienceAndOneStepIsAQuestion)
{
    using Step = SocietyDonatePlan::Step;
    struct Case {
        uint32_t silver, experience;
        Step step;
        std::u16string refusal;
        uint32_t max;
    };
    // Silver is checked before experience. Whenever the donation goes ahead, the maximum is the
    // player's whole silver, even when it is no multiple of the 1000 step (5500). With exactly
    // 1000 silver the only possible amount is 1000, so the plan asks for confirmation instead of
    // offering a choice.
    const Case cases[] = {
        {999, 5000, Step::refuse, u"您的银两不足1000银两，无法捐献！", 0},
        // Silver is looked at first.
        {999, 0, Step::refuse, u"您的银两不足1000银两，无法捐献！", 0},
        {5000, 999, Step::refuse, u"达到5级的玩家才能进行捐献！", 0},
        {1000, 1000, Step::confirmOneStep, u"", 1000},
        {5500, 1000, Step::chooseAmount, u"", 5500},
    };
    for (const Case& c : cases) {
        const SocietyDonatePlan plan = societyDonatePlan(c.silver, c.experience);
        EXPECT_EQ(plan.step, c.step) << c.silver << " " << c.experience;
        EXPECT_EQ(plan.refusal, c.refusal) << c.silver;
        // The amount range is only meaningful when the donation is not refused, so refused plans
        // leave it unchecked.
        if (c.step != Step::refuse) {
            EXPECT_EQ(plan.min, 1000u);
            EXPECT_EQ(plan.start, 1000u);
            EXPECT_EQ(plan.increment, 1000u);
            EXPECT_EQ(plan.max, c.max);
        }
    }
}

TEST(SocietyDialogRules, TheRecruitFundCountsOnlyForTheOwnSocietyShown)
{
    struct Case {
        uint8_t role;
        uint32_t own, shown, fund;
        bool allowed;
        std::u16string refusal;
    };
    const std::u16string kFund = u"棋社基金不足1000银两，不能发布招募广告！";
    // The role gate comes before the fund: roles 0 and 1 are refused even with 9000 in the fund.
    // The fund only counts when the shown society is the player's own. With another society shown,
    // or none (0), a fund of 0 still allows recruiting.
    const Case cases[] = {
        {1, 5, 5, 9000, false, u"社长和副社长才能发布招募！"},
        {0, 5, 5, 9000, false, u"社长和副社长才能发布招募！"},
        {4, 5, 5, 999, false, kFund},
        {4, 5, 5, 1000, true, u""},
        // Another society shown: its fund says nothing of the own.
        {5, 5, 8, 0, true, u""},
        {5, 5, 0, 0, true, u""},
    };
    for (const Case& c : cases) {
        const SocietyRecruitGate gate = societyRecruitGate(c.role, c.own, c.shown, c.fund);
        EXPECT_EQ(gate.allowed, c.allowed) << int(c.role) << " " << c.shown << " " << c.fund;
        EXPECT_EQ(gate.refusal, c.refusal) << int(c.role) << " " << c.shown << " " << c.fund;
    }
}
