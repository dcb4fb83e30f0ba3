#include "net/NetDelegate.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "net/ProtocolErrors.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

NetDelegate::NetDelegate()
{
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

NetDelegate::~NetDelegate()
{
    stopNetworkThread();
    _socket.close();
    if (_wakeFd >= 0) {
        ::close(_wakeFd);
    }
}

void NetDelegate::setServerAddress(const ServerAddress& address)
{
    std::lock_guard<std::mutex> lock(_connectMutex);
    _address = address;
}

bool NetDelegate::connect()
{
    {
        std::lock_guard<std::mutex> lock(_connectMutex);
        const int state = _state.load();
        if (state == NET_CONNECTED || state == NET_CONNECTING || state == NET_CLOSING) {
            return false;
        }
        // The network thread leaves the socket alone in the idle states.
        _socket.close();
        _socket.setAddress(_address.host, _address.port);
        // A name is looked up on the network thread: a slow resolver must not
        // hold the frame loop. Its failure comes through the pump.
        _resolvePending = !_socket.hasNumericHost();
        if (_resolvePending || _socket.connect()) {
            start();
            _connectWait = 0.f; // a new attempt gets the whole time-out
            _lastProtocolError = nullptr;
            _state.store(NET_CONNECTING);
            wake();
            return true;
        }
        _socket.close();
        _state.store(NET_CONNECT_FAILED);
    }
    onConnectFailed(kConnectFailedCode);
    return false;
}

void NetDelegate::sendRequest(uint16_t mainCommand, uint16_t subCommand)
{
    sendRequest(mainCommand, subCommand, nullptr, 0);
}

void NetDelegate::sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length)
{
    _lastRequest = makeCommand(mainCommand, subCommand);
    const bool opens = mainCommand != 0 && subCommand != 0;
    int state = NET_IDLE;
    if (length <= kMaxPayloadSize) {
        QueuedPacket packet = makePacket(mainCommand, subCommand, payload, length);
        // Decided under the lock the close also takes: a request either goes
        // out before the close begins or waits for the next connection.
        std::lock_guard<std::mutex> lock(_sendMutex);
        state = _state.load();
        if (state == NET_CLOSING && opens) {
            _afterClose.push_back(std::move(packet));
            return;
        }
        pushSend(std::move(packet));
    }
    if (opens && state != NET_CONNECTED && state != NET_CONNECTING && state != NET_CLOSING) {
        connect(); // the request stays queued even when this fails
    }
    wake();
}

void NetDelegate::send(uint16_t mainCommand, uint16_t subCommand)
{
    send(mainCommand, subCommand, nullptr, 0);
}

NetDelegate::QueuedPacket NetDelegate::makePacket(uint16_t mainCommand, uint16_t subCommand, const void* payload,
                                                  size_t length)
{
    // Queued plain: the packet is scrambled when it is written, so it always
    // matches the key stream of the connection that carries it.
    QueuedPacket packet;
    packet.plain.resize(kPacketHeaderSize + length);
    PacketHeader header{kPacketKind, 0, uint16_t(kPacketHeaderSize + length), mainCommand, subCommand};
    std::memcpy(packet.plain.data(), &header, sizeof header);
    if (length > 0) {
        std::memcpy(packet.plain.data() + kPacketHeaderSize, payload, length);
    }
    return packet;
}

void NetDelegate::send(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length)
{
    if (length > kMaxPayloadSize) {
        return;
    }
    QueuedPacket packet = makePacket(mainCommand, subCommand, payload, length);
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        pushSend(std::move(packet));
    }
    wake();
}

void NetDelegate::sendFirst(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length)
{
    if (length > kMaxPayloadSize) {
        return;
    }
    QueuedPacket packet = makePacket(mainCommand, subCommand, payload, length);
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        // A packet with wire bytes is scrambled under the current keys (and
        // maybe partly written): whatever goes ahead of it would break the
        // key stream.
        auto at = _sendQueue.begin();
        while (at != _sendQueue.end() && !at->wire.empty()) {
            ++at;
        }
        _sendQueueBytes += packet.plain.size() + kQueuedPacketCost;
        _sendQueue.insert(at, std::move(packet));
    }
    wake();
}

void NetDelegate::dropUnsentPackets()
{
    std::lock_guard<std::mutex> lock(_sendMutex);
    for (auto at = _sendQueue.begin(); at != _sendQueue.end();) {
        if (at->wire.empty()) {
            _sendQueueBytes -= at->plain.size() + kQueuedPacketCost;
            at = _sendQueue.erase(at);
        } else {
            ++at;
        }
    }
    _afterClose.clear();
}

bool NetDelegate::closeOrderly()
{
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (!beginClose()) {
            return false;
        }
    }
    wake();
    return true;
}

bool NetDelegate::closeOrderlyUnlessAwaiting(Request request)
{
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (_lastRequest.load() == makeCommand(request.mainCommand, request.subCommand)) {
            return false;
        }
        _lastRequest = 0;
        if (!beginClose()) {
            return false;
        }
    }
    wake();
    return true;
}

// Called with the send lock held.
bool NetDelegate::beginClose()
{
    int expected = NET_CONNECTED;
    return _state.compare_exchange_strong(expected, NET_CLOSING);
}

NetDelegate::Request NetDelegate::getLastRequest() const
{
    const uint32_t command = _lastRequest.load();
    return Request{commandMain(command), commandSub(command)};
}

void NetDelegate::clearLastRequest()
{
    _lastRequest = 0;
}

void NetDelegate::dispatchMessages(float)
{
    if (_connectFailedPending.exchange(false)) {
        onConnectFailed(kConnectFailedCode);
    }
    if (_reopenPending.exchange(false)) {
        onRequestsAfterClose();
    }
    if (_pumpShare > 0) handOverMessages(std::min(_pumpShare, int(kMessagesPerFrame)));
}

int NetDelegate::handOverMessages(int most)
{
    // Taken out under the lock, handed over without it: an owner may send,
    // close or wait in onMessage without stalling the network thread.
    int handed = 0;
    while (handed < most) {
        _SENDBUFFER batch[kMessagesPerFrame];
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(_receiveMutex);
            while (count < kMessagesPerFrame && handed + count < most && !_receiveQueue.empty()) {
                _receiveQueueBytes -= size_t(_receiveQueue.front().size) + kQueuedPacketCost;
                batch[count++] = std::move(_receiveQueue.front());
                _receiveQueue.pop_front();
            }
        }
        if (count == 0) break;
        for (int i = 0; i < count; ++i) {
            PacketHeader header;
            std::memcpy(&header, batch[i].data.data(), sizeof header);
            onMessage(makeCommand(header.mainCommand, header.subCommand), batch[i].data.data() + kPacketHeaderSize,
                      uint16_t(batch[i].size - int32_t(kPacketHeaderSize)));
        }
        handed += count;
    }
    return handed;
}

void NetDelegate::dropReceivedMessages()
{
    std::lock_guard<std::mutex> lock(_receiveMutex);
    _receiveQueue.clear();
    _receiveQueueBytes = 0;
}

bool NetDelegate::takeInMessage(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length)
{
    if (length > kMaxPayloadSize) return false;
    return takeInPacket(std::move(makePacket(mainCommand, subCommand, payload, length).plain));
}

size_t NetDelegate::receiveQueueSize() const
{
    std::lock_guard<std::mutex> lock(_receiveMutex);
    return _receiveQueue.size();
}

size_t NetDelegate::sendQueueSize() const
{
    std::lock_guard<std::mutex> lock(_sendMutex);
    return _sendQueue.size();
}

void NetDelegate::stopNetworkThread()
{
    unschedulePump();
    _running = false;
    if (_thread.joinable()) {
        assert(_thread.get_id() != std::this_thread::get_id());
        wake();
        _thread.join();
    }
}

void NetDelegate::start()
{
    if (_running) {
        return;
    }
    if (_thread.joinable()) {
        _thread.join();
    }
    schedulePump();
    _running = true;
    _thread = std::thread(&NetDelegate::threadLoop, this);
}

void NetDelegate::threadLoop()
{
    while (_running) {
        switch (_state.load()) {
        case NET_CONNECTED: serviceConnection(); break;
        case NET_CONNECTING: checkConnecting(); break;
        case NET_CLOSING: finishOrderlyClose(); break;
        default: break;
        }
        if (!_running) {
            break;
        }
        waitForWork(_state.load());
    }
}

void NetDelegate::serviceConnection()
{
    if (sendQueueOverLimit()) {
        failOverfullSendQueue();
        return;
    }
    // A read or write that would block ends its loop, as "not readable" or
    // "not writable" would.
    for (int reads = 0; reads < kTransfersPerPass; ++reads) {
        const ReadResult result = receivePackets();
        if (result == ReadResult::Ended) {
            return;
        }
        if (result == ReadResult::InsidePacket) {
            break;
        }
    }
    for (int writes = 0; writes < kTransfersPerPass && sendQueueSize() > 0; ++writes) {
        const WriteResult result = sendFrontPacket();
        if (result == WriteResult::Ended) {
            return;
        }
        if (result == WriteResult::WouldBlock) {
            break;
        }
    }
}

void NetDelegate::checkConnecting()
{
    if (_resolvePending) {
        _resolvePending = false;
        if (!_socket.connect()) {
            _socket.close();
            _state.store(NET_CONNECT_FAILED);
            _connectFailedPending = true;
        }
        return;
    }
    switch (_socket.checkConnect()) {
    case Socket::CONNECT_DONE:
        _state.store(NET_CONNECTED);
        onConnected();
        break;
    case Socket::CONNECT_REFUSED:
        // Reported on the UI thread by the next pump, like a failure at once.
        _socket.close();
        _state.store(NET_CONNECT_FAILED);
        _connectFailedPending = true;
        break;
    case Socket::CONNECT_PENDING:
        if (_connectWait > _connectTimeout) {
            _socket.close();
            _connectWait = 0.f;
            _state.store(NET_CLOSED);
            onConnectTimeout();
        } else {
            _connectWait += kPassSeconds;
        }
        break;
    }
}

void NetDelegate::finishOrderlyClose()
{
    while (sendQueueSize() > 0) {
        const WriteResult result = sendFrontPacket();
        if (result == WriteResult::Ended) {
            finishClose(REASON_CLOSED);
            return;
        }
        if (result == WriteResult::WouldBlock) {
            break;
        }
    }
    // Unread input would turn the close into a reset that can discard the
    // bytes just flushed: drop it first.
    uint8_t discard[4096];
    for (int i = 0; i < 16 && _socket.isReadable() && _socket.receive(discard, sizeof discard) > 0; ++i) {}
    _socket.close();
    resetConnectionState();
    finishClose(REASON_CLOSED);
}

void NetDelegate::finishClose(int reason)
{
    {
        // Requests made during the close join the queue and reopen the
        // connection; the state changes under the same lock they were
        // parked under.
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (!_afterClose.empty()) {
            for (QueuedPacket& packet : _afterClose) {
                pushSend(std::move(packet));
            }
            _afterClose.clear();
            _reopenPending = true;
        }
        _state.store(NET_CLOSED);
    }
    onDisconnected(reason);
}

void NetDelegate::waitForWork(int state)
{
    int events = 0;
    if (state == NET_CONNECTED) {
        events = Socket::kReadable | (sendQueueSize() > 0 ? Socket::kWritable : 0);
    } else if (state == NET_CONNECTING) {
        events = Socket::kWritable;
    }
    bool woken = false;
    _socket.waitFor(events, kPassMilliseconds, _wakeFd, &woken);
    uint64_t signals;
    if (woken && ::read(_wakeFd, &signals, sizeof signals) < 0) {
        // Nothing to drain after all.
    }
    // Drained first: a wake skipped in between is for work the pass that
    // follows does anyway.
    if (woken) _wakePending = false;
}

NetDelegate::ReadResult NetDelegate::receivePackets()
{
    assert(_receiveBuffer.freeSpace() > 0);
    uint8_t* at = _receiveBuffer.writePosition();
    const ssize_t got = _socket.receive(at, _receiveBuffer.freeSpace());
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return ReadResult::InsidePacket;
    }
    if (got <= 0) {
        endConnection(REASON_RECEIVE_ERROR);
        return ReadResult::Ended;
    }
    // Without a first packet there is no key to descramble with.
    if (_scrambler.sendPacketCount() == 0) {
        failReading(kErrorNothingSentYet);
        return ReadResult::Ended;
    }
    _receiveBuffer.commit(size_t(got));

    std::vector<uint8_t> packet;
    for (;;) {
        switch (_receiveBuffer.takePacket(packet)) {
        case ReceiveBuffer::Take::Empty: return ReadResult::AllHandled;
        case ReceiveBuffer::Take::Incomplete:
            return _receiveBuffer.size() < kPacketHeaderSize ? ReadResult::AllHandled : ReadResult::InsidePacket;
        case ReceiveBuffer::Take::Error: failReading(_receiveBuffer.error()); return ReadResult::Ended;
        case ReceiveBuffer::Take::Packet:
            if (!handlePacket(packet)) {
                return ReadResult::Ended;
            }
            break;
        }
    }
}

bool NetDelegate::handlePacket(std::vector<uint8_t>& packet)
{
    if (!_scrambler.descramble(packet.data(), packet.size())) {
        failReading(kErrorCheckCode);
        return false;
    }
    PacketHeader header;
    std::memcpy(&header, packet.data(), sizeof header);
    if (header.mainCommand == 0) {
        // Connection-level traffic: answer the keep-alive probe, drop the rest.
        if (header.subCommand == 1) {
            send(0, 1, packet.data() + kPacketHeaderSize, packet.size() - kPacketHeaderSize);
            if (sendQueueOverLimit()) {
                failOverfullSendQueue();
                return false;
            }
        }
        return true;
    }
    if (takeInPacket(std::move(packet))) return true;
    // What is queued stays for the pump; the flood ends here.
    failReading(kErrorReceiveQueueFull);
    return false;
}

bool NetDelegate::takeInPacket(std::vector<uint8_t>&& packet)
{
    PacketHeader header;
    std::memcpy(&header, packet.data(), sizeof header);
    if (onMessageArrived(makeCommand(header.mainCommand, header.subCommand), packet.data() + kPacketHeaderSize,
                         uint16_t(packet.size() - kPacketHeaderSize)))
        return true;
    return queueReceived(std::move(packet));
}

bool NetDelegate::queueReceived(std::vector<uint8_t>&& packet)
{
    std::lock_guard<std::mutex> lock(_receiveMutex);
    const size_t cost = packet.size() + kQueuedPacketCost;
    if (_receiveQueueBytes + cost > _queueLimit.load()) return false;
    _receiveQueueBytes += cost;
    _SENDBUFFER message;
    message.size = int32_t(packet.size());
    message.data = std::move(packet);
    _receiveQueue.push_back(std::move(message));
    return true;
}

NetDelegate::WriteResult NetDelegate::sendFrontPacket()
{
    // The bytes are written without the send lock, from a copy: a crowd's
    // requests queued meanwhile wait for no system call. The front packet
    // stays the front: once it has wire bytes nothing is put ahead of it or
    // dropped, and only this thread takes packets out.
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        if (_sendQueue.empty()) {
            return WriteResult::Progress;
        }
        QueuedPacket& packet = _sendQueue.front();
        if (packet.wire.empty()) {
            packet.wire = packet.plain;
            _scrambler.scramble(packet.wire);
            packet.sent = 0;
        }
        _writing.assign(packet.wire.begin() + std::ptrdiff_t(packet.sent), packet.wire.end());
    }
    const ssize_t sent = _socket.send(_writing.data(), _writing.size());
    if (sent == 0) {
        return WriteResult::WouldBlock;
    }
    if (sent > 0) {
        std::lock_guard<std::mutex> lock(_sendMutex);
        QueuedPacket& packet = _sendQueue.front();
        packet.sent += size_t(sent);
        if (packet.sent == packet.wire.size()) {
            _sendQueueBytes -= packet.plain.size() + kQueuedPacketCost;
            _sendQueue.pop_front();
            return WriteResult::Progress;
        }
        return WriteResult::WouldBlock; // the socket took only part of it
    }
    endConnection(REASON_PROTOCOL_ERROR);
    return WriteResult::Ended;
}

void NetDelegate::endConnection(int reason)
{
    _socket.close();
    resetConnectionState();
    _state.store(NET_IDLE);
    onDisconnected(reason);
}

void NetDelegate::resetConnectionState()
{
    _receiveBuffer.clear();
    std::lock_guard<std::mutex> lock(_sendMutex);
    _scrambler.reset();
    // A packet cut off mid-write goes out whole, under the next connection's keys.
    if (!_sendQueue.empty()) {
        _sendQueue.front().wire.clear();
        _sendQueue.front().sent = 0;
    }
}

void NetDelegate::failReading(const char16_t* error)
{
    _lastProtocolError = error;
    endConnection(REASON_PROTOCOL_ERROR);
}

// Called with the send lock held.
void NetDelegate::pushSend(QueuedPacket&& packet)
{
    _sendQueueBytes += packet.plain.size() + kQueuedPacketCost;
    _sendQueue.push_back(std::move(packet));
}

bool NetDelegate::sendQueueOverLimit() const
{
    std::lock_guard<std::mutex> lock(_sendMutex);
    return _sendQueueBytes > _queueLimit.load();
}

// A peer that does not take what it is sent: the backlog goes with the
// connection, or the next one would start over its limit.
void NetDelegate::failOverfullSendQueue()
{
    {
        std::lock_guard<std::mutex> lock(_sendMutex);
        _sendQueue.clear();
        _sendQueueBytes = 0;
    }
    failReading(kErrorSendQueueFull);
}

NetDelegate::WakeOnce::WakeOnce(NetDelegate& net) : _net(net)
{
    std::thread::id none;
    _holds = _net._wakeHolder.compare_exchange_strong(none, std::this_thread::get_id());
    if (_holds) _net._wakeWanted = false;
}

NetDelegate::WakeOnce::~WakeOnce()
{
    if (!_holds) return;
    _net._wakeHolder = std::thread::id();
    if (_net._wakeWanted) _net.wake();
}

void NetDelegate::wake()
{
    if (_wakeHolder.load() == std::this_thread::get_id()) {
        _wakeWanted = true;
        return;
    }
    ++_wakesAsked;
    // One signal until the network thread takes it: a burst of requests (a
    // crowd's faces) costs one system call, not one each.
    const uint64_t one = 1;
    if (_wakeFd >= 0 && !_wakePending.exchange(true)) {
        [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof one);
    }
}

void NetDelegate::schedulePump()
{
    cocos2d::Director::getInstance()->getScheduler()->schedule(CC_SCHEDULE_SELECTOR(NetDelegate::dispatchMessages),
                                                               this, 0.f, false);
    _pumpScheduled = true;
}

void NetDelegate::unschedulePump()
{
    if (!_pumpScheduled) {
        return;
    }
    _pumpScheduled = false;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(CC_SCHEDULE_SELECTOR(NetDelegate::dispatchMessages),
                                                                 this);
}
