/*
 * Simulates the server side of the puzzle event for tests. Free functions lay out each reply body,
 * and PuzzleEventWorld keeps the status, start time, questions, ranking, award and a record per
 * user id behind one mutex. serve registers main 10 subs 530 to 536. Each request goes to answer,
 * which appends zero or more (sub, body) replies that the handler sends in order. Tests configure
 * the world and read players from their own thread while the server thread answers.
 */
#include "tests/server/PuzzleEventBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace PuzzleEventBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

// Reads a little-endian u32 at `at`. A body shorter than at + 4 gives 0 instead of a read past its
// end.
uint32_t eventWordAt(const Bytes& body, size_t at)
{
    if (body.size() < at + 4) return 0;
    return uint32_t(body[at]) | uint32_t(body[at + 1]) << 8 | uint32_t(body[at + 2]) << 16 |
        uint32_t(body[at + 3]) << 24;
}

uint16_t eventHalfAt(const Bytes& body, size_t at)
{
    if (body.size() < at + 2) return 0;
    return uint16_t(body[at] | body[at + 1] << 8);
}

} // namespace

Bytes eventInfo(uint32_t eventId, uint8_t status, uint16_t hour, uint16_t minute, uint16_t timeLimit, uint16_t eight,
                uint16_t nine, uint16_t ten)
{
    Bytes bytes;
    putU32(bytes, eventId);
    bytes.push_back(status);
    // Four zero bytes sit between the status and the six u16 fields, which brings the body to 4 +
    // 1 + 4 + 12 = 21 bytes.
    bytes.insert(bytes.end(), 4, 0);
    for (uint16_t v : {hour, minute, timeLimit, eight, nine, ten}) putU16(bytes, v);
    return bytes;
}

Bytes questionSet(const std::array<std::pair<uint16_t, uint16_t>, 10>& questions)
{
    Bytes bytes;
    // A leading zero u32 comes first, then each (chapter, index) pair as two u16 values: 4 + 10 ×
    // 4 = 44 bytes.
    putU32(bytes, 0);
    for (const auto& [chapter, index] : questions) {
        putU16(bytes, chapter);
        putU16(bytes, index);
    }
    return bytes;
}

Bytes rankRow(const std::u16string& nickname, uint16_t rank, uint16_t score, uint16_t seconds)
{
    Bytes bytes;
    putText(bytes, nickname, 11);
    putU16(bytes, rank);
    putU16(bytes, score);
    putU16(bytes, seconds);
    return bytes;
}

Bytes record(uint32_t eventId, uint32_t userId, uint8_t joined, uint8_t claimed, uint16_t score, uint16_t seconds)
{
    Bytes bytes;
    putU32(bytes, eventId);
    putU32(bytes, userId);
    bytes.push_back(joined);
    bytes.push_back(claimed);
    putU16(bytes, score);
    putU16(bytes, seconds);
    return bytes;
}

Bytes award(int32_t participation, int32_t ranking)
{
    // Five zero bytes start the body. The two signed amounts follow as their u32 bit patterns, so
    // -1 is sent as 0xFFFFFFFF.
    Bytes bytes(5, 0);
    putU32(bytes, uint32_t(participation));
    putU32(bytes, uint32_t(ranking));
    return bytes;
}

Bytes failure(const std::u16string& text)
{
    Bytes bytes;
    putU32(bytes, 1);
    putText(bytes, text, text.size() + 1);
    return bytes;
}

void PuzzleEventWorld::setStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _status = status;
}

void PuzzleEventWorld::setStart(uint16_t hour, uint16_t minute)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _startHour = hour;
    _startMinute = minute;
}

void PuzzleEventWorld::setQuestions(const std::array<std::pair<uint16_t, uint16_t>, 10>& questions)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _questions = questions;
}

void PuzzleEventWorld::setRanking(const Bytes& rows)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _ranking = rows;
}

void PuzzleEventWorld::setAward(int32_t participation, int32_t ranking)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _participation = participation;
    _rankingSilver = ranking;
}

void PuzzleEventWorld::refuseNext(uint16_t sub, const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _refusals[sub] = text;
}

EventPlayer PuzzleEventWorld::player(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // std::map::operator[] inserts a default player for an unknown id. Asking about a user
    // therefore also adds it to the world, which satisfies the non-empty check of 531.
    return _players[userId];
}

void PuzzleEventWorld::setPlayer(uint32_t userId, const EventPlayer& player)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _players[userId] = player;
}

void PuzzleEventWorld::answer(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A queued refusal takes precedence over the normal reply and is used once. It is erased after
    // its 538 is sent, so the next request of that sub is answered normally.
    const auto refusal = _refusals.find(sub);
    if (refusal != _refusals.end()) {
        replies.emplace_back(538, failure(refusal->second));
        _refusals.erase(refusal);
        return;
    }
    switch (sub) {
    case 530: replies.emplace_back(530, eventInfo(eventId, _status, _startHour, _startMinute, 120, 90, 60, 30)); break;
    case 531: {
        // The join carries no id; the test's single player is the one that asked last by 533.
        if (_status != 2 || _players.empty()) {
            replies.emplace_back(538, failure(u"现在不能参赛"));
            break;
        }
        // rbegin picks the entry with the highest user id, which is the only entry when the test
        // has a single player.
        EventPlayer& player = _players.rbegin()->second;
        player.joined = true;
        player.joinedAt = std::chrono::steady_clock::now();
        replies.emplace_back(531, questionSet(_questions));
        break;
    }
    case 532: replies.emplace_back(532, _ranking); break;
    case 533: {
        // Any body other than 8 bytes is dropped without a reply. The user id is the u32 at offset
        // 4, and a new id gets a default record through operator[].
        if (body.size() != 8) break;
        const uint32_t userId = eventWordAt(body, 4);
        const EventPlayer& player = _players[userId];
        replies.emplace_back(533, record(eventId, userId, player.joined, player.claimed, player.score, player.seconds));
        break;
    }
    case 534: {
        if (body.size() != 14) break;
        EventPlayer& player = _players[eventWordAt(body, 4)];
        const uint16_t score = eventHalfAt(body, 10), seconds = eventHalfAt(body, 12);
        // This is whole seconds since the join, and one second of slack is allowed. A player who
        // joined 30 s ago may report 31 seconds but not 32. A player who never joined is refused
        // by the !joined test anyway.
        const auto since =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - player.joinedAt)
                .count();
        // The client counts its own points: the server believes no more than can be true.
        if (!player.joined || score > 100 || seconds > since + 1) {
            ++player.resultsRefused;
            replies.emplace_back(538, failure(u"成绩无效"));
            break;
        }
        ++player.resultsAccepted;
        player.score = score;
        player.seconds = seconds;
        replies.emplace_back(535, Bytes{});
        break;
    }
    case 536: {
        if (body.size() != 8) break;
        EventPlayer& player = _players[eventWordAt(body, 4)];
        // A claim needs status 4, a score of at least 20 and no earlier claim. A refusal carries
        // code 1 as a u32 and no text. A success marks the player as claimed, so a second claim is
        // refused.
        if (_status != 4 || player.score < 20 || player.claimed) {
            replies.emplace_back(538, Bytes{1, 0, 0, 0});
            break;
        }
        player.claimed = true;
        replies.emplace_back(537, award(_participation, _rankingSilver));
        break;
    }
    default: break;
    }
}

std::shared_ptr<PuzzleEventWorld> serve(TestServer& server)
{
    auto world = std::make_shared<PuzzleEventWorld>();
    // Each handler holds its own shared_ptr copy, so the world lives as long as the returned
    // pointer or any registered handler.
    for (uint16_t sub = 530; sub <= 536; ++sub)
        server.on(10, sub, Behaviour().then([world](ServerSession& session, const ReceivedMessage& message) {
            std::vector<std::pair<uint16_t, Bytes>> replies;
            world->answer(message.subCommand, message.payload, replies);
            for (const auto& reply : replies) session.reply(10, reply.first, reply.second);
        }));
    return world;
}

} // namespace PuzzleEventBehaviours
