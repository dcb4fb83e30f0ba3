/*
 * Receives the room's messages for one table, checks each against the route catalogue (size rule
 * and table id), and hands the payload to a handler on TableModel or on one of its sub-models:
 * talk, clocks, requests, opening flow or bets. onRoomMessage and onTableMessage are the two
 * entries, and both reach dispatchChecked. A refused table message is logged and makes the room
 * close the table. Room events and user records feed _userManager, whose sink callbacks
 * (OnUserAdded and the rest) update the user list, chat and player panels through _views. Every
 * table-id check compares against the id given to setTableId.
 */
#include "screens/table/TableModel.h"

#include "common/BoundedText.h"
#include "common/DataDescriptorBuffer.h"
#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/UserRecordTail.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

#include <cstring>

namespace {

using TableHandler = bool (TableModel::*)(const uint8_t*, size_t);
// A handler of a sub-model the table owns.
using SubModelHandler = bool (*)(TableModel&, const uint8_t*, size_t);

// Each template binds one sub-model member at compile time, which turns it into a plain function
// pointer that a route can store; the payload is forwarded unchanged and the handler's result
// becomes the dispatch result.
template <bool (TableTalkModel::*Handler)(const uint8_t*, size_t)>
bool toTalk(TableModel& table, const uint8_t* payload, size_t size)
{
    return (table.talk().*Handler)(payload, size);
}

template <bool (TableClockModel::*Handler)(const uint8_t*, size_t)>
bool toClocks(TableModel& table, const uint8_t* payload, size_t size)
{
    return (table.clocks().*Handler)(payload, size);
}

template <bool (TableRequests::*Handler)(const uint8_t*, size_t)>
bool toRequests(TableModel& table, const uint8_t* payload, size_t size)
{
    return (table.requests().*Handler)(payload, size);
}

template <bool (TableOpeningFlow::*Handler)(const uint8_t*, size_t)>
bool toOpeningFlow(TableModel& table, const uint8_t* payload, size_t size)
{
    return (table.openingFlow().*Handler)(payload, size);
}

template <bool (TableBetModel::*Handler)(const uint8_t*, size_t)>
bool toBets(TableModel& table, const uint8_t* payload, size_t size)
{
    return (table.bets().*Handler)(payload, size);
}

// When the payload's table id is looked at, relative to the size rule.
enum class TableIdOrder : uint8_t {
    Unread, // the message reads nothing of the payload
    AfterSize, // a misfit closes every window, another table's message is ignored
    BeforeSize, // another table's message is ignored whatever its size
    AfterOwnUser, // ignored before the own user item exists, then as AfterSize
};

struct TableRoute {
    // findTableRoute matches cls and sub together and returns the first match in catalogue order.
    uint16_t cls;
    uint16_t sub;
    // Checked by tablePayloadFits in dispatchChecked; the order field decides whether this happens
    // before or after the table id is read.
    TableSizeRule rule;
    TableIdOrder order;
    TableHandler handler; // null: accepted without effect
    // Byte offset of the u16 table id, read only for BeforeSize routes.
    uint16_t idOffset = 0;
    bool everyTable = false; // 0xFFFF names every table
    // When set, dispatchChecked calls this and never looks at `handler`.
    SubModelHandler subHandler = nullptr; // instead of `handler`
};

// The third field's meaning depends on the kind: the record size for Records, the offset of the
// count for TextUnits, and zero otherwise.
constexpr TableSizeRule sizeExactly(uint16_t size)
{
    return {TableSizeRule::Exact, size, 0};
}
constexpr TableSizeRule sizeAtLeast(uint16_t size)
{
    return {TableSizeRule::AtLeast, size, 0};
}
constexpr TableSizeRule sizeRecords(uint16_t head, uint16_t record)
{
    return {TableSizeRule::Records, head, record};
}
constexpr TableSizeRule sizeTextUnits(uint16_t head, uint16_t countOffset)
{
    return {TableSizeRule::TextUnits, head, countOffset};
}
constexpr TableSizeRule kAnySize{TableSizeRule::Any, 0, 0};

constexpr uint16_t kGameCls = tableclass::kGame;
constexpr uint16_t kFrameCls = tableclass::kFrame;
constexpr TableIdOrder kAfterSize = TableIdOrder::AfterSize;
constexpr TableIdOrder kBeforeSize = TableIdOrder::BeforeSize;

namespace FromServer = TableGameSubFromServer;
namespace FrameSubs = TableFrameSub;

// The catalogue of what the server sends a table. The minimums of 112, 115,
// 116, 120 and 121 cover what their handlers read: the table id and the
// fields up to offset 4.
const TableRoute kTableRoutes[] = {
    {kGameCls, FromServer::PasswordChanged, sizeExactly(69), kAfterSize, &TableModel::onPasswordChanged},
    {kGameCls, FromServer::TableNameChanged, sizeExactly(82), kAfterSize, &TableModel::onTableNameChanged},
    {kGameCls, FromServer::GameStart, sizeExactly(117), kAfterSize, &TableModel::onGameStart},
    {kGameCls, FromServer::MoveMade, sizeExactly(22), kAfterSize, &TableModel::onMoveMessage},
    {kGameCls, FromServer::TwoStonesDeclared, sizeExactly(24), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onTwoStones>},
    {kGameCls, FromServer::ThreeStonesDeclared, sizeExactly(25), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onThreeStones>},
    {kGameCls,
     FromServer::FifthOffersDeclared,
     {TableSizeRule::AtLeastEven, 18, 0},
     kAfterSize,
     nullptr,
     0,
     false,
     &toOpeningFlow<&TableOpeningFlow::onFifthOffers>},
    {kGameCls, FromServer::FifthAndSixthDeclared, sizeExactly(22), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onFifthAndSixth>},
    {kGameCls, FromServer::FourthDeclared, sizeExactly(21), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onFourthDeclared>},
    {kGameCls, FromServer::MarkPlaced, sizeExactly(5), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onMarkPlaced>},
    {kGameCls, FromServer::TimeAdded, sizeExactly(15), kAfterSize, nullptr, 0, false,
     &toClocks<&TableClockModel::onTimeAdded>},
    {kGameCls, FromServer::UndoRequest, sizeAtLeast(5), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onUndoRequest>},
    {kGameCls, FromServer::UndoRefused, sizeExactly(3), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onUndoRefused>},
    {kGameCls, FromServer::UndoDone, sizeExactly(20), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onUndoDone>},
    {kGameCls, FromServer::DrawOffer, sizeAtLeast(4), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onDrawOffer>},
    {kGameCls, FromServer::DrawRefused, sizeAtLeast(2), kAfterSize, &TableModel::onDrawRefused},
    {kGameCls, FromServer::ColoursSwapped, sizeExactly(18), kAfterSize, nullptr, 0, false,
     &toOpeningFlow<&TableOpeningFlow::onColoursSwapped>},
    {kGameCls, FromServer::GameEnd, sizeExactly(115), kAfterSize, &TableModel::onGameEnd},
    {kGameCls, FromServer::MoveList, sizeRecords(2, 3), kAfterSize, &TableModel::onMoveList},
    {kGameCls, FromServer::CancelRequest, sizeAtLeast(4), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onCancelRequest>},
    {kGameCls, FromServer::CancelRefused, sizeAtLeast(2), kAfterSize, nullptr, 0, false,
     &toRequests<&TableRequests::onCancelRefused>},
    {kGameCls, FromServer::LectureEnded, sizeExactly(4), kAfterSize, &TableModel::onGameCancelled},
    {kGameCls, FromServer::RulesChanged, sizeExactly(113), kAfterSize, &TableModel::onRulesChanged},
    {kGameCls, FromServer::ClockUpdate, sizeExactly(18), kAfterSize, nullptr, 0, false,
     &toClocks<&TableClockModel::onClockUpdate>},
    {kGameCls, FromServer::ByoyomiStarted, sizeExactly(16), kAfterSize, nullptr, 0, false,
     &toClocks<&TableClockModel::onByoyomiStarted>},
    {kGameCls, FromServer::MoveList2, sizeRecords(2, 3), kAfterSize, &TableModel::onMoveListResync},
    {kGameCls, FromServer::BetFirstStage, sizeExactly(2), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetFirstStage>},
    {kGameCls, FromServer::BetSecondStage, sizeExactly(2), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetSecondStage>},
    {kGameCls, FromServer::BetSecondClosed, sizeExactly(2), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetSecondClosed>},
    {kGameCls, FromServer::BetCancelled, sizeExactly(2), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetCancelled>},
    {kGameCls, FromServer::BetStage3, sizeExactly(2), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetStageOver>},
    {kGameCls, FromServer::BetList, sizeRecords(2, 28), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetList>},
    {kGameCls, FromServer::BetTotals, sizeExactly(46), kAfterSize, nullptr, 0, false,
     &toBets<&TableBetModel::onBetPlaced>},

    {kFrameCls, FrameSubs::ReadyRequest, kAnySize, TableIdOrder::Unread, &TableModel::onReadyRequest},
    {kFrameCls, FrameSubs::ChatLine, sizeTextUnits(17, 3), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onChatLine>},
    {kFrameCls, FrameSubs::Ignored11, kAnySize, TableIdOrder::Unread, nullptr},
    {kFrameCls, FrameSubs::Loudspeaker, sizeExactly(164), kAfterSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onLoudspeaker>},
    {kFrameCls, FrameSubs::ChatLineEx, sizeTextUnits(39, 37), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onChatLineEx>},
    {kFrameCls, FrameSubs::GameStatus, sizeExactly(4), kAfterSize, &TableModel::onGameStatus},
    {kFrameCls, FrameSubs::RuleOptions, sizeExactly(113), TableIdOrder::AfterOwnUser, &TableModel::onRuleOptions},
    {kFrameCls,
     FrameSubs::GameScene,
     {TableSizeRule::OddAtLeast, 337, 0},
     TableIdOrder::AfterOwnUser,
     &TableModel::onGameScene},
    {kFrameCls, FrameSubs::LookonPermission, sizeExactly(3), kAfterSize, &TableModel::onLookonPermission},
    {kFrameCls, FrameSubs::VoiceSeatTaken, sizeExactly(12), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onVoiceSeatTaken>},
    {kFrameCls, FrameSubs::VoiceSeatLeft, sizeExactly(10), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onVoiceSeatLeft>},
    {kFrameCls, FrameSubs::VoiceInvitation, sizeExactly(12), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onVoiceInvitation>},
    {kFrameCls, FrameSubs::VoiceSeatDismissed, sizeExactly(10), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onVoiceSeatDismissed>},
    {kFrameCls, FrameSubs::VoiceRoleChanged, sizeExactly(10), kBeforeSize, nullptr, 0, false,
     &toTalk<&TableTalkModel::onVoiceRoleChanged>},
    {kFrameCls, FrameSubs::NoGuestSeat, kAnySize, TableIdOrder::Unread, nullptr, 0, false,
     &toTalk<&TableTalkModel::onNoGuestSeat>},
    {kFrameCls,
     FrameSubs::SystemMessage,
     {TableSizeRule::SystemText, 12, 0},
     kBeforeSize,
     &TableModel::onSystemMessage,
     4,
     true},
    {kFrameCls, FrameSubs::Ignored201, kAnySize, TableIdOrder::Unread, nullptr},
};

// A linear scan of the catalogue; null means an unknown message, which dispatchChecked refuses.
const TableRoute* findTableRoute(uint16_t cls, uint16_t sub)
{
    for (const TableRoute& route : kTableRoutes)
        if (route.cls == cls && route.sub == sub) return &route;
    return nullptr;
}

// Anything but 1 to 3 is no game.
uint8_t knownGameState(uint8_t state)
{
    // For example, a state of 0 or 7 becomes kGameNone, while 2 is kept.
    return state >= kGameRunning && state <= kGameRelay ? state : uint8_t(kGameNone);
}

// Items of a table user record the shared tail reader leaves alone: the
// signature (type 12) and the companion data (type 20), each at most 64 bytes.
enum : uint16_t { kTableTailCompanion = 20 };

void readTableRecordExtras(const uint8_t* tail, size_t size, tagUserData& user, uint8_t* companion)
{
    // The descriptor buffer takes a 16-bit size, so the tail is capped; a 70000-byte tail is
    // walked only over its first 65535 bytes.
    DataDescriptorBuffer buffer(tail, uint16_t(size > 0xFFFF ? 0xFFFF : size));
    for (;;) {
        uint32_t header = 0;
        const uint8_t* bytes = buffer.readNext(header);
        const uint16_t type = DataDescriptorBuffer::itemType(header);
        // Type 0 is the only way out of the loop.
        if (type == 0) break;
        const uint16_t itemSize = DataDescriptorBuffer::itemSize(header);
        // Items without bytes or with size zero are skipped, and the walk goes on.
        if (!bytes || itemSize == 0) continue;
        // The field is zeroed first so a shorter item leaves no older text behind, and its last
        // UTF-16 unit is cleared so the signature is terminated even when the item fills the whole
        // field; an oversized item is ignored.
        if (type == kTailSignature && itemSize <= sizeof user.signature) {
            auto* field = reinterpret_cast<uint8_t*>(&user) + offsetof(tagUserData, signature);
            std::memset(field, 0, sizeof user.signature);
            std::memcpy(field, bytes, itemSize);
            std::memset(field + sizeof user.signature - sizeof(char16_t), 0, sizeof(char16_t));
        } else if (type == kTableTailCompanion && itemSize <= IClientUserItem::kCompanionDataSize) {
            // An oversized companion item is ignored, leaving the caller's buffer as it was.
            std::memset(companion, 0, IClientUserItem::kCompanionDataSize);
            std::memcpy(companion, bytes, itemSize);
        }
    }
}

} // namespace

TableModel::TableModel(ITableWindow* window, const TableViewRoles& views, ITableClock& clock)
    : _window(window), _views(views), _clock(clock)
{
    // The model receives the user manager's callbacks; the destructor unregisters itself so the
    // manager never calls into a destroyed model.
    _userManager.SetSink(this);
}

TableModel::~TableModel()
{
    _userManager.SetSink(nullptr);
}

void TableModel::setTableId(uint16_t tableId)
{
    _tableId = tableId;
    // The user manager gets the same id, so its table checks agree with this model's.
    _userManager.SetTableId(tableId);
}

void TableModel::setTitle(const std::u16string& title, const std::u16string& serverName)
{
    _title = title;
    // Keeps at most the first 32 UTF-16 units; a shorter name is kept whole.
    _serverName = serverName.substr(0, 32);
}

// ---- Message entry and dispatcher ----

bool TableModel::onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size)
{
    // A null body is treated as empty so that later readers never see a size without bytes.
    if (!body) size = 0;
    bool accepted = false;
    // An oversized body is refused without reading it and is logged at the end.
    if (size > tableframing::kMaxRoomBody) {
        accepted = false;
    } else if (main == tablemsg::kMainWrapped) {
        // A wrapped message is accepted only with the exact wrapped sub and an accepted frame
        // message.
        accepted = sub == tablemsg::kSubWrapped && onGameFrameMessage(tableId, body, size);
        if (!accepted) {
            uint16_t cls = 0;
            uint16_t wrappedSub = 0;
            const TablePayload wrapped(body, size);
            // When the body carries its own class and sub, the refusal is logged under them
            // without the 4 header bytes; a 30-byte body logs 26.
            if (sub == tablemsg::kSubWrapped && wrapped.u16(0, cls) && wrapped.u16(2, wrappedSub))
                _views.window.logRefusal(cls, wrappedSub, size - 4);
            else
                _views.window.logRefusal(main, sub, size);
            // Only this branch closes the table, and it returns early so the refusal is not logged
            // a second time below.
            if (_room) _room->closeTable(_tableId);
            return false;
        }
        return true;
    } else if (main == 2 || main == 5) {
        accepted = true;
    } else if (main == tablemsg::kMainRoomEvent) {
        // Only room-event subs 100 to 107 reach onTableEvent; any other sub is refused.
        accepted = sub >= 100 && sub <= 107 && onTableEvent(body, size, sub);
    } else if (main == tablemsg::kMainUserRecord) {
        accepted = onUserRecord(sub, body, size);
    }
    if (!accepted) _views.window.logRefusal(main, sub, size);
    return accepted;
}

bool TableModel::onGameFrameMessage(uint16_t tableId, const uint8_t* message, size_t size)
{
    // Another table's message counts as accepted, so it never closes this table.
    if (tableId != _tableId) return true;
    const TablePayload wrapped(message, size);
    uint16_t cls = 0;
    uint16_t sub = 0;
    // A body shorter than the 4-byte class and sub header is refused, which closes the table.
    if (!wrapped.u16(0, cls) || !wrapped.u16(2, sub)) return false;
    return dispatchChecked(cls, sub, message + 4, size - 4);
}

bool TableModel::onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload,
                                size_t size)
{
    if (!payload) size = 0;
    // The 4 counts the wrapped header, so both entries cap the same total; the refusal is logged
    // as a wrapped message of that total size.
    if (size + 4 > tableframing::kMaxRoomBody) {
        _views.window.logRefusal(tablemsg::kMainWrapped, tablemsg::kSubWrapped, size + 4);
        return false;
    }
    // Another table's message is accepted without dispatch; a refused one is logged and closes
    // this table.
    if (tableId != _tableId || dispatchChecked(tableClass, sub, payload, size)) return true;
    _views.window.logRefusal(tableClass, sub, size);
    if (_room) _room->closeTable(_tableId);
    return false;
}

bool TableModel::dispatchChecked(uint16_t cls, uint16_t sub, const uint8_t* payload, size_t size)
{
    const TableRoute* route = findTableRoute(cls, sub);
    // An unknown class or sub is refused.
    if (!route) return false;
    // An empty payload is passed as null so that readers and handlers see no data.
    if (size == 0) payload = nullptr;

    const TablePayload reader(payload, size);
    switch (route->order) {
    case TableIdOrder::Unread: break;
    case TableIdOrder::AfterOwnUser:
        // Before the own user item exists, these messages are accepted and dropped.
        if (!_ownUser) return true;
        [[fallthrough]];
    case TableIdOrder::AfterSize:
        // Size is checked before the id, so a misfit from another table is still refused and
        // closes this window.
        if (!tablePayloadFits(route->rule, payload, size)) return false;
        if (!isOwnTable(payload, size)) return true;
        break;
    case TableIdOrder::BeforeSize: {
        uint16_t id = 0;
        // A payload too short to hold the id at idOffset is refused.
        if (!reader.u16(route->idOffset, id)) return false;
        // everyTable also lets kAllTables through; the system message route reads its id at offset
        // 4 for this.
        if (id != _tableId && !(route->everyTable && id == tableframing::kAllTables)) return true;
        if (!tablePayloadFits(route->rule, payload, size)) return false;
        break;
    }
    }
    // A null handler with no sub-handler means the message is accepted without effect.
    if (route->subHandler) return route->subHandler(*this, payload, size);
    return route->handler ? (this->*route->handler)(payload, size) : true;
}

bool TableModel::isOwnTable(const uint8_t* payload, size_t size) const
{
    uint16_t id = 0;
    // False when the payload is too short to hold a table id.
    return TablePayload(payload, size).tableId(id) && id == _tableId;
}

// ---- Sending ----

bool TableModel::sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size)
{
    // Refuses data above kMaxSendData, non-empty data with a null pointer, and sending with no
    // room; size 0 with null data is allowed.
    if (size > tableframing::kMaxSendData || (size != 0 && !data) || !_room) return false;
    _room->sendTableMessage(_window, TableOutMessage{main, sub, _tableId, data, size});
    return true;
}

bool TableModel::sendGameCommand(uint16_t sub)
{
    // Reports true whatever sendTableMessage returned.
    sendTableMessage(tableclass::kGame, sub, nullptr, 0);
    return true;
}

bool TableModel::sendReady(const void* data, size_t size)
{
    // Without an own user nothing is sent and false is returned.
    if (!_ownUser) return false;
    sendTableMessage(tableclass::kFrame, TableFrameSub::Ready, data, size);
    return true;
}

void TableModel::sendGameOption()
{
    const GameOptionData option;
    sendTableMessage(tableclass::kFrame, TableFrameSub::GameOption, &option, sizeof option);
    // This flag gates OnUserAdded's entered notices. It is set once the users-end event triggers
    // this send, so the first batch of users is not announced.
    _gameOptionSent = true;
}

// ---- Seat, look-on and state ----

uint16_t TableModel::getMyChairId() const
{
    // Without an own user there is no chair.
    if (!_ownUser) return kNone;
    if (_ownUser->TableId() == _tableId) return _ownUser->ChairId();
    const uint16_t* tables = _ownUser->WatchedTables();
    const uint16_t* chairs = _ownUser->WatchedChairs();
    // A looker-on's chair comes from the five watched slots, and the first slot naming this table
    // wins; with tables {7, 3, ...} and table id 3 the answer is chairs[1].
    for (int slot = 0; slot < 5; ++slot)
        if (tables[slot] == _tableId) return chairs[slot];
    return kNone;
}

bool TableModel::isLookerOn() const
{
    // A missing own user also counts as looking on.
    return !_ownUser || _ownUser->TableId() != _tableId;
}

void TableModel::activateIfHidden()
{
    // The room is asked only when the window is not shown and a room exists.
    if (!_views.window.isWindowShown() && _room) _room->activateTable(_window);
}

void TableModel::resetGameState()
{
    _gameState = kGameNone;
    _blackSide = kNone;
    _turnChair = kNone;
    _clocks.reset();
    _opening.reset();
    _nextColour = 1;
    _placementMode = 0;
    // The rules go back to the new-window default block, so a following game does not inherit the
    // last game's rules.
    _rules = newWindowDefaultBlock();
    _bets.resetGame();
}

// ---- Room events and user records ----

bool TableModel::onTableEvent(const uint8_t* body, size_t size, uint16_t sub)
{
    switch (sub) {
    case tablemsg::kEventTableInfo:
        // Needs the exact record size; the rights and options are then cached from the copy.
        if (size != sizeof(TableInfo)) return false;
        std::memcpy(&_tableInfo, body, sizeof _tableInfo);
        _ownUserId = _tableInfo.ownUserId;
        _userRights = _tableInfo.rights;
        _secondRights = _tableInfo.secondRights;
        _roomOptions = _tableInfo.roomOptions;
        return true;
    // The end of the users list triggers the game option.
    case tablemsg::kEventUsersEnd: sendGameOption(); return true;
    case tablemsg::kEventRights: {
        uint32_t rights = 0;
        // The rights are a u32 at offset 0; a shorter body is refused.
        if (!TablePayload(body, size).u32(0, rights)) return false;
        _userRights = rights;
        return true;
    }
    // Subs 100, 101 and 103 are accepted without effect.
    case 100:
    case 101:
    case 103: return true;
    default: return false; // 105 and 106 are refused, yet close nothing
    }
}

bool TableModel::onUserRecord(uint16_t sub, const uint8_t* body, size_t size)
{
    const TablePayload reader(body, size);
    switch (sub) {
    case tablemsg::kUserRecord: return readUserRecord(body, size);
    case tablemsg::kUserScore: {
        TableScoreRecord record;
        // Needs the exact size. A score for an unknown user is accepted and dropped.
        if (size != sizeof record || !reader.record(0, record)) return false;
        if (IClientUserItem* user = _userManager.FindUserById(record.userId)) {
            const tagUserScore score = record.score;
            _userManager.UpdateUserScore(user, &score);
        }
        return true;
    }
    case tablemsg::kUserStatus: {
        TableStatusRecord record;
        if (size != sizeof record || !reader.record(0, record)) return false;
        IClientUserItem* user = _userManager.FindUserById(record.userId);
        // A status for an unknown user is accepted and dropped.
        if (!user) return true;
        const tagUserStatus status = record.status.status;
        // Action 7 removes the user and action 6 only updates the status; otherwise a user status
        // of 0 or 1 means the user left the table.
        if (status.statusAction == 7) {
            _userManager.RemoveUser(user);
        } else if (status.statusAction == 6) {
            _userManager.UpdateUserStatus(user, &status);
        } else if (status.userStatus <= 1) {
            if (user == _ownUser) {
                // The own user left the table: the window drops its game and
                // its users and waits for the room to close it.
                _gameState = kGameNone;
                // _gameState is set directly, then resetGameState resets it along with the rest of
                // the game.
                resetGameState();
                _ownUser = nullptr;
                _userManager.ClearUsers();
            } else {
                _userManager.RemoveUser(user);
            }
        } else {
            _userManager.UpdateUserStatus(user, &status);
        }
        return true;
    }
    case tablemsg::kUserRelation: {
        TableRelationRecord record;
        if (size != sizeof record || !reader.record(0, record)) return false;
        if (IClientUserItem* user = _userManager.FindUserById(record.userId)) {
            const uint8_t relation = record.relation;
            _userManager.UpdateUserRelation(user, &relation);
        }
        return true;
    }
    case tablemsg::kUserFace: {
        TableFaceRecord record;
        if (size != sizeof record || !reader.record(0, record)) return false;
        if (IClientUserItem* user = _userManager.FindUserById(record.userId))
            _userManager.NotifyUserChanged(user, record.customFaceVersion);
        return true;
    }
    default: return false;
    }
}

bool TableModel::readUserRecord(const uint8_t* body, size_t size)
{
    tagUserData user{};
    uint8_t relation = 0;
    // Records of 46 bytes or fewer are refused before they are parsed.
    if (size <= 46 || !readTableUserRecord(body, size, user, relation)) return false;
    uint8_t companion[IClientUserItem::kCompanionDataSize] = {};
    // The extras start right after the fixed record head.
    readTableRecordExtras(body + sizeof(TableUserRecordHead), size - sizeof(TableUserRecordHead), user, companion);
    _userManager.AddOrUpdateUser(&user, relation, companion);
    return true;
}

// ---- The users' sink ----

void TableModel::OnUserAdded(IClientUserItem* item)
{
    if (!item) return;
    // The first added user whose id matches the one from the table info becomes the own user, and
    // the user list learns its owner and room options.
    if (!_ownUser && item->UserId() == _ownUserId) {
        _ownUser = item;
        _views.userList.setUserListOwner(_ownUserId, _roomOptions);
    }
    const uint16_t kind = _room ? _room->roomKind() : 0;
    // Only users with an id below 0x0FFFFFFF and a privilege rank below 5 get a row. The entered
    // notice is also skipped for room kinds 1 and 2 and before the game option has been sent.
    if (item->UserId() < 0x0FFFFFFF && item->PrivilegeRank() < 5) {
        _views.userList.addUserRow(item);
        if (kind != 1 && kind != 2 && _gameOptionSent) _views.chat.addUserEntered(item);
    }
    // Only users seated at this table affect the player panels.
    if (item->TableId() == _tableId) _views.players.refreshPlayerPanels();
}

void TableModel::OnUserRemoved(IClientUserItem* item)
{
    if (!item) return;
    // Removing the own user clears the pointer, which makes getMyChairId return kNone and
    // isLookerOn return true.
    if (item == _ownUser) _ownUser = nullptr;
    _views.userList.removeUserRow(item);
    const uint16_t kind = _room ? _room->roomKind() : 0;
    // Unlike the entered notice, the left notice does not wait for the game option.
    if (item->UserId() < 0x0FFFFFFF && item->PrivilegeRank() < 5 && kind != 1 && kind != 2)
        _views.chat.addUserLeft(item);
    if (item->TableId() == _tableId) _views.players.refreshPlayerPanels();
}

void TableModel::OnUserChanged(IClientUserItem* item)
{
    if (item && item->TableId() == _tableId) _views.players.refreshPlayerPanels();
}

void TableModel::OnUserRelationChanged(IClientUserItem* item, const uint8_t*)
{
    if (item) _views.userList.updateUserRow(item);
}

void TableModel::OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus)
{
    if (!item) return;
    _views.userList.updateUserRow(item);
    const uint8_t status = item->UserStatus();
    // With no old status, the old value is taken as 0, so the back-again branch fires only on a
    // known change from 5 to 4.
    const uint8_t oldUserStatus = oldStatus ? oldStatus->status.userStatus : 0;
    const uint16_t chair = item->ChairId();
    if (status == 5) {
        _views.chat.addUserOffline(item);
        if (TablePayload::isChair(chair, false)) {
            // The low bit of the chair picks the side; chair 3 arms side 1's reconnect clock with
            // kDroppedReconnectSeconds.
            _clocks.setReconnect(chair & 1, 1, kDroppedReconnectSeconds);
        }
        // The wall clock is recorded on each drop, even for a user without a chair.
        _clocks.setLastWallClock(_clock.wallSeconds());
        _views.players.refreshPlayerPanels();
    } else if (status == 4 && oldUserStatus == 5) {
        _views.chat.addUserBack(item);
        if (TablePayload::isChair(chair, false)) {
            _clocks.setReconnect(chair & 1, 0, kReconnectSeconds);
        }
        _views.players.refreshPlayerPanels();
    }
}

void TableModel::OnUserScoreChanged(IClientUserItem* item, const tagUserScore*)
{
    if (!item) return;
    _views.userList.updateUserRow(item);
    if (item->TableId() == _tableId) _views.players.refreshPlayerPanels();
}

// ---- Handlers of the dispatcher itself ----

bool TableModel::onDrawRefused(const uint8_t*, size_t)
{
    // Re-enables the draw button and writes a system line to the chat.
    _views.controls.setButtonEnabled(TableButton::Draw, true);
    _views.chat.addSystemLine(u"对手不同意 [ 和棋 ]");
    return true;
}

bool TableModel::onReadyRequest(const uint8_t*, size_t)
{
    // Answers a ready request on its own only while the own user's status is below 3.
    if (_ownUser && _ownUser->UserStatus() < 3) sendReady(nullptr, 0);
    return true;
}

bool TableModel::onGameStatus(const uint8_t* payload, size_t size)
{
    GameStatusRecord record;
    // A payload too short for the record is refused.
    if (!TablePayload(payload, size).record(0, record)) return false;
    _gameState = knownGameState(record.gameState);
    // Any nonzero byte allows looking on.
    _lookOnAllowed = record.lookOnAllowed != 0;
    return true;
}
