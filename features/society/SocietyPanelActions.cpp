// The society panel's list selections and the member and application row menus.

#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/CSVParser.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyCatalogue.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyMenuRules.h"
#include "widgets/AboveLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

constexpr uint32_t kConfirmSeconds = 60;

} // namespace

// ---- list selections ----

template <typename Record, typename ListControl>
const Record* SocietyPanel::selectedRecord(ListControl* list, ListEvent type) const
{
    if (!list || type != ListEvent::ON_SELECTED_ITEM_END) return nullptr;
    return list->getItem(int(list->getCurSelectedIndex()));
}

void SocietyPanel::chooseSociety(uint32_t societyId)
{
    if (societyId != 0) _model.requestSocietyInfo(societyId);
    if (SocietyModel::ownSocietyId() == 0 && _pages.applyJoinButton) _pages.applyJoinButton->setVisible(true);
    _model.setShownSocietyId(societyId);
}

void SocietyPanel::onRankListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietyRankItem>(_lists.rankList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onRecruitListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietyRecruitItem>(_lists.recruitList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onSearchListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietySearchItem>(_lists.searchList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onExchangeListEvent(Ref*, ListEvent type)
{
    const auto* record = selectedRecord<tagSocietyExchangeListItemEx>(_lists.exchangeList, type);
    // A refused match has nothing more to show.
    if (record && record->status != 2) _model.requestExchangeDetail(record->exchangeId);
}

void SocietyPanel::onFundListEvent(Ref*, ListEvent)
{
}

void SocietyPanel::onNoAidCheckBox(Ref* sender, ui::CheckBox::EventType type)
{
    if (!sender || sender != _match.noAidCheckBox) return;
    // A packed field: changed by value, never through a reference.
    tagExchangeMatch& match = _model.exchangeMatch();
    const uint32_t flags = match.flags;
    match.flags = type == ui::CheckBox::EventType::SELECTED ? flags | 1u : flags & ~1u;
}

void SocietyPanel::requestRecruitBoard()
{
    _model.requestRecruitBoard();
}

void SocietyPanel::promptSocietySearch()
{
    PopupStringEdit* prompt = PopupStringEdit::create(u"棋社名关键字", 10, false);
    if (!prompt) return;
    std::weak_ptr<int> alive = _popups.alive();
    prompt->setCallback([this, alive, prompt](int result) {
        if (alive.expired() || result != PopupLayer::kResultOk) return;
        const std::u16string keyword = prompt->getText();
        if (keyword.empty()) {
            showToast(u"关键字过短，请重新输入！");
            return;
        }
        _model.requestSearch(keyword);
    });
    _popups.queuePopup(prompt);
}

bool SocietyPanel::loadExchangeRules()
{
    if (!_lists.exchangeTextList) return false;
    _lists.exchangeTextList->removeAll();
    const std::string path = "introduction_12.csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    if (rows.size() < 2) return false;
    for (const tagTextItem& item : exchangeRuleItems(rows)) _lists.exchangeTextList->addItem(item);
    return true;
}

void SocietyPanel::playMapOpenAnimation()
{
    if (!_mapClipper) return;
    std::vector<cocos2d::Node*> parts{_mapClipper->getStencil(), _mapClipper->getChildByName("MapFrameTop"),
                                      _mapClipper->getChildByName("MapFrameBottom")};
    for (cocos2d::Node* part : parts) {
        if (!part) continue;
        part->stopAllActions();
        part->setScaleX(0.7f);
        part->runAction(ScaleTo::create(0.5f, 1.0f));
    }
}

const char16_t* SocietyPanel::getSocietyName(uint32_t societyId)
{
    return ResourceManager::getInstance()->getSocietyName(societyId);
}

// ---- row menus ----

void SocietyPanel::onMemberListEvent(Ref*, ListEvent type)
{
    openMemberMenu(selectedRecord<tagSocietyMemberItem>(_lists.memberList, type));
}

PopupMenu* SocietyPanel::openMemberMenu(const tagSocietyMemberItem* record)
{
    if (!record) return nullptr;
    // The menu and everything it leads to keep their own copy: a reload frees the rows.
    const tagSocietyMemberItem kept = *record;
    const bool self = kept.userId == SocietyModel::ownUserId();
    PopupMenu* menu = _popups.showMenu(memberMenuItems(SocietyModel::ownRole(), kept.role, self, kept.matchBoard),
                                       "menu_item_2x_normal.png", "menu_item_2x_selected.png");
    if (menu) menu->setCallback([this, kept](int tag) { onMemberMenu(tag, kept); });
    return menu;
}

void SocietyPanel::changeMemberRow(uint32_t userId, const std::function<void(tagSocietyMemberItem&)>& change)
{
    if (!_lists.memberList) return;
    const tagSocietyMemberItem* row = _lists.memberList->findItem(userId);
    if (!row) return;
    tagSocietyMemberItem updated = *row;
    change(updated);
    _lists.memberList->updateItem(updated);
}

void SocietyPanel::setMatchBoard(const tagSocietyMemberItem& kept, uint8_t board)
{
    if (board != 0 && _lists.memberList) {
        // A board belongs to one row at most: its holder gives it up first.
        for (int i = 0; i < _lists.memberList->getItemCount(); ++i) {
            const tagSocietyMemberItem* holder = _lists.memberList->getItem(i);
            if (holder->matchBoard != board) continue;
            tagSocietyMemberItem freed = *holder;
            freed.matchBoard = 0;
            _lists.memberList->updateItem(freed);
            break;
        }
    }
    changeMemberRow(kept.userId, [board](tagSocietyMemberItem& row) { row.matchBoard = board; });
    _model.requestSetMatchBoard(kept.userId, board);
}

void SocietyPanel::onMemberMenu(int tag, tagSocietyMemberItem kept)
{
    const uint32_t member = kept.userId;
    switch (tag) {
    case kMenuViewInfo: sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &member, sizeof member); break;
    case kMenuTransferPresident:
        _popups.askQuestion(u"你确定要转让社长吗？", kConfirmSeconds, [this, member] {
            changeMemberRow(member, [](tagSocietyMemberItem& row) { row.role = 5; });
            changeMemberRow(SocietyModel::ownUserId(), [](tagSocietyMemberItem& row) { row.role = 4; });
            _model.requestTransferPresident(member);
        });
        break;
    case kMenuTakeOverPresident:
        _popups.askQuestion(u"你确定要接替社长职位吗？", kConfirmSeconds,
                            [this, member] { _model.requestTakeOverPresident(member); });
        break;
    case kMenuPromote:
    case kMenuDemote: {
        const int role = societyRoleAfter(tag, kept.role);
        if (role < 0) break;
        changeMemberRow(member, [role](tagSocietyMemberItem& row) { row.role = uint8_t(role); });
        _model.requestSetRole(member, kept.role, uint8_t(role));
        break;
    }
    case kMenuExpel:
        _popups.askQuestion(u"你确定要开除该成员吗？", kConfirmSeconds, [this, member] {
            // Removed by the record found now, never by a pointer kept from before.
            if (_lists.memberList) _lists.memberList->removeItem(_lists.memberList->findItem(member));
            _model.requestExpel(member);
        });
        break;
    case kMenuClearBoard: setMatchBoard(kept, 0); break;
    case kMenuSetBoard: {
        PopupNumberEdit* edit = PopupNumberEdit::create(u"设定他的比赛台次   ", 1, 8, 1, false, 1);
        if (!edit) break;
        std::weak_ptr<int> alive = _popups.alive();
        edit->setCallback([this, alive, edit, kept](int result) {
            if (alive.expired() || result != PopupLayer::kResultOk || edit->value == 0) return;
            setMatchBoard(kept, uint8_t(edit->value));
        });
        _popups.queuePopup(edit);
        break;
    }
    default: break;
    }
}

void SocietyPanel::onApplyListEvent(Ref*, ListEvent type)
{
    openApplyMenu(selectedRecord<tagSocietyApplyItem>(_lists.applyList, type));
}

PopupMenu* SocietyPanel::openApplyMenu(const tagSocietyApplyItem* record)
{
    if (!record) return nullptr;
    const uint32_t applicant = record->userId;
    PopupMenu* menu = _popups.showMenu(applyMenuItems(SocietyModel::ownRole()), "menu_item_3x_normal.png",
                                       "menu_item_3x_selected.png");
    if (menu) menu->setCallback([this, applicant](int tag) { onApplyMenu(tag, applicant); });
    return menu;
}

void SocietyPanel::onApplyMenu(int tag, uint32_t applicantId)
{
    switch (tag) {
    case kMenuViewInfo:
        sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &applicantId, sizeof applicantId);
        break;
    case kMenuApprove: _model.requestApprove(applicantId); break;
    case kMenuRefuse: _model.requestRefuse(applicantId); break;
    default: break;
    }
}
