/*
 * Pure checks behind the society dialogs: each function turns the player's text or numbers into a
 * pass, a refusal message or the next dialog step, and keeps no state. Gates test their conditions
 * in a fixed order, so the first failing condition decides the outcome.
 */
#include "features/society/SocietyDialogRules.h"

SocietyTextCheck checkSocietyName(const std::u16string& name, const SocietyTextCleanCheck& isClean)
{
    // Length is counted in UTF-16 units, and the filter runs before the blank test, so a name with
    // both a filtered word and a space gets the filter message.
    if (name.size() < 2 || name.size() > 10) return {false, u"棋社名称2~10个字，请重新输入！"};
    if (isClean && !isClean(name)) return {false, u"棋社名称中含有敏感字符，请重新输入！"};
    if (name.find(u' ') != std::u16string::npos) return {false, u"棋社名称不能含有空格，请重新输入！"};
    return {};
}

size_t societyTextLimit(SocietyText kind)
{
    switch (kind) {
    case SocietyText::declaration: return 40;
    case SocietyText::notice: return 60;
    case SocietyText::recruit: return 30;
    }
    return 0;
}

SocietyTextCheck checkSocietyText(SocietyText kind, const std::u16string& text, const SocietyTextCleanCheck& isClean)
{
    // The dialogs stop at the limit; a longer text would be cut by its field, so it goes nowhere.
    if (text.size() > societyTextLimit(kind)) return {false, u""};
    // This runs only after the length test: an empty text passes, and any text within the limit
    // passes when no filter function is set.
    if (text.empty() || !isClean || isClean(text)) return {};
    switch (kind) {
    case SocietyText::declaration: return {false, u"棋社宣言中含有敏感字符，请重新输入！"};
    case SocietyText::notice: return {false, u"棋社内部公告中含有敏感字符，请重新输入！"};
    case SocietyText::recruit: return {false, u"招募广告语中含有敏感字符，请重新输入！"};
    }
    return {false, u""};
}

bool isSocietyManager(uint8_t role)
{
    return role > 3;
}

SocietyCreateStep societyCreateStep(uint32_t ownSocietyId, uint32_t experience, uint32_t silver)
{
    if (ownSocietyId != 0) return SocietyCreateStep::nothing;
    if (experience < kSocietyFoundingExperience) return SocietyCreateStep::experienceToast;
    // Example: no society, experience 1200 and silver 2500 pass the experience test (1000) but
    // fail the silver one (3000), which gives silverNotice.
    if (silver < kSocietyFoundingSilver) return SocietyCreateStep::silverNotice;
    return SocietyCreateStep::confirm;
}

SocietyJoinStep societyJoinStep(uint32_t ownSocietyId, uint32_t shownSocietyId, uint32_t experience)
{
    if (ownSocietyId != 0 || shownSocietyId == 0) return SocietyJoinStep::nothing;
    if (experience < kSocietyJoinExperience) return SocietyJoinStep::experienceToast;
    return SocietyJoinStep::send;
}

bool mayLeaveSociety(uint8_t role)
{
    return role != 5;
}

SocietyDonatePlan societyDonatePlan(uint32_t silver, uint32_t experience)
{
    SocietyDonatePlan plan;
    if (silver < kSocietyDonateStep) {
        plan.refusal = u"您的银两不足1000银两，无法捐献！";
        return plan;
    }
    if (experience < kSocietyDonateExperience) {
        plan.refusal = u"达到5级的玩家才能进行捐献！";
        return plan;
    }
    plan.min = plan.start = plan.increment = kSocietyDonateStep;
    plan.max = silver;
    // With exactly 1000 silver, min equals max and the one-step confirmation is chosen; 2500
    // silver gives min and start 1000, max 2500 and increment 1000.
    plan.step =
        silver > kSocietyDonateStep ? SocietyDonatePlan::Step::chooseAmount : SocietyDonatePlan::Step::confirmOneStep;
    return plan;
}

SocietyRecruitGate societyRecruitGate(uint8_t role, uint32_t ownSocietyId, uint32_t shownSocietyId, uint32_t shownFund)
{
    if (!isSocietyManager(role)) return {false, u"社长和副社长才能发布招募！"};
    // The fund is tested only when the shown society is the player's own, so a manager viewing any
    // other society passes.
    if (ownSocietyId != 0 && shownSocietyId == ownSocietyId && shownFund < kSocietyRecruitFund)
        return {false, u"棋社基金不足1000银两，不能发布招募广告！"};
    return {true, u""};
}
