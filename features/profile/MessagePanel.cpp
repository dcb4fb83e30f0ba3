/*
 * Runs the message box panel with a mail tab and a stakes tab, each a page node switched by
 * selectTab. initUI builds the widgets once. show, openMailTab and openStakesTab clear old state;
 * the two tab openers then send a list request and start a one-second timer that ends loading, so
 * refreshEmptyState can show the empty pictures. Server replies arrive through onMessage and
 * onBetRecords and are parsed by MessageModel. The list, content view, attachment slots and claim
 * button are then redrawn from the model. Selecting a row sends the content request, and the reply
 * and claim buttons act on the selected row.
 */
#include "features/profile/MessagePanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "features/profile/BetRecordListControl.h"
#include "features/profile/MessageListControl.h"
#include "features/profile/ProfileCatalogue.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace cocos2d;

namespace {

const Color4B kMailText(108, 49, 10, 255);
const Color4B kMailTitle(118, 74, 44, 255);
// Passed to loadAtlas at the start of initUI, before any frame below is looked up.
constexpr unsigned kMessageAtlas = 14;

ui::Button* mailButton(const std::string& frame, const std::string& title, float fontSize)
{
    // One frame serves the normal, pressed and disabled states, so a press shows only through the
    // zoom action.
    ui::Button* button = createButton(frame, frame, frame);
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.1f);
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(fontSize);
    button->setTitleText(title);
    return button;
}

ui::Scale9Sprite* mailBox(const std::string& frame, const Size& size, const Vec2& at, const Vec2& anchor)
{
    ui::Scale9Sprite* box = createFrameScale9(frame);
    box->setContentSize(size);
    box->setAnchorPoint(anchor);
    box->setPosition(at);
    return box;
}

} // namespace

void MessagePanel::initUI()
{
    ResourceManager::getInstance()->loadAtlas(kMessageAtlas);
    setPanelSize(Size(960, 640));
    // All positions below are offsets from these panel edges, read after setPanelSize.
    const float left = panelLeft(), right = panelRight(), top = panelTop(), bottom = panelBottom();

    PanelChrome chrome;
    chrome.title = "消息";
    chrome.titleColour = kMailTitle;
    chrome.ribbon = TitleRibbon::Narrow;
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    chrome.onClose = [this] {
        playSoundEffect(8);
        show(false);
    };
    // Only the title label is kept, so selectTab can switch it between the two page titles.
    _title = buildChrome(chrome).title;

    const auto tab = [&](const std::string& title, float y, bool mail) {
        ui::Button* button = createButton("tag1_normal.png", "tag1_selected.png", "tag1_selected.png");
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(26);
        button->setTitleColor(Color3B(85, 57, 35));
        // The title is split after its first 3 bytes to stack it. Each of these titles is two
        // characters of 3 UTF-8 bytes, so "邮件" becomes "邮\n件".
        button->setTitleText(title.substr(0, 3) + "\n" + title.substr(3));
        button->setPosition(Vec2(right - 44, y));
        // Only a completed touch acts; began, moved and cancelled events are ignored.
        button->addTouchEventListener([this, mail](Ref*, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            playSoundEffect(8);
            if (mail) {
                openMailTab();
            } else {
                openStakesTab();
            }
        });
        addChild(button, 1);
        return button;
    };
    _mailTab = tab("邮件", top - 171, true);
    _stakesTab = tab("竞猜", top - 304, false);
    Sprite* rope = createFrameSprite("tag1_rope_x2.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    addChild(rope, 2);

    _mailPage = Node::create();
    addChild(_mailPage, 1);
    _stakesPage = Node::create();
    addChild(_stakesPage, 1);

    _mailPage->addChild(mailBox("scale9_bg3.png", Size(300, 500), Vec2(left + 60, bottom + 40), Vec2(0, 0)));
    _list = MessageListControl::create();
    // The store must be set before rows are added, since each row draws its read mark through it.
    _list->setReadStore(&_readStore);
    _list->setContentSize(Size(280, 480));
    _list->setAnchorPoint(Vec2(0, 0));
    _list->setPosition(Vec2(left + 70, bottom + 50));
    _list->setBounceEnabled(true);
    _list->addEventListener([this](Ref*, ui::ListView::EventType type) {
        // Selecting a row sends the content request through openRow; the reply fills the content
        // view.
        if (type == ui::ListView::EventType::ON_SELECTED_ITEM_END) openRow(int(_list->getCurSelectedIndex()));
    });
    _mailPage->addChild(_list, 1);
    _mailPage->addChild(mailBox("scale9_text_bg1.png", Size(500, 500), Vec2(left + 620, bottom + 40), Vec2(0.5f, 0)));
    for (float y : {bottom + 470, bottom + 130}) {
        Sprite* line = createFrameSprite("split_line_h.png");
        line->setScaleX(3.6f);
        line->setPosition(Vec2(left + 620, y));
        _mailPage->addChild(line, 1);
    }
    _senderLabel = createWidgetLabel("", 24);
    _senderLabel->setTextColor(kMailText);
    _senderLabel->setAnchorPoint(Vec2(0, 0.5f));
    _senderLabel->setPosition(Vec2(left + 400, bottom + 500));
    _mailPage->addChild(_senderLabel, 1);
    _contentLabel = createWidgetLabel("", 24);
    _contentLabel->setTextColor(kMailText);
    _contentLabel->setDimensions(440, 220);
    _contentLabel->setAnchorPoint(Vec2(0, 1));
    _contentLabel->setPosition(Vec2(left + 400, bottom + 450));
    _mailPage->addChild(_contentLabel, 1);

    const auto action = [&](const std::string& title, bool reply) {
        ui::Button* button = mailButton("std_btn_2x.png", title, 30);
        // White on the brown button reads only with its dark rim.
        if (Label* text = button->getTitleRenderer()) {
            text->enableOutline(Color4B(108, 49, 10, 255), 2);
            text->setAdditionalKerning(5);
        }
        button->setScale(0.75f);
        button->setPosition(Vec2(left + 620, bottom + 80));
        // Both action buttons share one spot and start hidden. showView shows at most one of them,
        // because the model never sets both replyShown and claimShown.
        button->setVisible(false);
        button->addTouchEventListener([this, reply](Ref*, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            playSoundEffect(8);
            if (reply) {
                answerSelected();
            } else {
                claimSelected();
            }
        });
        _mailPage->addChild(button, 2);
        return button;
    };
    _replyButton = action("回复", true);
    _claimButton = action("领取", false);

    _attachments = Node::create();
    _attachments->setVisible(false);
    _mailPage->addChild(_attachments, 2);
    for (int i = 0; i < 4; ++i) {
        const float x = left + 440 + 95 * float(i);
        Slot& slot = _slots[i];
        slot.frame = createButton("item_frame.png", "item_frame.png", "item_frame.png");
        slot.frame->setScale(0.8f);
        slot.frame->setPressedActionEnabled(true);
        slot.frame->setZoomScale(0.03f);
        slot.frame->setPosition(Vec2(x, bottom + 180));
        slot.frame->addTouchEventListener([this, i](Ref*, ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED) return;
            playSoundEffect(8);
            // The frame's tag holds the slot's item id, set in showView. A tag of 0 marks an empty
            // slot and opens nothing.
            const int tag = _slots[i].frame->getTag();
            if (tag >= 1 && itemDetailOpener) itemDetailOpener(uint32_t(tag));
        });
        _attachments->addChild(slot.frame, 1);
        slot.icon = createFrameSprite("blank.png");
        slot.icon->setPosition(Vec2(x, bottom + 180));
        _attachments->addChild(slot.icon, 2);
        slot.count = Label::createWithBMFont("num.fnt", "");
        // Falls back to a plain label when the bitmap font cannot be loaded.
        if (!slot.count) slot.count = createWidgetLabel("", 16);
        slot.count->setScale(0.5f);
        slot.count->setPosition(Vec2(x, bottom + 150));
        _attachments->addChild(slot.count, 3);
    }

    _stakesPage->addChild(
        mailBox("scale9_text_bg1.png", Size(740, 500), Vec2(designCenterX, bottom + 40), Vec2(0.5f, 0)));
    _stakesList = BetRecordListControl::create();
    _stakesList->setContentSize(Size(BetRecordListControl::kRowWidth, 480));
    _stakesList->setPosition(Vec2(designCenterX - BetRecordListControl::kRowWidth / 2, bottom + 50));
    _stakesList->setItemsMargin(4);
    _stakesList->setScrollBarEnabled(false);
    _stakesPage->addChild(_stakesList, 1);
    _stakesPage->setVisible(false);
    // The mail tab starts selected, and a selected tab is disabled so it cannot be pressed again.
    _mailTab->setEnabled(false);
    // loading starts true in the model, so no empty picture appears until a query's timer runs.
    refreshEmptyState();
}

void MessagePanel::show(bool visible)
{
    // Hiding does nothing more. Each showing clears old data and returns to the mail tab.
    DelayInitLayer::show(visible);
    if (!visible) return;
    reset();
    selectTab(true);
    refreshEmptyState();
}

void MessagePanel::selectTab(bool mail)
{
    _mailPage->setVisible(mail);
    _stakesPage->setVisible(!mail);
    // A tab button is enabled only while its page is hidden.
    _mailTab->setEnabled(!mail);
    _stakesTab->setEnabled(mail);
    _title->setString(mail ? "消息" : "竞猜记录");
}

void MessagePanel::reset()
{
    // Past stakes are asked for again whenever their tab opens.
    _model.clearBetRecords();
    // The rest touches widgets, so it waits until initUI has built them.
    if (!isBuilt()) return;
    clearStakesList();
    _contentLabel->setString("");
    {
        // The list's mutex is held while rows are cleared, as in every other place here where rows
        // change.
        std::lock_guard<std::mutex> lock(_list->getListMutex());
        _list->clearItems();
    }
    _model.clearItems();
    _model.clearView();
    _replyButton->setVisible(false);
    _claimButton->setVisible(false);
    _claimButton->setEnabled(false);
    _attachments->setVisible(false);
    _list->clearSelection();
}

void MessagePanel::queryMessages()
{
    _model.loading = true;
    // If no rows arrive within one second, the timer ends loading so the empty notice can appear;
    // a list with rows ends it sooner in takeList.
    scheduleOnce([this](float) { onQueryTimer(); }, 1.0f, "MessageListQuery");
    refreshEmptyState();
    sendOwnIdRequest(profilemain::kMail, MailSub::List);
}

void MessagePanel::openMailTab()
{
    selectTab(true);
    // Rows and the open message are cleared before the new list request, so old rows do not mix
    // with the reply.
    reset();
    queryMessages();
}

void MessagePanel::openStakesTab()
{
    // Does nothing before initUI has run.
    if (!isBuilt()) return;
    selectTab(false);
    _model.clearBetRecords();
    clearStakesList();
    _model.loading = true;
    scheduleOnce([this](float) { onQueryTimer(); }, 1.0f, "BetRecordQuery");
    refreshEmptyState();
    sendOwnIdRequest(profilemain::kBetRecords, BetRecordSub::List);
}

void MessagePanel::onQueryTimer()
{
    // Either timer ends loading for both tabs, because the model has a single flag.
    _model.loading = false;
    refreshEmptyState();
}

void MessagePanel::refreshEmptyState()
{
    if (!isBuilt()) return;
    const bool loading = _model.loading;
    // Counts the widget's rows, not the model's records.
    const bool noMail = _list->getItemCount() == 0;
    // Each empty picture is made on first need and afterwards only shown or hidden.
    if (!loading && noMail && !_mailEmpty) {
        _mailEmpty = createFrameSprite("mail_empty.png");
        _mailEmpty->setPosition(Vec2(panelLeft() + 200, panelBottom() + 300));
        Label* text = createWidgetLabel("暂无消息", 30);
        // Our list pages are cream: the default white would vanish on them.
        text->setTextColor(kMailText);
        text->enableShadow(Color4B::BLACK, Size(2, -2));
        text->setPosition(Vec2(60, -40));
        _mailEmpty->addChild(text);
        _mailPage->addChild(_mailEmpty, 3);
    }
    if (_mailEmpty) _mailEmpty->setVisible(!loading && noMail);

    // Stakes emptiness comes from the model's records, read under their mutex.
    const bool noStakes = _model.betRecordCount() == 0;
    if (!loading && noStakes && !_stakesEmpty) {
        _stakesEmpty = createFrameSprite("bet_record_empty.png");
        _stakesEmpty->setPosition(Vec2(designCenterX, designCenterY));
        Label* text = createWidgetLabel("暂无记录", 30);
        // Our list pages are cream: the default white would vanish on them.
        text->setTextColor(kMailText);
        text->enableShadow(Color4B::BLACK, Size(2, -2));
        text->setPosition(Vec2(100, -50));
        _stakesEmpty->addChild(text);
        _stakesPage->addChild(_stakesEmpty, 3);
    }
    if (_stakesEmpty) _stakesEmpty->setVisible(!loading && noStakes);
}

bool MessagePanel::onMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // A non-zero size with no data is refused before any handler sees it.
    if (size != 0 && !data) return false;
    switch (sub) {
    case MailSub::List: return onList(data, size);
    case MailSub::Content: return onContent(data, size);
    // The success toast goes to toastHost when one is set, otherwise onto this panel.
    case MailSub::Send: toast(u"发送成功！", toastHost ? toastHost : this); return true;
    case MailSub::Claim: return onClaimResult(data, size);
    case MailSub::Failure: return onFailure(data, size);
    // Unknown sub ids are accepted and ignored.
    default: return true;
    }
}

bool MessagePanel::onList(const uint8_t* data, uint16_t size)
{
    bool anyUnread = false;
    if (!_model.takeList(data, size, anyUnread)) return false;
    // Before initUI the model still takes the list, but no rows are drawn.
    if (!isBuilt()) return true;
    {
        std::lock_guard<std::mutex> lock(_list->getListMutex());
        _list->clearItems();
        // The rows are rebuilt in full from the model while the list's mutex is held.
        for (const tagMessageListItem& item : _model.items()) _list->addItem(item);
    }
    // An empty list leaves the notice flag and the empty picture as they were; the query timer
    // shows that picture.
    if (size == 0) return true;
    // While the panel is visible the notice flag is cleared. Otherwise it is set if any row's read
    // byte is 0.
    if (IPlazaRequester* plaza = getRequester()) plaza->setMessageNoticeFlag(isVisible() ? false : anyUnread);
    refreshEmptyState();
    return true;
}

bool MessagePanel::onContent(const uint8_t* data, uint16_t size)
{
    if (!_model.takeContent(data, size)) return false;
    // The model's row now carries read = 1, so updateItem redraws its mark as read.
    if (const tagMessageListItem* row = _model.findItem(_model.view().messageId)) {
        if (isBuilt()) _list->updateItem(*row);
    }
    showView();
    return true;
}

void MessagePanel::showView()
{
    if (!isBuilt()) return;
    const MessageView& view = _model.view();
    _contentLabel->setString(toUtf8String(view.content));
    _senderLabel->setString(toUtf8String(view.sender));
    _replyButton->setVisible(view.replyShown);
    _claimButton->setVisible(view.claimShown);
    _attachments->setVisible(view.claimShown);
    // Without attachments the slots keep what they showed before, but their parent node is hidden.
    if (!view.claimShown) return;
    for (int i = 0; i < 4; ++i) {
        Slot& slot = _slots[i];
        const MessageAttachment& item = view.slots[i];
        const bool shown = item.itemId != 0;
        slot.frame->setVisible(shown);
        slot.icon->setVisible(shown);
        slot.count->setVisible(shown);
        // The tag stores the id the slot button opens, or 0 for an empty slot.
        slot.frame->setTag(shown ? int(item.itemId) : 0);
        if (!shown) continue;
        // An item the catalogue does not know still shows that something is attached.
        const ItemManager* catalogue = ItemManager::instance;
        Sprite* icon =
            catalogue && catalogue->getItemInfo(item.itemId) ? createItemIcon(item.itemId) : createUnknownItemIcon();
        icon->setPosition(slot.icon->getPosition());
        // The old icon is removed and a new sprite takes its place and position, since the item
        // icon is created afresh.
        slot.icon->removeFromParent();
        slot.icon = icon;
        _attachments->addChild(icon, 2);
        // A count of 25 shows as "x25".
        slot.count->setString("x" + std::to_string(item.count));
    }
    // A claimed message keeps the button visible but disabled, titled "已领".
    _claimButton->setEnabled(!view.claimed);
    _claimButton->setTitleText(view.claimed ? "已领" : "领取");
}

bool MessagePanel::onClaimResult(const uint8_t* data, uint16_t size)
{
    MessageClaimOutcome outcome;
    if (!_model.takeClaimResult(data, size, outcome)) return false;
    // Rewards are added to the signed-in user's gold and silver with saturating sums, so large
    // totals stop at the 32-bit maximum.
    if (CGlobalUserInfo::instance) {
        tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        user.gold = MessageRules::addSaturating(user.gold, outcome.gold);
        user.silver = MessageRules::addSaturating(user.silver, outcome.silver);
    }
    if (_awardPanel) {
        _awardPanel->showAward(AwardPanel::kRewards, 0);
        for (const MessageAttachment& item : outcome.awarded)
            _awardPanel->addAwardItem(item.itemId, int32_t(std::min<uint32_t>(item.count, INT32_MAX)), 0);
        _awardPanel->show(true);
    }
    // The button turns to claimed only when the result matches the message still shown.
    if (outcome.marksShownMessage && isBuilt()) {
        _claimButton->setTitleText("已领");
        _claimButton->setEnabled(false);
    }
    return true;
}

bool MessagePanel::onFailure(const uint8_t* data, uint16_t size)
{
    // The first 4 bytes are skipped and the rest is read as 16-bit units, so 10 bytes give 3
    // units.
    if (size < 4) return false;
    std::u16string text = boundedText(data + 4, (size - 4) / 2);
    // An empty text falls back to a fixed failure string.
    if (text.empty()) text = u"操作失败!";
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
    return true;
}

bool MessagePanel::onBetRecords(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // Other bet-record sub ids are accepted and ignored.
    if (sub != BetRecordSub::List) return true;
    // The count before the append marks where the new rows start, so only this batch is added:
    // with 20 stored and 10 new, records 20 to 29 are drawn.
    const size_t before = _model.betRecordCount();
    if (!_model.takeBetRecords(data, size)) return false;
    if (size == 0) return true;
    if (_stakesList) {
        // The records are copied first, so the model's lock is not held while the list's lock is
        // taken.
        const std::vector<tagGameBetRecordItem> records = _model.betRecords();
        std::lock_guard<std::mutex> lock(_stakesList->getListMutex());
        for (size_t i = before; i < records.size(); ++i) _stakesList->addItem(records[i]);
    }
    refreshEmptyState();
    return true;
}

void MessagePanel::clearStakesList()
{
    if (!_stakesList) return;
    std::lock_guard<std::mutex> lock(_stakesList->getListMutex());
    _stakesList->clearItems();
}

void MessagePanel::openRow(int row)
{
    if (!isBuilt()) return;
    // The selection is stored before the item is read, so reply and claim later act on this row.
    _list->selectRow(row);
    const tagMessageListItem* item = _list->getItem(row);
    if (!item) return;
    const uint32_t id = item->messageId;
    // The content request carries only the 4-byte message id.
    sendRequest(profilemain::kMail, MailSub::Content, &id, sizeof id);
}

void MessagePanel::answerSelected()
{
    const tagMessageListItem* item = _list ? _list->getItem(_list->getSelectedRow()) : nullptr;
    if (!item) return;
    // The recipient is read when the popup opens, so a later change of selection does not change
    // it.
    const uint32_t recipient = item->senderId;
    PopupStringEdit* popup = PopupStringEdit::create(u"回复消息", uint32_t(kReplyLength), false);
    if (!popup) return;
    popup->setCallback([this, popup, recipient](int result) {
        // Only the OK result sends, and the popup's text is read at that moment.
        if (result == PopupLayer::kResultOk) sendReply(recipient, popup->getText());
    });
    queuePopup(popup);
}

void MessagePanel::sendReply(uint32_t recipientId, const std::u16string& text)
{
    // Text that isTextClean rejects is not sent, and the user is asked to type it again.
    if (!ResourceManager::getInstance()->isTextClean(text)) {
        toast(u"消息中含有敏感字符，请重新输入！", this);
        return;
    }
    const std::optional<uint32_t> signedIn = ownUserId();
    // Nothing is sent when no user is signed in.
    if (!signedIn) return;
    const uint32_t ownId = *signedIn;
    const tagMessageSendRequest request = MessageRules::replyRequest(recipientId, ownId, text);
    sendRequest(profilemain::kMail, MailSub::Send, &request, sizeof request);
}

void MessagePanel::claimSelected()
{
    const tagMessageListItem* item = _list ? _list->getItem(_list->getSelectedRow()) : nullptr;
    if (!item) return;
    tagMessageClaimRequest request{};
    request.messageId = item->messageId;
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.userId = *signedIn;
    // The id is remembered before sending, so takeClaimResult can tell whether the shown message
    // was the one claimed.
    _model.claimSent(item->messageId);
    sendRequest(profilemain::kMail, MailSub::Claim, &request, sizeof request);
}

void MessagePanel::toast(const std::u16string& text, Node* host)
{
    QuickMessageLayer::showOn(host, text, 0.5f);
}
