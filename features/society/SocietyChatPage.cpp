// The society chat page: its own connection (main 30), the event stream with
// its history file, the chat line, the two shares and the row menu.

#include "features/society/SocietyChatPage.h"

#include "common/BoundedText.h"
#include "common/IPlazaRequester.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIEditBox.h"
#include "features/society/SocietyCatalogue.h"
#include "features/society/SocietyChatConnection.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPanel.h"
#include "net/PacketHeader.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <cstring>
#include <vector>

using namespace cocos2d;

namespace {

// Seconds the share toasts stay up, given to QuickMessageLayer::showOn.
constexpr float kChatToastSeconds = 0.5f;
// Z order of the row menu among the panel's children.
constexpr int kChatMenuZ = 90;

} // namespace

SocietyChatPage::~SocietyChatPage()
{
    // forget comes before release, so no message from the network thread reaches this page once it
    // is destroyed, even if the connection outlives the release.
    if (_connection) {
        _connection->forget();
        _connection->release();
    }
}

void SocietyChatPage::sendChatRequest(uint16_t sub, const std::vector<uint8_t>& body)
{
    // No chat address (a panel outside the plaza): no chat.
    if (!_state.hasAddress()) return;
    // The connection is made on the first request, and its address is fixed then; a later
    // setChatAddress does not reach a connection that already exists.
    if (!_connection) {
        _connection = new SocietyChatConnection(this);
        _connection->setServerAddress({_state.getChatHost(), _state.getChatPort()});
    }
    _connection->sendRequest(societymain::kChat, sub, body.data(), body.size());
}

void SocietyChatPage::chatLogon()
{
    const tagSocietyChatSender sender = SocietyChat::ownChatSender();
    // Cleared before the history is loaded, so a second logon does not show the rows twice.
    if (_panel._lists.eventList) _panel._lists.eventList->clearItems();
    // 0 when there is no society, no list widget or no usable file.
    const uint32_t newest = loadChatHistory(sender.societyId);
    sendChatRequest(SocietyChatSub::Logon, societyChatLogonBody(sender, newest));
}

void SocietyChatPage::requestOnlineMembers()
{
    // Eight bytes, user id then society id; reply 101, handled in onChatMessage, marks those
    // members online.
    sendChatRequest(SocietyChatSub::OnlineMembers,
                    societyOnlineQueryBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId()));
}

uint32_t SocietyChatPage::loadChatHistory(uint32_t societyId)
{
    if (societyId == 0 || !_panel._lists.eventList) return 0;
    std::vector<tagRTSocietyEventInfo> events;
    const uint32_t first = loadSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
    // Appended in file order, so the saved order comes back unchanged.
    for (const tagRTSocietyEventInfo& event : events) _panel._lists.eventList->addItem(event, false);
    return first;
}

bool SocietyChatPage::saveChatHistory(uint32_t societyId)
{
    // Returns false and leaves the file untouched with no society, no list widget or an empty
    // list.
    if (societyId == 0 || !_panel._lists.eventList || _panel._lists.eventList->getItemCount() == 0) return false;
    // The folder may not exist yet on a first save; the atomic write needs it.
    createDirectoryIfMissing(getUserDataPath() + "society/");
    std::vector<tagRTSocietyEventInfo> events;
    for (int i = 0; i < _panel._lists.eventList->getItemCount(); ++i)
        events.push_back(*_panel._lists.eventList->getItem(i));
    return saveSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
}

bool SocietyChatPage::onChatMessage(uint32_t command, const uint8_t* data, uint16_t size)
{
    // Only another main command gives false. Every sub of main 30 returns true, including bodies
    // that fail to decode, so those are dropped without notice.
    if (commandMain(command) != societymain::kChat) return false;
    const uint16_t sub = commandSub(command);
    switch (sub) {
    case SocietyChatSub::OnlineMembers: {
        std::vector<uint32_t> ids;
        // A bad body leaves the current marks as they are.
        if (!readSocietyOnlineIds(data, size, ids) || !_panel._lists.memberList) return true;
        // Old marks are cleared first, so members who went offline lose theirs.
        _panel._lists.memberList->clearOnlineMarks();
        for (uint32_t id : ids) _panel._lists.memberList->setOnline(id);
        return true;
    }
    case SocietyChatSub::EventBatch:
        if (!_panel._lists.eventList) return true;
        // The last of a batch ends up first.
        for (const tagRTSocietyEventInfo& event : walkSocietyEventBatch(data, size))
            _panel._lists.eventList->addItem(event, true);
        return true;
    case SocietyChatSub::ChatLine:
    case SocietyChatSub::GameShare:
    case SocietyChatSub::RecordShare: {
        tagRTSocietyEventInfo event;
        if (!decodeSocietyEvent(data, size, event)) return true;
        // The userId != 0 test keeps a zero sender from counting as the player's own echo when no
        // user is logged on.
        if (event.sender.userId != 0 && event.sender.userId == SocietyModel::ownUserId()) {
            // The server's copy of the player's own line is what clears the box, so a line the
            // server drops stays in it.
            if (_panel._pages.chatEditBox) _panel._pages.chatEditBox->setText("");
            // Only game and record shares (kinds 1 and 2) get the success toast; a chat line does
            // not.
            if (event.kind == 1 || event.kind == 2) {
                // Shown on the panel's parent when there is one, else on the panel itself.
                QuickMessageLayer::showOn(_panel.getParent() ? _panel.getParent() : &_panel, u"成功分享到棋社！",
                                          kChatToastSeconds);
            }
        }
        if (_panel._lists.eventList) _panel._lists.eventList->addItem(event, true);
        return true;
    }
    default: return true;
    }
}

void SocietyChatPage::sendChat()
{
    if (!_panel._pages.chatEditBox) return;
    // The edit box text is converted to UTF-16 first, so the 29-unit limit counts UTF-16 units,
    // not bytes.
    const std::u16string text = toWideString(_panel._pages.chatEditBox->getText());
    const SocietyChatCheck check = checkSocietyChatLine(
        text, [](const std::u16string& line) { return ResourceManager::getInstance()->isTextClean(line); });
    if (!check.send) {
        if (!check.refusal.empty()) _panel.showToast(check.refusal);
        return;
    }
    // The box keeps the line until the server's copy comes back.
    sendChatRequest(SocietyChatSub::ChatLine,
                    societyChatLineBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId(), text));
}

void SocietyChatPage::shareCurrentGame(const tagGameServer* server, uint16_t tableId)
{
    if (!server) return;
    // Built hidden so the list and edit box that the reply handlers touch exist; without them the
    // handlers skip the shared row.
    if (!_panel.DelayInitLayer::isBuilt()) _panel.buildHidden();
    // The room name is read only up to its fixed array's length in UTF-16 units.
    const std::u16string room = boundedText(server->serverName, sizeof server->serverName / sizeof(char16_t));
    sendChatRequest(SocietyChatSub::GameShare,
                    societyGameShareBody(SocietyChat::ownChatSender(), server->serverId, tableId,
                                         societyGameShareText(room, tableId)));
}

void SocietyChatPage::shareGameRecord(uint32_t recordId)
{
    // Stored before the prompt, so the id stays even when nothing is sent.
    _state.setSharedRecordId(recordId);
    if (!_panel.DelayInitLayer::isBuilt()) _panel.buildHidden();
    // The 29-unit limit matches the chat line limit that societyRecordShareBody cuts to.
    PopupStringEdit* prompt = PopupStringEdit::create(u"可以输入棋谱说明", 29, true);
    if (!prompt) return;
    // The callback checks this weak pointer first, so it does nothing once the panel's popups are
    // gone.
    std::weak_ptr<int> alive = _panel._popups.alive();
    prompt->setCallback([this, alive, prompt, recordId](int result) {
        // Both OK and Cancel go on to send the share; any other result drops it.
        if (alive.expired() || (result != PopupLayer::kResultOk && result != PopupLayer::kResultCancel)) return;
        const std::u16string comment = prompt->getText();
        // An empty comment is sent without the word check.
        if (!comment.empty() && !ResourceManager::getInstance()->isTextClean(comment)) {
            QuickMessageLayer::showOn(_panel.getParent() ? _panel.getParent() : &_panel,
                                      u"棋谱说明中含有敏感字符，请重新输入！", kChatToastSeconds);
            return;
        }
        sendChatRequest(SocietyChatSub::RecordShare,
                        societyRecordShareBody(SocietyChat::ownChatSender(), recordId, comment));
    });
    _panel._popups.queuePopup(prompt);
}

void SocietyChatPage::onEventListEvent(Ref*, ui::ListView::EventType type)
{
    // Only the end of a selection opens the menu.
    if (!_panel._lists.eventList || type != ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    openEventMenu(_panel._lists.eventList->getItem(int(_panel._lists.eventList->getCurSelectedIndex())));
}

PopupMenu* SocietyChatPage::openEventMenu(const tagRTSocietyEventInfo* record)
{
    if (!record) return nullptr;
    // Copies: a new logon frees the rows while the menu is open.
    const uint32_t senderId = record->sender.userId;
    const uint32_t recordId = record->recordId;
    const uint16_t serverId = record->serverId;
    const uint16_t tableIndex = record->tableIndex;
    // The own-row test compares the sender with the logged-on user, so the player's own rows offer
    // no profile or watch item.
    const std::vector<int> items = societyEventMenuItems(record->kind, senderId == SocietyModel::ownUserId());
    if (items.empty()) return nullptr;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    for (int tag : items) {
        // Any tag other than the two view tags is the watch item.
        const char16_t* text = tag == kSocietyEventViewInfo ? u"查看信息"
            : tag == kSocietyEventViewRecord                ? u"查看棋谱"
                                                            : u"前往观看";
        menu->addItem("menu_item_2x_normal.png", "menu_item_2x_selected.png", toUtf8String(text), tag,
                      Color3B(108, 49, 10));
    }
    std::weak_ptr<int> alive = _panel._popups.alive();
    // The callback uses only the copied values, never the row pointer, which a later logon may
    // free.
    menu->setCallback([this, alive, senderId, recordId, serverId, tableIndex](int tag) {
        if (!alive.expired()) onEventMenu(tag, senderId, recordId, serverId, tableIndex);
    });
    _panel.addChild(menu, kChatMenuZ);
    return menu;
}

void SocietyChatPage::onEventMenu(int tag, uint32_t senderId, uint32_t recordId, uint16_t serverId, uint16_t tableIndex)
{
    IPlazaRequester* requester = _panel.getRequester();
    switch (tag) {
    case kSocietyEventViewInfo:
        // The profile query goes on the panel's own connection (main 3, sub 355), not the chat's,
        // with the 4-byte sender id as its body.
        _panel.sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &senderId, sizeof senderId);
        break;
    case kSocietyEventViewRecord:
        // A record id of 0 opens nothing.
        if (requester && recordId != 0) requester->querySocietyManuals(recordId);
        break;
    case kSocietyEventWatch: {
        if (!requester) break;
        tagGameServer server;
        // Zeroed so the server struct holds nothing stale when findGameServerById does not find
        // the server.
        std::memset(&server, 0, sizeof server);
        const bool listed = requester->findGameServerById(serverId, server);
        // The shown room's server id and table count are read from the requester here, so the
        // choice reflects where the player is at the moment of the tap.
        const SocietyWatchDecision decision = decideSocietyWatch(
            requester->shownRoomServerId(), requester->shownRoomTableCount(), listed, serverId, tableIndex);
        switch (decision.step) {
        case SocietyWatchDecision::Step::nothing: break;
        case SocietyWatchDecision::Step::toast: _panel.showToast(decision.toast); break;
        case SocietyWatchDecision::Step::lookOnTable:
            requester->lookOnTable(decision.table);
            _panel.show(false);
            break;
        case SocietyWatchDecision::Step::enterServer:
            // The plaza panel is switched away before the server is entered, and the society panel
            // is hidden once the request is made.
            requester->switchPanel(PlazaPanelId::None);
            requester->enterGameServer(&server, decision.table);
            _panel.show(false);
            break;
        }
        break;
    }
    default: break;
    }
}
