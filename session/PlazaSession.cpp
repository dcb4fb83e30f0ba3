/*
 * Receives every plaza reply on the UI thread and sends requests on the plaza connection the
 * session owns. onMessage splits a command into main and sub, hands most mains to the observer's
 * panel routes, and reads notices and arena state here after checking their size against the plaza
 * catalogue. Requests go out through requestOutlet when it is set, else straight on the
 * connection. sendPlazaRequest also stores the logon connection, so that onConnected, on the
 * network thread, can close it once the plaza connection is up.
 */
#include "session/PlazaSession.h"

#include "common/PayloadReader.h"
#include "net/NetDelegate.h"
#include "net/PacketHeader.h"
#include "session/PlazaCatalogue.h"

#include <new>

namespace {

// A canned notice: the server sends only its code, and the text shown is looked up here.
struct CannedNotice {
    uint8_t code;
    const char16_t* text;
};

// Each code appears once, so a canned message shows at most one notice; a code not listed shows
// none.
constexpr CannedNotice kCannedNotices[] = {
    {1, u"妙手解谜活动即将开始。可在比赛界面报名参加，丰厚的排名大奖在等你哟！"},
    {2, u"竞技场对弈可以测评棋力、提升段位，快来参与公平竞技吧！"},
    {3, u"财富场已经开启了！"},
    {10, u"门派保留。"},
    {11, u"门派大盘慢棋玩法正在进行中，提出您的行棋建议可获得奖励哦。"},
    {12, u"想快速提升棋艺水平吗？那快来参与棋道历练吧。"},
    {20, u"棋社挑战赛火热报名中，和您棋社的小伙伴们一起组队来参加吧！"},
    {21, u"棋社挑战赛开始了！快前往赛场参加这每周一届的团体赛盛会吧！"},
    {30, u"棋社交流赛报名中。"},
    {31, u"棋社交流赛开始了！"},
    {40, u"青枰之巅比赛即将开始，究竟谁能夺得“天下第一”？欢迎棋友们前往赛场观战。"},
    {41, u"青枰之巅比赛持续进行中，欢迎棋友们前往赛场观战。"},
    {42, u"本届青枰之巅比赛已结束，新的“天下第一”已经产生！"},
    {43, u"青枰之巅竞猜已开启，快来支持您喜爱的棋手吧。"},
    {50, u"门派选举报名已开启，进入各门派排行榜前列的棋友自动成为候选人，其他棋友也可以手动报名参选哦。"},
    {51, u"门派选举投票进行中，快来支持您喜爱的棋手成为“五学宗师”吧！"},
};

using Route = IPlazaSessionObserver::Route;

} // namespace

PlazaSession::PlazaSession(IPlazaSessionObserver& observer) : _observer(observer)
{
    // With nothrow new, _connection stays null when allocation fails; ready() reports that, and
    // the send and address methods dereference it without a check, so callers check ready() first.
    _connection = new (std::nothrow) PlazaConnection(this);
}

PlazaSession::~PlazaSession()
{
    if (_connection) {
        // No reply or connected report may reach a session on its way out.
        _connection->detach();
        _connection->release();
    }
}

NetDelegate& PlazaSession::connection()
{
    return *_connection;
}

void PlazaSession::setServerAddress(const std::string& host, uint16_t port)
{
    _connection->setServerAddress({host, port});
}

// The pointer goes into the atomic so the network thread's onConnected can read it without the
// queue mutex; an unset callback keeps the previous pointer, which may still be null.
void PlazaSession::sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    // Remembered here, on the UI thread, for the connected report.
    if (logonConnection) _logonConnection = logonConnection();
    _connection->sendRequest(mainCommand, subCommand, payload, size);
}

void PlazaSession::sendOwnRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    // The session's own requests take the view's request path when one is set, so they are handled
    // like the panels' requests; otherwise they go through sendPlazaRequest, which also refreshes
    // the logon pointer.
    if (requestOutlet) {
        requestOutlet(mainCommand, subCommand, payload, size);
    } else {
        sendPlazaRequest(mainCommand, subCommand, payload, size);
    }
}

void PlazaSession::queryUserInfo(uint32_t userId)
{
    // The payload is the id's own four bytes.
    sendOwnRequest(PlazaMain::User, PlazaUserSub::UserInfo, &userId, sizeof userId);
}

void PlazaSession::onConnected()
{
    {
        // The counter, the up flag and both queues change under one lock, so a UI-thread hand-over
        // sees a consistent connection number; entries handed over here take the new number and
        // are not sent again for it.
        std::lock_guard<std::mutex> lock(_queueMutex);
        ++_connectionsOpened;
        _connectionUp = true;
        _connectTimedOut = false;
        resendOnNewConnection(_faceRequests, PlazaMain::User, PlazaUserSub::CustomFace);
        // Held society names stay marked for the old connection; lifting the hold hands them over
        // for the current one.
        if (!_societyQueriesHeld)
            resendOnNewConnection(_societyQueries, PlazaMain::Society, PlazaSocietySub::SocietyName);
    }
    // This is read after the lock is released; it is null when no logon connection was ever given.
    NetDelegate* logon = _logonConnection.load();
    if (!logon) return;
    // A server list on its way would be lost with the connection; the login
    // closes it itself after the online counts. Only a connected logon
    // connection turns to closing; one still connecting is left alone.
    logon->closeOrderlyUnlessAwaiting({PlazaLogon::LoginMain, PlazaLogon::ServerListSub});
}

bool PlazaSession::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    // The lambda forwards the raw payload to the observer, and the observer's answer becomes this
    // method's.
    const uint16_t sub = commandSub(command);
    auto route = [&](Route to) { return _observer.onPanelMessage(to, sub, payload, size); };
    switch (commandMain(command)) {
    case PlazaMain::Notice: return onNoticeMessage(sub, payload, size);
    case PlazaMain::User:
        // Only the two face subs are read here; every other user sub goes to the user panel.
        if (sub == PlazaUserSub::CustomFace || sub == PlazaUserSub::NoCustomFace)
            return onCustomFaceMessage(sub, payload, size);
        return route(Route::User);
    case PlazaMain::Society: return route(Route::Society);
    case PlazaMain::Rank: return route(Route::Rank);
    case PlazaMain::Manual: return route(Route::Manual);
    case PlazaMain::Message: return route(Route::Messages);
    case PlazaMain::Match: return route(Route::Match);
    case PlazaMain::Journey: return route(Route::Journey);
    case PlazaMain::Arena: return onArenaStateMessage(sub, payload, size);
    case PlazaMain::Collection: return route(Route::Collection);
    case PlazaMain::Lecture:
        // Lecture subs other than the list are left untaken, except Ignored384, which is taken and
        // dropped.
        if (sub == PlazaLectureSub::List) return route(Route::Lectures);
        return sub == PlazaLectureSub::Ignored384;
    case PlazaMain::Store: return route(Route::Store);
    case PlazaMain::MatchGuess:
        if (sub == PlazaMatchGuessSub::BetRecords) return route(Route::BetRecords);
        return route(Route::MatchGuess);
    case PlazaMain::Sect: return route(Route::Sect);
    case PlazaMain::Relation:
        // A room gift's reply has no layout to read: the bag comes again from the server.
        if (sub == PlazaRelationSub::RoomGiftSent) return route(Route::BagChanged);
        return route(Route::Relation);
    case PlazaMain::Payment: return route(Route::Payment);
    // This main is taken with nothing done, so it is not reported as unhandled.
    case PlazaMain::Ignored50: return true;
    // False tells the caller that nobody took the message.
    default: return false;
    }
}

bool PlazaSession::onNoticeMessage(uint16_t sub, const uint8_t* payload, uint16_t size)
{
    // Both subs are size-checked against the catalogue before any byte is read; other notice subs
    // are not taken.
    if (sub != PlazaNoticeSub::Text && sub != PlazaNoticeSub::Canned) return false;
    if (!plazaPayloadFits(plazaSizeRule(PlazaMain::Notice, sub), payload, size)) return false;
    const PayloadReader reader(payload, size);
    if (sub == PlazaNoticeSub::Text) {
        // The first unit counts the notice's units, itself included; the
        // text follows up to its first NUL.
        const uint16_t units = readAt<uint16_t>(payload);
        std::u16string text;
        // With units = 5, at most 4 text units are read, starting at byte 2.
        reader.text(sizeof units, units - 1u, text);
        _observer.onPlazaNotice(text);
        return true;
    }
    // The code is the payload's first byte.
    for (const CannedNotice& notice : kCannedNotices)
        if (notice.code == payload[0]) _observer.onPlazaNotice(notice.text);
    return true;
}

bool PlazaSession::onArenaStateMessage(uint16_t sub, const uint8_t* payload, uint16_t size)
{
    // Arena subs other than State are taken and ignored; a State of the wrong size is refused and
    // never reaches the observer.
    if (sub != PlazaArenaSub::State) return true;
    if (!plazaPayloadFits(plazaSizeRule(PlazaMain::Arena, sub), payload, size)) return false;
    _observer.onArenaState(payload);
    return true;
}
