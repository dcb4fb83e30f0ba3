// The society chat: the panel's own connection (main 30), the event stream
// with its history file, the chat line, the two shares and the row menu.

#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIEditBox.h"
#include "features/society/SocietyChatConnection.h"
#include "features/society/SocietyListControls.h"
#include "net/PacketHeader.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <cstring>
#include <vector>

using namespace cocos2d;

namespace {

constexpr uint16_t kChatMain = 30;
constexpr float kChatToastSeconds = 0.5f;
constexpr int kChatToastZ = 1000;
constexpr int kChatMenuZ = 90;

} // namespace

tagSocietyChatSender SocietyPanel::ownChatSender() const
{
    tagSocietyChatSender sender;
    std::memset(&sender, 0, sizeof sender);
    if (!CGlobalUserInfo::instance) return sender;
    const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
    sender.userId = user.userId;
    sender.societyId = user.societyId;
    sender.role = user.societyRole;
    sender.memberLevel = user.memberLevel;
    sender.faceId = user.faceId;
    sender.customFaceVersion = user.customFaceVersion;
    std::memcpy(sender.nickname, user.nickname, sizeof sender.nickname);
    return sender;
}

void SocietyPanel::sendChatRequest(uint16_t sub, const std::vector<uint8_t>& body)
{
    // No chat address (a panel outside the plaza): no chat.
    if (_chatHost.empty() || _chatPort == 0) return;
    if (!_chat) {
        _chat = new SocietyChatConnection(this);
        _chat->setServerAddress({_chatHost, _chatPort});
    }
    _chat->sendRequest(kChatMain, sub, body.data(), body.size());
}

void SocietyPanel::chatLogon()
{
    const tagSocietyChatSender sender = ownChatSender();
    if (_eventList) _eventList->clearItems();
    const uint32_t newest = loadChatHistory(sender.societyId);
    sendChatRequest(100, societyChatLogonBody(sender, newest));
}

void SocietyPanel::requestOnlineMembers()
{
    sendChatRequest(101, societyOnlineQueryBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId()));
}

uint32_t SocietyPanel::loadChatHistory(uint32_t societyId)
{
    if (societyId == 0 || !_eventList) return 0;
    std::vector<tagRTSocietyEventInfo> events;
    const uint32_t first = loadSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
    for (const tagRTSocietyEventInfo& event : events) _eventList->addItem(event, false);
    return first;
}

bool SocietyPanel::saveChatHistory(uint32_t societyId)
{
    if (societyId == 0 || !_eventList || _eventList->getItemCount() == 0) return false;
    createDirectoryIfMissing(getUserDataPath() + "society/");
    std::vector<tagRTSocietyEventInfo> events;
    for (int i = 0; i < _eventList->getItemCount(); ++i) events.push_back(*_eventList->getItem(i));
    return saveSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
}

bool SocietyPanel::onChatMessage(uint32_t command, const uint8_t* data, uint16_t size)
{
    if (commandMain(command) != kChatMain) return false;
    const uint16_t sub = commandSub(command);
    switch (sub) {
    case 101: {
        std::vector<uint32_t> ids;
        if (!readSocietyOnlineIds(data, size, ids) || !_memberList) return true;
        _memberList->clearOnlineMarks();
        for (uint32_t id : ids) _memberList->setOnline(id);
        return true;
    }
    case 102:
        if (!_eventList) return true;
        // The last of a batch ends up first.
        for (const tagRTSocietyEventInfo& event : walkSocietyEventBatch(data, size)) _eventList->addItem(event, true);
        return true;
    case 103:
    case 105:
    case 106: {
        tagRTSocietyEventInfo event;
        if (!decodeSocietyEvent(data, size, event)) return true;
        if (event.sender.userId != 0 && event.sender.userId == SocietyModel::ownUserId()) {
            if (_chatEditBox) _chatEditBox->setText("");
            if (event.kind == 1 || event.kind == 2) {
                if (QuickMessageLayer* toast = QuickMessageLayer::show(u"成功分享到棋社！", kChatToastSeconds))
                    (getParent() ? getParent() : this)->addChild(toast, kChatToastZ);
            }
        }
        if (_eventList) _eventList->addItem(event, true);
        return true;
    }
    default: return true;
    }
}

void SocietyPanel::editBoxEditingDidEndWithAction(ui::EditBox* box, EditBoxEndAction action)
{
    if (box == _chatEditBox && action == EditBoxEndAction::RETURN && isVisible()) sendChat();
}

void SocietyPanel::sendChat()
{
    if (!_chatEditBox) return;
    const std::u16string text = toWideString(_chatEditBox->getText());
    const SocietyChatCheck check = checkSocietyChatLine(
        text, [](const std::u16string& line) { return ResourceManager::getInstance()->isTextClean(line); });
    if (!check.send) {
        if (!check.refusal.empty()) showToast(check.refusal);
        return;
    }
    // The box keeps the line until the server's copy comes back.
    sendChatRequest(103, societyChatLineBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId(), text));
}

void SocietyPanel::shareCurrentGame(const tagGameServer* server, uint16_t tableId)
{
    if (!server) return;
    if (!DelayInitLayer::isBuilt()) buildHidden();
    const std::u16string room = boundedText(server->serverName, sizeof server->serverName / sizeof(char16_t));
    sendChatRequest(
        105, societyGameShareBody(ownChatSender(), server->serverId, tableId, societyGameShareText(room, tableId)));
}

void SocietyPanel::shareGameRecord(uint32_t recordId)
{
    _sharedRecordId = recordId;
    if (!DelayInitLayer::isBuilt()) buildHidden();
    PopupStringEdit* prompt = PopupStringEdit::create(u"可以输入棋谱说明", 29, true);
    if (!prompt) return;
    std::weak_ptr<int> alive = _lifeToken;
    prompt->setCallback([this, alive, prompt, recordId](int result) {
        if (alive.expired() || (result != PopupLayer::kResultOk && result != PopupLayer::kResultCancel)) return;
        const std::u16string comment = prompt->getText();
        if (!comment.empty() && !ResourceManager::getInstance()->isTextClean(comment)) {
            if (QuickMessageLayer* toast =
                    QuickMessageLayer::show(u"棋谱说明中含有敏感字符，请重新输入！", kChatToastSeconds))
                (getParent() ? getParent() : this)->addChild(toast, kChatToastZ);
            return;
        }
        sendChatRequest(106, societyRecordShareBody(ownChatSender(), recordId, comment));
    });
    queuePopup(prompt);
}

void SocietyPanel::onEventListEvent(Ref*, ui::ListView::EventType type)
{
    if (!_eventList || type != ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    openEventMenu(_eventList->getItem(int(_eventList->getCurSelectedIndex())));
}

PopupMenu* SocietyPanel::openEventMenu(const tagRTSocietyEventInfo* record)
{
    if (!record) return nullptr;
    // Copies: a new logon frees the rows while the menu is open.
    const uint32_t senderId = record->sender.userId;
    const uint32_t recordId = record->recordId;
    const uint16_t serverId = record->serverId;
    const uint16_t tableIndex = record->tableIndex;
    const std::vector<int> items = societyEventMenuItems(record->kind, senderId == SocietyModel::ownUserId());
    if (items.empty()) return nullptr;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    for (int tag : items) {
        const char16_t* text = tag == kSocietyEventViewInfo ? u"查看信息"
            : tag == kSocietyEventViewRecord                ? u"查看棋谱"
                                                            : u"前往观看";
        menu->addItem("menu_item_2x_normal.png", "menu_item_2x_selected.png", toUtf8String(text), tag,
                      Color3B(108, 49, 10));
    }
    std::weak_ptr<int> alive = _lifeToken;
    menu->setCallback([this, alive, senderId, recordId, serverId, tableIndex](int tag) {
        if (!alive.expired()) onEventMenu(tag, senderId, recordId, serverId, tableIndex);
    });
    addChild(menu, kChatMenuZ);
    return menu;
}

void SocietyPanel::onEventMenu(int tag, uint32_t senderId, uint32_t recordId, uint16_t serverId, uint16_t tableIndex)
{
    IPlazaRequester* requester = getRequester();
    switch (tag) {
    case kSocietyEventViewInfo: sendRequest(3, 355, &senderId, sizeof senderId); break;
    case kSocietyEventViewRecord:
        if (requester && recordId != 0) requester->querySocietyManuals(recordId);
        break;
    case kSocietyEventWatch: {
        if (!requester) break;
        tagGameServer server;
        std::memset(&server, 0, sizeof server);
        const bool listed = requester->findGameServerById(serverId, server);
        const SocietyWatchDecision decision = decideSocietyWatch(
            requester->shownRoomServerId(), requester->shownRoomTableCount(), listed, serverId, tableIndex);
        switch (decision.step) {
        case SocietyWatchDecision::Step::nothing: break;
        case SocietyWatchDecision::Step::toast: showToast(decision.toast); break;
        case SocietyWatchDecision::Step::lookOnTable:
            requester->lookOnTable(decision.table);
            show(false);
            break;
        case SocietyWatchDecision::Step::enterServer:
            requester->switchPanel(PlazaPanelId::None);
            requester->enterGameServer(&server, decision.table);
            show(false);
            break;
        }
        break;
    }
    default: break;
    }
}
