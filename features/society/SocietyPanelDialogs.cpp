// The society management dialogs: found, join, leave, donate, recruit and
// the two texts. Each is a chain of popups whose callbacks carry what the
// next step needs; the checks themselves are SocietyDialogRules.

#include "features/society/SocietyPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "features/society/SocietyDialogRules.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

using namespace cocos2d;

namespace {

// Seconds the yes/no questions in these dialogs stay open, passed to every askQuestion here.
constexpr uint32_t kDialogQuestionSeconds = 30;
// Seconds the plaza toasts for the level limits stay up.
constexpr float kDialogPlazaToastSeconds = 2.0f;

// Returns null when no global user exists. The two helpers below then report 0 experience and 0
// silver, so every gate fed by them sees a player with neither.
const tagGlobalUserData* dialogOwnUser()
{
    return CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
}

uint32_t dialogOwnExperience()
{
    const tagGlobalUserData* user = dialogOwnUser();
    return user ? uint32_t(user->experience) : 0;
}

uint32_t dialogOwnSilver()
{
    const tagGlobalUserData* user = dialogOwnUser();
    return user ? uint32_t(user->silver) : 0;
}

// The filter given to every name and text check here is the resource manager's word filter,
// wrapped as a SocietyTextCleanCheck.
SocietyTextCleanCheck dialogFilter()
{
    return [](const std::u16string& text) { return ResourceManager::getInstance()->isTextClean(text); };
}

} // namespace

// Founding is a chain: societyCreateStep, then a confirm question, then a name prompt, then a
// declaration prompt, then requestCreate. A toast, a notice or a closed question ends the chain
// with nothing sent.
void SocietyPanel::createSociety()
{
    const uint32_t own = SocietyModel::ownSocietyId();
    switch (societyCreateStep(own, dialogOwnExperience(), dialogOwnSilver())) {
    case SocietyCreateStep::nothing: return;
    case SocietyCreateStep::experienceToast:
        _popups.showPlazaToast(u"达到5级的玩家才能创建棋社！", kDialogPlazaToastSeconds);
        return;
    case SocietyCreateStep::silverNotice:
        _popups.showNotice(u"建立棋社", u"建立棋社需要花费3000银两.您的银两不足!");
        return;
    case SocietyCreateStep::confirm:
        _popups.askQuestion(
            u"建立棋社需要花费3000银两.您确定要建立吗？", kDialogQuestionSeconds, [this] { promptSocietyName(); },
            u"建立棋社");
        return;
    }
}

void SocietyPanel::promptSocietyName()
{
    // The prompt is given a limit of 10. A name that fails checkSocietyName shows its refusal,
    // when it has one, and ends the chain without asking again.
    _popups.promptText(u"请输入新棋社名称", 10, [this](const std::u16string& name) {
        const SocietyTextCheck check = checkSocietyName(name, dialogFilter());
        if (!check.passed) {
            if (!check.refusal.empty()) showToast(check.refusal);
            return;
        }
        // The accepted name travels by value into the declaration prompt's callback, which sends
        // it together with the declaration.
        promptNewDeclaration(name);
    });
}

void SocietyPanel::promptNewDeclaration(const std::u16string& name)
{
    _popups.promptText(
        u"请输入棋社宣言", societyTextLimit(SocietyText::declaration), [this, name](const std::u16string& declaration) {
            const SocietyTextCheck check = checkSocietyText(SocietyText::declaration, declaration, dialogFilter());
            if (!check.passed) {
                if (!check.refusal.empty()) showToast(check.refusal);
                return;
            }
            _model.requestCreate(name, declaration);
        });
}

// societyJoinStep compares the player's society with the one shown on the panel and checks
// experience. Only the send step reaches the model.
void SocietyPanel::applyJoin()
{
    switch (societyJoinStep(SocietyModel::ownSocietyId(), _model.currentSociety().societyId, dialogOwnExperience())) {
    case SocietyJoinStep::nothing: return;
    case SocietyJoinStep::experienceToast:
        _popups.showPlazaToast(u"达到2级的玩家才能加入棋社！", kDialogPlazaToastSeconds);
        return;
    case SocietyJoinStep::send: _model.requestJoin(); return;
    }
}

// Roles that mayLeaveSociety refuses get a toast and no question. The others must confirm before
// requestQuit is sent.
void SocietyPanel::quitSociety()
{
    if (!mayLeaveSociety(SocietyModel::ownRole())) {
        showToast(u"社长不能退出棋社！");
        return;
    }
    _popups.askQuestion(u"你确定要 [ 退出棋社 ] 吗？", kDialogQuestionSeconds, [this] { _model.requestQuit(); });
}

// societyDonatePlan, fed with silver and experience, picks among refusing, a single-amount
// question and a number dialog bounded by plan.min, plan.max, plan.start and plan.increment.
void SocietyPanel::donate()
{
    const SocietyDonatePlan plan = societyDonatePlan(dialogOwnSilver(), dialogOwnExperience());
    switch (plan.step) {
    case SocietyDonatePlan::Step::refuse: showToast(plan.refusal); return;
    case SocietyDonatePlan::Step::confirmOneStep: {
        // No number dialog can hold a single value: a question stands for it.
        const uint32_t amount = plan.min;
        _popups.askQuestion(u"捐献1000银两吗？", kDialogQuestionSeconds,
                            [this, amount] { _model.requestDonate(amount); });
        return;
    }
    case SocietyDonatePlan::Step::chooseAmount: {
        PopupNumberEdit* edit =
            PopupNumberEdit::create(u"捐献银两的数目   ", plan.min, plan.max, plan.start, false, plan.increment);
        // A dialog that could not be made is never used.
        if (!edit) return;
        std::weak_ptr<int> alive = _popups.alive();
        edit->setCallback([this, alive, edit](int result) {
            // The dialog pointer is captured raw and read on OK. A value of 0 sends nothing, as do
            // Cancel and an expired popup host.
            if (alive.expired() || result != PopupLayer::kResultOk || edit->value == 0) return;
            _model.requestDonate(edit->value);
        });
        _popups.queuePopup(edit);
        return;
    }
    }
}

// societyRecruitGate checks role, own society, the shown society and its fund, once, before the
// question. The fund is not checked again after the text is entered.
void SocietyPanel::publishRecruit()
{
    const tagSocietyInfo& shown = _model.currentSociety();
    const SocietyRecruitGate gate =
        societyRecruitGate(SocietyModel::ownRole(), SocietyModel::ownSocietyId(), shown.societyId, shown.fund);
    if (!gate.allowed) {
        showToast(gate.refusal);
        return;
    }
    _popups.askQuestion(
        u"花费1000棋社基金发布招募信息吗？", kDialogQuestionSeconds,
        [this] {
            _popups.promptText(
                u"请输入招募广告语", societyTextLimit(SocietyText::recruit), [this](const std::u16string& text) {
                    const SocietyTextCheck check = checkSocietyText(SocietyText::recruit, text, dialogFilter());
                    if (!check.passed) {
                        if (!check.refusal.empty()) showToast(check.refusal);
                        return;
                    }
                    _model.requestRecruit(text);
                });
        },
        u"发布招募");
}

// Only roles that isSocietyManager accepts can open the declaration prompt. Its limit and check
// both come from SocietyText::declaration.
void SocietyPanel::editDeclaration()
{
    if (!isSocietyManager(SocietyModel::ownRole())) {
        showToast(u"社长和副社长才有此权限！");
        return;
    }
    _popups.promptText(
        u"请输入棋社宣言", societyTextLimit(SocietyText::declaration), [this](const std::u16string& text) {
            const SocietyTextCheck check = checkSocietyText(SocietyText::declaration, text, dialogFilter());
            if (!check.passed) {
                if (!check.refusal.empty()) showToast(check.refusal);
                return;
            }
            _model.requestDeclaration(text);
        });
}

// Same gate as the declaration edit, with SocietyText::notice supplying the limit and the check.
void SocietyPanel::editNotice()
{
    if (!isSocietyManager(SocietyModel::ownRole())) {
        showToast(u"社长和副社长才有此权限！");
        return;
    }
    _popups.promptText(u"请输入棋社内部公告", societyTextLimit(SocietyText::notice),
                       [this](const std::u16string& text) {
                           const SocietyTextCheck check = checkSocietyText(SocietyText::notice, text, dialogFilter());
                           if (!check.passed) {
                               if (!check.refusal.empty()) showToast(check.refusal);
                               return;
                           }
                           _model.requestNotice(text);
                       });
}
