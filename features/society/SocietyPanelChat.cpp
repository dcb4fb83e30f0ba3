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
#include "features/society/SocietyCatalogue.h"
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

// Seconds that the share toast and the record-comment refusal toast stay on screen, passed to
// QuickMessageLayer::show.
constexpr float kChatToastSeconds = 0.5f;
// Z order of those toasts on the panel's parent, or on the panel itself when it has no parent, so
// they draw above the panel's own children.
constexpr int kChatToastZ = 1000;
// Z order at which openEventMenu adds the row menu among the panel's children.
constexpr int kChatMenuZ = 90;

} // namespace

// Builds the sender block used in the logon body and in both share bodies, copying the player's
// ids, role, level, face and nickname from the global user record. The struct is zeroed first, so
// when no CGlobalUserInfo instance exists every field comes back zero. A zero societyId then makes
// chatLogon load no history, because loadChatHistory refuses society 0.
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

// Sends one sub-request on main kChat over the panel's own chat connection, made on first use and
// pointed at _chatHost:_chatPort.
void SocietyPanel::sendChatRequest(uint16_t sub, const std::vector<uint8_t>& body)
{
    // No chat address (a panel outside the plaza): no chat.
    if (_chatHost.empty() || _chatPort == 0) return;
    // The connection is created once and kept for every later request. Its address is set only
    // here, so changing _chatHost or _chatPort afterwards does not move an existing connection.
    if (!_chat) {
        _chat = new SocietyChatConnection(this);
        _chat->setServerAddress({_chatHost, _chatPort});
    }
    _chat->sendRequest(societymain::kChat, sub, body.data(), body.size());
}

// Starts a chat session. The event list is emptied before the history is loaded, so rows from an
// earlier session are not mixed in. The history is loaded before the logon request goes out, so
// rows that arrive afterwards with addItem(..., true) land above it. Whatever loadChatHistory
// returns, 0 when nothing was loaded, goes into the logon body.
void SocietyPanel::chatLogon()
{
    const tagSocietyChatSender sender = ownChatSender();
    if (_lists.eventList) _lists.eventList->clearItems();
    const uint32_t newest = loadChatHistory(sender.societyId);
    sendChatRequest(SocietyChatSub::Logon, societyChatLogonBody(sender, newest));
}

// The reply arrives as OnlineMembers in onChatMessage, which remarks the member list.
void SocietyPanel::requestOnlineMembers()
{
    sendChatRequest(SocietyChatSub::OnlineMembers,
                    societyOnlineQueryBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId()));
}

// Reads the per-society file at societyChatHistoryPath(user data path, id) and appends its events
// in file order, using addItem with false. It returns the loader's value, or 0 for society 0 or
// when there is no event list.
uint32_t SocietyPanel::loadChatHistory(uint32_t societyId)
{
    if (societyId == 0 || !_lists.eventList) return 0;
    std::vector<tagRTSocietyEventInfo> events;
    const uint32_t first = loadSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
    for (const tagRTSocietyEventInfo& event : events) _lists.eventList->addItem(event, false);
    return first;
}

// Copies every row of the event list, in list order, into the society's history file, creating
// "society/" under the user data path first. It returns false without writing for society 0, a
// missing list or an empty list, so an empty list never replaces an existing file.
bool SocietyPanel::saveChatHistory(uint32_t societyId)
{
    if (societyId == 0 || !_lists.eventList || _lists.eventList->getItemCount() == 0) return false;
    createDirectoryIfMissing(getUserDataPath() + "society/");
    std::vector<tagRTSocietyEventInfo> events;
    for (int i = 0; i < _lists.eventList->getItemCount(); ++i) events.push_back(*_lists.eventList->getItem(i));
    return saveSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), societyId), events);
}

// Returns false only when the main command is not kChat, which leaves the message for other
// handlers. Any chat sub counts as handled: an unknown sub, a body that fails to decode, or a
// missing list all return true.
bool SocietyPanel::onChatMessage(uint32_t command, const uint8_t* data, uint16_t size)
{
    if (commandMain(command) != societymain::kChat) return false;
    const uint16_t sub = commandSub(command);
    switch (sub) {
    case SocietyChatSub::OnlineMembers: {
        std::vector<uint32_t> ids;
        // A body that does not parse leaves the previous online marks untouched.
        if (!readSocietyOnlineIds(data, size, ids) || !_lists.memberList) return true;
        // Marks are cleared before the new ids are set, so members absent from this reply lose
        // their mark.
        _lists.memberList->clearOnlineMarks();
        for (uint32_t id : ids) _lists.memberList->setOnline(id);
        return true;
    }
    case SocietyChatSub::EventBatch:
        if (!_lists.eventList) return true;
        // The last of a batch ends up first.
        for (const tagRTSocietyEventInfo& event : walkSocietyEventBatch(data, size))
            _lists.eventList->addItem(event, true);
        return true;
    case SocietyChatSub::ChatLine:
    case SocietyChatSub::GameShare:
    case SocietyChatSub::RecordShare: {
        // ChatLine, GameShare and RecordShare all carry one event, decoded the same way.
        tagRTSocietyEventInfo event;
        if (!decodeSocietyEvent(data, size, event)) return true;
        // This matches only when the event is the player's own line or share coming back. The
        // non-zero test keeps an unset own id of 0 from matching events whose sender is 0. The box
        // is cleared here because sendChat leaves the text in place, and a success toast is shown
        // for event kinds 1 and 2.
        if (event.sender.userId != 0 && event.sender.userId == SocietyModel::ownUserId()) {
            if (_pages.chatEditBox) _pages.chatEditBox->setText("");
            if (event.kind == 1 || event.kind == 2) {
                if (QuickMessageLayer* toast = QuickMessageLayer::show(u"成功分享到棋社！", kChatToastSeconds))
                    (getParent() ? getParent() : this)->addChild(toast, kChatToastZ);
            }
        }
        // Every one of the three subs then adds the event at the top, as a batch row would be.
        if (_lists.eventList) _lists.eventList->addItem(event, true);
        return true;
    }
    default: return true;
    }
}

// Return in the chat box sends the line only while the panel is visible. Other edit boxes and
// other end actions are ignored here.
void SocietyPanel::editBoxEditingDidEndWithAction(ui::EditBox* box, EditBoxEndAction action)
{
    if (box == _pages.chatEditBox && action == EditBoxEndAction::RETURN && isVisible()) sendChat();
}

// Converts the box text to UTF-16 and runs checkSocietyChatLine with the resource manager's word
// filter. A refused line shows its refusal text when there is one and stays in the box for
// editing.
void SocietyPanel::sendChat()
{
    if (!_pages.chatEditBox) return;
    const std::u16string text = toWideString(_pages.chatEditBox->getText());
    const SocietyChatCheck check = checkSocietyChatLine(
        text, [](const std::u16string& line) { return ResourceManager::getInstance()->isTextClean(line); });
    if (!check.send) {
        if (!check.refusal.empty()) showToast(check.refusal);
        return;
    }
    // The box keeps the line until the server's copy comes back.
    sendChatRequest(SocietyChatSub::ChatLine,
                    societyChatLineBody(SocietyModel::ownUserId(), SocietyModel::ownSocietyId(), text));
}

// Posts the table the player is at as a GameShare event. A null server sends nothing. The layer is
// built hidden first when DelayInitLayer reports it unbuilt.
void SocietyPanel::shareCurrentGame(const tagGameServer* server, uint16_t tableId)
{
    if (!server) return;
    if (!DelayInitLayer::isBuilt()) buildHidden();
    // serverName is a fixed char16_t array. boundedText is given its element count (byte size
    // divided by sizeof(char16_t)), so a name that fills the array is cut at its end.
    const std::u16string room = boundedText(server->serverName, sizeof server->serverName / sizeof(char16_t));
    sendChatRequest(
        SocietyChatSub::GameShare,
        societyGameShareBody(ownChatSender(), server->serverId, tableId, societyGameShareText(room, tableId)));
}

// Asks for an optional record comment in a prompt limited to 29 and shares the record with it. The
// callback acts on both OK and Cancel, so Cancel also shares, using whatever text the prompt
// holds. Any other result does nothing. Nothing happens either once the weak pointer from
// _popups.alive() has expired. An empty comment skips the word filter, and a rejected one shows a
// toast and sends nothing.
void SocietyPanel::shareGameRecord(uint32_t recordId)
{
    _sharedRecordId = recordId;
    if (!DelayInitLayer::isBuilt()) buildHidden();
    PopupStringEdit* prompt = PopupStringEdit::create(u"可以输入棋谱说明", 29, true);
    if (!prompt) return;
    std::weak_ptr<int> alive = _popups.alive();
    prompt->setCallback([this, alive, prompt, recordId](int result) {
        if (alive.expired() || (result != PopupLayer::kResultOk && result != PopupLayer::kResultCancel)) return;
        const std::u16string comment = prompt->getText();
        if (!comment.empty() && !ResourceManager::getInstance()->isTextClean(comment)) {
            if (QuickMessageLayer* toast =
                    QuickMessageLayer::show(u"棋谱说明中含有敏感字符，请重新输入！", kChatToastSeconds))
                (getParent() ? getParent() : this)->addChild(toast, kChatToastZ);
            return;
        }
        sendChatRequest(SocietyChatSub::RecordShare, societyRecordShareBody(ownChatSender(), recordId, comment));
    });
    _popups.queuePopup(prompt);
}

// Only the end of a row selection opens the menu. When getItem finds no row for the index,
// openEventMenu gets null and returns.
void SocietyPanel::onEventListEvent(Ref*, ui::ListView::EventType type)
{
    if (!_lists.eventList || type != ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    openEventMenu(_lists.eventList->getItem(int(_lists.eventList->getCurSelectedIndex())));
}

// Builds the row menu from societyEventMenuItems(kind, whether the row is the player's own). It
// returns null for a null row, an empty item list or a failed create.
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
    // Tags other than view-info and view-record are labelled with the watch text.
    for (int tag : items) {
        const char16_t* text = tag == kSocietyEventViewInfo ? u"查看信息"
            : tag == kSocietyEventViewRecord                ? u"查看棋谱"
                                                            : u"前往观看";
        menu->addItem("menu_item_2x_normal.png", "menu_item_2x_selected.png", toUtf8String(text), tag,
                      Color3B(108, 49, 10));
    }
    std::weak_ptr<int> alive = _popups.alive();
    // The callback holds only the copied values and runs nothing once the popup host's weak
    // pointer has expired.
    menu->setCallback([this, alive, senderId, recordId, serverId, tableIndex](int tag) {
        if (!alive.expired()) onEventMenu(tag, senderId, recordId, serverId, tableIndex);
    });
    addChild(menu, kChatMenuZ);
    return menu;
}

// Runs a chosen row action. View-info sends the sender id as the entire body of a profile UserInfo
// request. View-record queries manuals only for a non-zero record id. Watch needs the plaza
// requester and lets decideSocietyWatch choose among nothing, a toast, looking on in the shown
// room, or entering another server.
void SocietyPanel::onEventMenu(int tag, uint32_t senderId, uint32_t recordId, uint16_t serverId, uint16_t tableIndex)
{
    IPlazaRequester* requester = getRequester();
    switch (tag) {
    case kSocietyEventViewInfo:
        sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &senderId, sizeof senderId);
        break;
    case kSocietyEventViewRecord:
        if (requester && recordId != 0) requester->querySocietyManuals(recordId);
        break;
    case kSocietyEventWatch: {
        if (!requester) break;
        // The record is zeroed so that fields findGameServerById does not fill stay zero. It is
        // passed to enterGameServer only in the enterServer step.
        tagGameServer server;
        std::memset(&server, 0, sizeof server);
        const bool listed = requester->findGameServerById(serverId, server);
        // decideSocietyWatch is given the room currently shown, with its table count, and whether
        // the target server is listed.
        const SocietyWatchDecision decision = decideSocietyWatch(
            requester->shownRoomServerId(), requester->shownRoomTableCount(), listed, serverId, tableIndex);
        switch (decision.step) {
        case SocietyWatchDecision::Step::nothing: break;
        case SocietyWatchDecision::Step::toast: showToast(decision.toast); break;
        case SocietyWatchDecision::Step::lookOnTable:
            requester->lookOnTable(decision.table);
            // The panel hides after the look-on request so the table can be seen.
            show(false);
            break;
        case SocietyWatchDecision::Step::enterServer:
            // The plaza panel is switched to None before the server is entered; then this panel
            // hides.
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
