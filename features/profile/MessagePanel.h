#pragma once
// The player's mail (plaza main 7) and his past stakes (plaza main 15 sub
// 100: whole 151-byte records), two tabs of one popup. The panel also drives
// the plaza's badge for new mail.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/profile/MessageModel.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

class AwardPanel;
class BetRecordListControl;
class MessageListControl;
class PopupLayer;

namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
}
} // namespace cocos2d

class MessagePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr size_t kBetRecordSize = sizeof(tagGameBetRecordItem);
    static constexpr size_t kReplyLength = 99;

    CREATE_FUNC(MessagePanel)

    void show(bool visible) override;

    // Plaza main 7.
    virtual bool onMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 15 sub 100; false unless the size is a whole number of records.
    virtual bool onBetRecords(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 7 sub 110 with the player's id; the loading flag holds for a second.
    void queryMessages();
    // Empties the message view and the list; nothing before the panel is built.
    void reset();

    // The tabs, the row opening, the answer and the claim, as the buttons do them.
    void openMailTab();
    void openStakesTab();
    void openRow(int row);
    void answerSelected();
    void claimSelected();
    // The answer dialog's OK: filtered words give a toast and send nothing.
    void sendReply(uint32_t recipientId, const std::u16string& text);

    void setAwardPanel(AwardPanel* award) { _awardPanel = award; }
    // The item detail popup for an attachment.
    std::function<void(uint32_t itemId)> itemDetailOpener;
    // Where "发送成功！" shows: the plaza screen when set, else the panel.
    cocos2d::Node* toastHost = nullptr;

    // Bet records taken since the stakes tab was last opened or the panel reset.
    size_t getBetRecordCount() const { return _model.betRecordCount(); }
    const MessageModel& model() const { return _model; }
    bool isLoading() const { return _model.loading; }
    MessageListControl* getMessageList() const { return _list; }
    cocos2d::Label* getSenderLabel() const { return _senderLabel; }
    cocos2d::Label* getContentLabel() const { return _contentLabel; }
    cocos2d::ui::Button* getReplyButton() const { return _replyButton; }
    cocos2d::ui::Button* getClaimButton() const { return _claimButton; }
    cocos2d::ui::Button* getSlotButton(int slot) const { return _slots[slot].frame; }
    cocos2d::Label* getSlotCount(int slot) const { return _slots[slot].count; }
    cocos2d::Sprite* getSlotIcon(int slot) const { return _slots[slot].icon; }
    cocos2d::Node* getAttachments() const { return _attachments; }
    cocos2d::Sprite* getMailEmpty() const { return _mailEmpty; }
    cocos2d::Sprite* getStakesEmpty() const { return _stakesEmpty; }
    cocos2d::Node* getMailPage() const { return _mailPage; }
    cocos2d::Node* getStakesPage() const { return _stakesPage; }
    BetRecordListControl* getStakesList() const { return _stakesList; }

protected:
    void initUI() override;

private:
    struct Slot {
        cocos2d::ui::Button* frame = nullptr;
        cocos2d::Sprite* icon = nullptr;
        cocos2d::Label* count = nullptr;
    };

    bool onList(const uint8_t* data, uint16_t size);
    bool onContent(const uint8_t* data, uint16_t size);
    bool onClaimResult(const uint8_t* data, uint16_t size);
    bool onFailure(const uint8_t* data, uint16_t size);
    void showView();
    void refreshEmptyState();
    void clearStakesList();
    void onQueryTimer();
    void selectTab(bool mail);
    void toast(const std::u16string& text, cocos2d::Node* host);

    UserDefaultReadStore _readStore;
    MessageModel _model{_readStore};
    AwardPanel* _awardPanel = nullptr;

    cocos2d::Node* _mailPage = nullptr;
    cocos2d::Node* _stakesPage = nullptr;
    cocos2d::Label* _title = nullptr;
    cocos2d::ui::Button* _mailTab = nullptr;
    cocos2d::ui::Button* _stakesTab = nullptr;
    MessageListControl* _list = nullptr;
    cocos2d::Label* _senderLabel = nullptr;
    cocos2d::Label* _contentLabel = nullptr;
    cocos2d::ui::Button* _replyButton = nullptr;
    cocos2d::ui::Button* _claimButton = nullptr;
    cocos2d::Node* _attachments = nullptr;
    Slot _slots[4];
    cocos2d::Sprite* _mailEmpty = nullptr;
    cocos2d::Sprite* _stakesEmpty = nullptr;
    BetRecordListControl* _stakesList = nullptr;
};
