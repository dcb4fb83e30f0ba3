/*
 * Serves one test client connection. The sending operations queue ServerAction entries; runActions
 * turns them into bytes in an outbox, and flush writes that outbox without blocking. readMessages
 * pulls socket bytes into a ReceiveBuffer, and takeMessage turns each whole packet into a
 * ReceivedMessage. The client's first packet carries the seed that keys the scrambler, so it is
 * handled apart from later packets. Pauses and closes wait until the outbox is empty. A split
 * packet becomes raw pieces with pauses between them, placed at the front of the queue.
 */
#include "tests/server/ServerSession.h"

#include "net/PacketHeader.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kInputCapacity = 8 * 65536;
constexpr size_t kReadsPerTurn = 16; // bounded so one busy client cannot starve the rest

// Fills the fields shared by the packet-sending operations; each caller then sets its own
// variation flag.
ServerAction packetAction(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    ServerAction action;
    action.mainCommand = mainCommand;
    action.subCommand = subCommand;
    action.bytes = payload;
    return action;
}

} // namespace

// The input buffer's second bound is kMaxPacketSize plus kKeySeedSize, because the first packet
// may carry the seed on top of a largest packet.
ServerSession::ServerSession(int id, int handle, std::function<void(const std::string&)> log)
    : _id(id), _handle(handle), _log(std::move(log)), _input(kInputCapacity, kMaxPacketSize + kKeySeedSize)
{
}

ServerSession::~ServerSession()
{
    // Queued actions and unsent outbox bytes are dropped with the socket.
    closeNow();
}

void ServerSession::reply(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    push(packetAction(mainCommand, subCommand, payload));
}

// Queued like any action, so the call runs only after every earlier action; while output is held,
// it waits for the release.
void ServerSession::afterActions(std::function<void()> done)
{
    ServerAction action;
    action.kind = ServerAction::Kind::Call;
    action.call = std::move(done);
    push(std::move(action));
}

void ServerSession::sendRaw(const Bytes& bytes)
{
    ServerAction action;
    action.kind = ServerAction::Kind::Raw;
    action.bytes = bytes;
    push(std::move(action));
}

void ServerSession::sendWithWrongCheckCode(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    ServerAction action = packetAction(mainCommand, subCommand, payload);
    action.wrongCheckCode = true;
    push(std::move(action));
}

void ServerSession::sendSplit(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload, size_t chunkSize,
                              std::chrono::milliseconds gap)
{
    ServerAction action = packetAction(mainCommand, subCommand, payload);
    // A zero chunk size is raised to 1: runPacket would treat 0 as "not split", and the piece loop
    // would never advance with it.
    action.chunkSize = chunkSize == 0 ? 1 : chunkSize;
    action.gap = gap;
    push(std::move(action));
}

void ServerSession::sendHalfPacket(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    ServerAction action = packetAction(mainCommand, subCommand, payload);
    action.halfOnly = true;
    push(std::move(action));
}

void ServerSession::pause(std::chrono::milliseconds duration)
{
    ServerAction action;
    action.kind = ServerAction::Kind::Pause;
    action.pause = duration;
    push(std::move(action));
}

void ServerSession::close()
{
    ServerAction action;
    action.kind = ServerAction::Kind::Close;
    push(std::move(action));
}

void ServerSession::stopReading()
{
    ServerAction action;
    action.kind = ServerAction::Kind::StopReading;
    push(std::move(action));
}

void ServerSession::resumeReading()
{
    ServerAction action;
    action.kind = ServerAction::Kind::ResumeReading;
    push(std::move(action));
}

void ServerSession::push(ServerAction action)
{
    _actions.push_back(std::move(action));
}

// At most kReadsPerTurn reads per call. A would-block result returns true with the connection
// still open. A zero read means the peer closed and returns false with no error text. A full
// buffer is an error, because no whole packet can fit in it anymore.
bool ServerSession::readMessages(std::vector<ReceivedMessage>& messages, std::string& error)
{
    std::vector<uint8_t> packet;
    for (size_t turn = 0; turn < kReadsPerTurn && _handle >= 0; ++turn) {
        if (_input.freeSpace() == 0) {
            error = "input buffer full";
            return false;
        }
        const ssize_t got = ::recv(_handle, _input.writePosition(), _input.freeSpace(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return true;
        }
        if (got <= 0) {
            return false;
        }
        _input.commit(size_t(got));
        // Takes every whole packet the buffer now holds; any result other than Packet or Error
        // means more bytes are needed.
        for (;;) {
            const ReceiveBuffer::Take take = _input.takePacket(packet);
            if (take == ReceiveBuffer::Take::Error) {
                error = "bad header";
                return false;
            }
            if (take != ReceiveBuffer::Take::Packet) {
                break;
            }
            if (!takeMessage(packet, messages, error)) {
                return false;
            }
        }
    }
    return true;
}

bool ServerSession::takeMessage(std::vector<uint8_t>& packet, std::vector<ReceivedMessage>& messages,
                                std::string& error)
{
    // Taken before the seed is removed, so the first message's wire size includes the seed.
    const size_t wireSize = packet.size();
    if (!_seeded) {
        // The client's first packet: header, seed in clear, scrambled rest.
        if (packet.size() < kPacketHeaderSize + kKeySeedSize) {
            error = "first packet without a seed";
            return false;
        }
        // The seed is copied in host byte order straight from the bytes after the header.
        std::memcpy(&_seed, packet.data() + kPacketHeaderSize, sizeof _seed);
        // The seed is cut out so the descrambler and the message see only the header and the body.
        packet.erase(packet.begin() + kPacketHeaderSize, packet.begin() + kPacketHeaderSize + kKeySeedSize);
        _scrambler.adoptSeed(_seed);
        _seeded = true;
    } else if (packet.size() > kMaxPacketSize) {
        error = "packet too large";
        return false;
    }
    // A failed check code ends the connection; no message is produced for the packet.
    if (!_scrambler.descramble(packet.data(), packet.size())) {
        error = "check code mismatch";
        return false;
    }
    PacketHeader header;
    std::memcpy(&header, packet.data(), sizeof header);
    ReceivedMessage message;
    message.session = _id;
    message.mainCommand = header.mainCommand;
    message.subCommand = header.subCommand;
    message.payload.assign(packet.begin() + kPacketHeaderSize, packet.end());
    message.wireSize = wireSize;
    message.at = Clock::now();
    messages.push_back(std::move(message));
    return true;
}

void ServerSession::runActions(Clock::time_point now)
{
    while (_handle >= 0 && !_actions.empty() && now >= _holdUntil) {
        const ServerAction::Kind kind = _actions.front().kind;
        // Calls also wait while output is held, so a done callback never runs before the answers
        // queued ahead of it are released.
        if (_outputHeld &&
            (kind == ServerAction::Kind::Pause || kind == ServerAction::Kind::Close ||
             kind == ServerAction::Kind::Call)) {
            break;
        }
        if (kind == ServerAction::Kind::Pause || kind == ServerAction::Kind::Close) {
            // Both wait until everything before them is on the wire.
            flush();
            // Leaves the pause or close at the front and returns; a later call retries once the
            // outbox has drained.
            if (wantsWrite()) {
                return;
            }
            if (kind == ServerAction::Kind::Close) {
                closeNow();
                // Actions queued after a close are dropped.
                _actions.clear();
                return;
            }
            // Setting the hold stops the loop unless the pause is zero. For example, a 200 ms
            // pause at time t keeps the rest queued until a call at t+200 ms or later.
            _holdUntil = now + _actions.front().pause;
            _actions.pop_front();
            continue;
        }
        // The action leaves the queue before it runs, so pieces that runPacket puts at the front
        // come before the remaining actions.
        ServerAction action = std::move(_actions.front());
        _actions.pop_front();
        switch (action.kind) {
        case ServerAction::Kind::StopReading: _reading = false; break;
        case ServerAction::Kind::ResumeReading: _reading = true; break;
        case ServerAction::Kind::Call:
            if (action.call) action.call();
            break;
        case ServerAction::Kind::Raw:
            if (_log && !action.piece) {
                _log("S>C raw (" + std::to_string(action.bytes.size()) + ")");
            }
            _outbox.insert(_outbox.end(), action.bytes.begin(), action.bytes.end());
            break;
        case ServerAction::Kind::Packet: runPacket(action); break;
        default: break;
        }
    }
    // Writes whatever the actions added, even when the loop stopped at a hold.
    flush();
}

void ServerSession::runPacket(ServerAction& action)
{
    std::vector<uint8_t> packet(kPacketHeaderSize + action.bytes.size());
    PacketHeader header{kPacketKind, 0, uint16_t(packet.size()), action.mainCommand, action.subCommand};
    std::memcpy(packet.data(), &header, sizeof header);
    std::copy(action.bytes.begin(), action.bytes.end(), packet.begin() + kPacketHeaderSize);

    // The kept code is the negated byte sum from offset 4 of the unscrambled packet, taken before
    // its last byte is flipped. It makes that sum plus the code zero mod 256; bytes summing to
    // 0x30 give 0xD0.
    uint8_t rightCheckCode = 0;
    if (action.wrongCheckCode) {
        uint8_t sum = 0;
        for (size_t i = 4; i < packet.size(); ++i) {
            sum = uint8_t(sum + packet[i]);
        }
        rightCheckCode = uint8_t(-sum);
        packet.back() ^= 0x01; // the command word when there is no body
    }
    _scrambler.scramble(packet);
    // The code scramble left in the header is replaced by the one taken before the flip, so it
    // does not match the bytes sent.
    if (action.wrongCheckCode) {
        packet[offsetof(PacketHeader, checkCode)] = rightCheckCode;
    }

    size_t length = packet.size();
    // For example, an 11-byte packet sends only its first 5 bytes.
    if (action.halfOnly) {
        length /= 2;
    }
    if (_log) {
        std::string line = "S>C " + std::to_string(action.mainCommand) + "/" + std::to_string(action.subCommand) +
            " (" + std::to_string(action.bytes.size()) + ")";
        if (action.wrongCheckCode) {
            line += " wrong check code";
        }
        if (action.halfOnly) {
            line += " half";
        } else if (action.chunkSize > 0 && action.chunkSize < length) {
            line += " split";
        }
        _log(line);
    }
    // A chunk size of 0 means unsplit, and a chunk that covers the whole length needs no pieces.
    if (action.chunkSize == 0 || action.chunkSize >= length) {
        _outbox.insert(_outbox.end(), packet.begin(), packet.begin() + length);
        return;
    }
    // Pieces with pauses between them, run next.
    std::deque<ServerAction> pieces;
    // For a length of 10 and a chunk of 4, the pieces are bytes 0–4, 4–8 and 8–10, with a pause
    // after each of the first two and none after the last.
    for (size_t at = 0; at < length; at += action.chunkSize) {
        ServerAction piece;
        piece.kind = ServerAction::Kind::Raw;
        // Marked as a piece so runActions logs no raw line for it; the packet was already logged
        // above.
        piece.piece = true;
        piece.bytes.assign(packet.begin() + at, packet.begin() + std::min(length, at + action.chunkSize));
        pieces.push_back(std::move(piece));
        if (at + action.chunkSize < length) {
            ServerAction gap;
            gap.kind = ServerAction::Kind::Pause;
            gap.pause = action.gap;
            pieces.push_back(std::move(gap));
        }
    }
    // Placed ahead of all later actions, so the pieces and their gaps go out before anything
    // queued after the split packet.
    _actions.insert(_actions.begin(), pieces.begin(), pieces.end());
}

// Reports _holdUntil whenever an action waits. That time may already have passed, or the front
// action may be waiting only for the output to drain or be released.
bool ServerSession::nextDue(Clock::time_point& due) const
{
    if (_handle < 0 || _actions.empty()) {
        return false;
    }
    due = _holdUntil;
    return true;
}

void ServerSession::flush()
{
    // While held, bytes stay in the outbox.
    if (_outputHeld) {
        return;
    }
    while (_handle >= 0 && _outStart < _outbox.size()) {
        const ssize_t sent =
            ::send(_handle, _outbox.data() + _outStart, _outbox.size() - _outStart, MSG_NOSIGNAL | MSG_DONTWAIT);
        // An interrupted send is retried; would-block leaves the rest for the next call; any other
        // error closes the connection.
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                closeNow();
            }
            return;
        }
        _outStart += size_t(sent);
    }
    // The outbox is cleared only once fully sent; until then _outStart marks the sent prefix, so a
    // partial send never shifts the buffer.
    if (_outStart == _outbox.size()) {
        _outbox.clear();
        _outStart = 0;
    }
}

void ServerSession::closeNow()
{
    // Can be called repeatedly; a handle of -1 makes isOpen, wantsRead and wantsWrite false, and
    // ends the read and action loops.
    if (_handle >= 0) {
        ::close(_handle);
        _handle = -1;
    }
}
