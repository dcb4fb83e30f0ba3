/*
 * Runs a loopback TCP server on its own thread. The constructor binds and starts serve, which
 * polls an eventfd, the listener and every session, accepts clients, runs actions posted from test
 * threads and passes each received message to the behaviour registered for its command. Test
 * threads and the server thread share the behaviour map, the queued actions and the records under
 * _mutex. _changed is notified whenever a record or a session's state changes, so the waitFor
 * helpers can return. Only the server thread touches sessions; other threads reach them by queuing
 * closures and writing to the eventfd.
 */
#include "tests/server/TestServer.h"

#include "net/PacketHeader.h"
#include "tests/server/ServerSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kIdleWaitMs = 20;
constexpr int kMaxSessions = 256; // a runaway client cannot exhaust descriptors

} // namespace

TestServer::TestServer() : TestServer(Options{})
{
}

TestServer::TestServer(const Options& options) : _record(options.record)
{
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // On any setup failure the constructor returns with _running false and no thread, so isRunning
    // reports the failure.
    if (_wakeFd < 0 || _listener < 0) {
        return;
    }
    const int on = 1;
    // Lets a fixed port be bound again soon after an earlier server on it has closed.
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (options.socketBufferSize > 0) {
        // Inherited by accepted connections: a small window makes a slow reader.
        setsockopt(_listener, SOL_SOCKET, SO_RCVBUF, &options.socketBufferSize, sizeof options.socketBufferSize);
        setsockopt(_listener, SOL_SOCKET, SO_SNDBUF, &options.socketBufferSize, sizeof options.socketBufferSize);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never anything but loopback
    // Port 0 lets the kernel choose a free port; getsockname then reads back the port actually
    // bound.
    address.sin_port = htons(options.port);
    socklen_t length = sizeof address;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 16) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_listener);
        _listener = -1;
        return;
    }
    _port = ntohs(address.sin_port);
    _running = true;
    // The deadline bounds the serve loop, so a server its test never stops still ends after
    // options.lifetime.
    const Clock::time_point deadline = Clock::now() + options.lifetime;
    _thread = std::thread(&TestServer::serve, this, deadline);
}

TestServer::~TestServer()
{
    // The thread is joined before the descriptors close, so serve never polls a closed descriptor.
    stop();
    if (_listener >= 0) {
        ::close(_listener);
    }
    if (_wakeFd >= 0) {
        ::close(_wakeFd);
    }
}

void TestServer::stop()
{
    // Set before the wake, so the loop sees it at its next check once poll returns.
    _stopping = true;
    wake();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void TestServer::on(uint16_t mainCommand, uint16_t subCommand, Behaviour behaviour)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Kept as a shared_ptr to const so handle and readFrom can copy it under the lock and run it
    // after unlocking; replacing it with a later on meanwhile does not destroy a behaviour that is
    // running.
    _behaviours[makeCommand(mainCommand, subCommand)] = std::make_shared<const Behaviour>(std::move(behaviour));
}

bool TestServer::handle(ServerSession& session, const ReceivedMessage& message) const
{
    std::shared_ptr<const Behaviour> behaviour;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const auto found = _behaviours.find(makeCommand(message.mainCommand, message.subCommand));
        if (found == _behaviours.end()) return false;
        behaviour = found->second;
    }
    // Run outside the lock: the session's logging takes _mutex when no message is being handled,
    // so running under the lock would deadlock.
    behaviour->run(session, message);
    return true;
}

void TestServer::setObserver(std::function<void(const ReceivedMessage&)> observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _observer = std::move(observer);
}

void TestServer::setTicker(std::function<void(ServerSession&)> ticker)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _ticker = std::move(ticker);
}

void TestServer::send(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    act([=](ServerSession& session) { session.reply(mainCommand, subCommand, payload); });
}

void TestServer::sendToAll(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    // Number 0 in _targeted means every open session whose seeded() holds, as runPosted checks.
    sendTo(0, mainCommand, subCommand, payload);
}

void TestServer::sendTo(int session, uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Command and payload are captured by value because the closure runs later on the server
        // thread, after the caller's arguments are gone.
        _targeted.emplace_back(session, [=](ServerSession& target) { target.reply(mainCommand, subCommand, payload); });
    }
    wake();
}

void TestServer::sendRaw(const Bytes& bytes)
{
    act([=](ServerSession& session) { session.sendRaw(bytes); });
}

void TestServer::sendWithWrongCheckCode(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    act([=](ServerSession& session) { session.sendWithWrongCheckCode(mainCommand, subCommand, payload); });
}

void TestServer::sendSplit(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload, size_t chunkSize,
                           Milliseconds gap)
{
    act([=](ServerSession& session) { session.sendSplit(mainCommand, subCommand, payload, chunkSize, gap); });
}

void TestServer::sendHalfPacket(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    act([=](ServerSession& session) { session.sendHalfPacket(mainCommand, subCommand, payload); });
}

void TestServer::pause(Milliseconds duration)
{
    act([=](ServerSession& session) { session.pause(duration); });
}

void TestServer::closeClient()
{
    act([](ServerSession& session) { session.close(); });
}

void TestServer::stopReading()
{
    act([](ServerSession& session) { session.stopReading(); });
}

void TestServer::resumeReading()
{
    act([](ServerSession& session) { session.resumeReading(); });
}

void TestServer::act(std::function<void(ServerSession&)> action)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Actions keep their call order and run on the newest open session at a later loop turn;
        // while no session is open they stay queued.
        _posted.push_back(std::move(action));
    }
    wake();
}

std::vector<ReceivedMessage> TestServer::received() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

std::vector<ReceivedMessage> TestServer::received(uint16_t mainCommand, uint16_t subCommand) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<ReceivedMessage> matching;
    for (const ReceivedMessage& message : _received) {
        if (message.mainCommand == mainCommand && message.subCommand == subCommand) {
            matching.push_back(message);
        }
    }
    return matching;
}

std::vector<std::string> TestServer::errors() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _errors;
}

std::vector<std::string> TestServer::transcript() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _transcript;
}

size_t TestServer::transcriptCount(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    size_t count = 0;
    // rfind at position 0 can only match at the start, so this counts the lines that begin with
    // prefix.
    for (const std::string& line : _transcript) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

int TestServer::sessionCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // _sessionOpen keeps one entry per accepted connection, closed ones included, so this counts
    // every connection accepted.
    return int(_sessionOpen.size());
}

bool TestServer::isSessionOpen(int session) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Sessions are numbered from 1 in accept order, so number n is index n - 1; a number out of
    // range reads as closed.
    return session >= 1 && session <= int(_sessionOpen.size()) && _sessionOpen[session - 1];
}

bool TestServer::waitForMessage(uint16_t mainCommand, uint16_t subCommand, size_t count, Milliseconds timeout)
{
    return waitFor(timeout, [&] {
        // waitFor holds _mutex while the predicate runs, so _received is read directly.
        return size_t(std::count_if(_received.begin(), _received.end(), [&](const ReceivedMessage& message) {
                   return message.mainCommand == mainCommand && message.subCommand == subCommand;
               })) >= count;
    });
}

bool TestServer::waitForSessions(int count, Milliseconds timeout)
{
    // Counts accepted connections, closed ones included.
    return waitFor(timeout, [&] { return int(_sessionOpen.size()) >= count; });
}

bool TestServer::waitForSessionClosed(int session, Milliseconds timeout)
{
    return waitFor(timeout,
                   [&] { return session >= 1 && session <= int(_sessionOpen.size()) && !_sessionOpen[session - 1]; });
}

bool TestServer::waitFor(Milliseconds timeout, const std::function<bool()>& done) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    // With a predicate, wait_for rechecks done after each notify and each spurious wake-up, and on
    // time-out returns its last value.
    return _changed.wait_for(lock, timeout, done);
}

Bytes TestServer::rawHeader(uint8_t kind, uint16_t size, uint16_t mainCommand, uint16_t subCommand)
{
    // The second header field stays 0 and the struct is copied byte for byte, so kind and size can
    // be any value, including ones the client must reject.
    const PacketHeader header{kind, 0, size, mainCommand, subCommand};
    Bytes bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

void TestServer::wake()
{
    const uint64_t one = 1;
    if (_wakeFd >= 0) {
        // Adds 1 to the eventfd counter, which makes it readable and wakes poll; a failed write
        // can only mean the counter is already nonzero, which still wakes the loop.
        [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof one);
    }
}

void TestServer::serve(Clock::time_point deadline)
{
    std::vector<pollfd> entries;
    while (!_stopping && Clock::now() < deadline) {
        entries.clear();
        // Entries 0 and 1 are always the eventfd and the listener, so session i is entry i + 2.
        entries.push_back(pollfd{_wakeFd, POLLIN, 0});
        entries.push_back(pollfd{_listener, POLLIN, 0});
        for (const auto& session : _sessions) {
            short events = 0;
            if (session->wantsRead()) {
                events |= POLLIN;
            }
            if (session->wantsWrite()) {
                events |= POLLOUT;
            }
            entries.push_back(pollfd{session->handle(), events, 0});
        }
        int timeoutMs = kIdleWaitMs;
        const Clock::time_point now = Clock::now();
        for (const auto& session : _sessions) {
            Clock::time_point due;
            if (session->nextDue(due)) {
                const auto wait = std::chrono::duration_cast<Milliseconds>(due - now).count();
                // The time-out is 20 ms, cut to the nearest due time of any session: a time due in
                // 7 ms gives 7, one already 3 ms past gives 0.
                timeoutMs = std::min<int>(timeoutMs, int(std::max<long long>(0, wait)));
            }
        }
        ::poll(entries.data(), entries.size(), timeoutMs);

        uint64_t signals;
        // Drains the eventfd; it is non-blocking, so read fails once the counter is empty and the
        // loop ends.
        while (::read(_wakeFd, &signals, sizeof signals) > 0) {}
        if (entries[1].revents & POLLIN) {
            acceptClients();
        }
        runPosted();
        std::function<void(ServerSession&)> ticker;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ticker = _ticker;
        }
        for (size_t i = 0; i < _sessions.size(); ++i) {
            ServerSession& session = *_sessions[i];
            // Sessions accepted during this turn have no poll entry yet, so the index must lie
            // inside entries before its revents are read.
            const bool polled = i + 2 < entries.size() && session.isOpen();
            // POLLHUP and POLLERR also lead to a read, so readMessages sees the close or the error
            // and the session ends.
            if (polled && session.wantsRead() && (entries[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) {
                readFrom(session);
            }
            if (ticker && session.isOpen()) {
                ticker(session);
            }
            session.runActions(Clock::now());
        }
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& session : _sessions) {
            // Each session's flag flips once, on the turn it is found closed, and waiters such as
            // waitForSessionClosed are woken.
            if (!session->isOpen() && _sessionOpen[session->id() - 1]) {
                _sessionOpen[session->id() - 1] = false;
                _changed.notify_all();
            }
        }
    }
    // When the loop ends, by stop or by the deadline, the sessions are destroyed on the server
    // thread, every flag reads closed and the waiters are woken.
    _sessions.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    std::fill(_sessionOpen.begin(), _sessionOpen.end(), false);
    _running = false;
    _changed.notify_all();
}

void TestServer::acceptClients()
{
    while (int(_sessions.size()) < kMaxSessions) {
        // Accepts until accept4 fails, as it does on the non-blocking listener once no connection
        // is pending, or until the session cap is reached.
        const int handle = ::accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (handle < 0) {
            return;
        }
        // Split packets must leave as separate segments.
        const int on = 1;
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> lock(_mutex);
        // A session's number is the new size of _sessionOpen, so numbers start at 1 and are never
        // reused.
        _sessionOpen.push_back(true);
        auto log = [this](const std::string& line) {
            // The logger runs on the server thread: while readFrom handles a message it only
            // collects lines, without taking _mutex; otherwise it appends to the transcript under
            // the lock.
            if (_handling) {
                _handledLines.push_back(line);
                return;
            }
            std::lock_guard<std::mutex> lock(_mutex);
            if (_record) {
                _transcript.push_back(line);
            }
        };
        _sessions.push_back(std::make_unique<ServerSession>(int(_sessionOpen.size()), handle, log));
        _changed.notify_all();
    }
}

void TestServer::readFrom(ServerSession& session)
{
    std::vector<ReceivedMessage> messages;
    std::string error;
    // A false result ends the connection, but the messages already read in this call are still
    // handled first.
    const bool open = session.readMessages(messages, error);
    for (const ReceivedMessage& message : messages) {
        std::shared_ptr<const Behaviour> behaviour;
        std::function<void(const ReceivedMessage&)> observer;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            const auto found = _behaviours.find(makeCommand(message.mainCommand, message.subCommand));
            if (found != _behaviours.end()) {
                behaviour = found->second;
            }
            observer = _observer;
        }
        // The message and the answers its behaviour queues at once reach the
        // transcript together, before the client can read an answer; a wait
        // for the message ends only then. So a test that reads the transcript
        // after the wait, or after the client got an answer, finds them all.
        _handling = true;
        // The first buffered line is the received message itself, for example "C>S 1/4 (6)" for a
        // six-byte payload.
        _handledLines.assign(1,
                             "C>S " + std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand) +
                                 " (" + std::to_string(message.payload.size()) + ")");
        session.holdOutput(true);
        if (observer) {
            observer(message);
        }
        if (behaviour) {
            behaviour->run(session, message);
        }
        session.runActions(Clock::now());
        _handling = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // With recording off the message is not stored, and only the observer has seen it;
            // waiters are notified either way.
            if (_record) {
                _received.push_back(message);
                _transcript.insert(_transcript.end(), _handledLines.begin(), _handledLines.end());
            }
            _changed.notify_all();
        }
        _handledLines.clear();
        // Written, and what waited for the release (calls, pauses) runs,
        // before the next message is taken.
        session.holdOutput(false);
        session.runActions(Clock::now());
    }
    if (!open) {
        session.closeNow();
        // An empty error string adds nothing to errors(); the session is closed in both cases.
        if (!error.empty()) {
            std::lock_guard<std::mutex> lock(_mutex);
            _errors.push_back("session " + std::to_string(session.id()) + ": " + error);
        }
    }
}

void TestServer::runPosted()
{
    std::vector<std::pair<int, std::function<void(ServerSession&)>>> targeted;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The swap empties the queue, so actions added while these run wait for the next turn.
        targeted.swap(_targeted);
    }
    for (auto& [number, action] : targeted) {
        for (size_t i = 0; i < _sessions.size(); ++i) {
            ServerSession& session = *_sessions[i];
            // Number 0 reaches every open seeded session, and any other number only the session at
            // that accept position; a number that matches no open session drops the action.
            if (session.isOpen() && (number == 0 ? session.seeded() : number == int(i) + 1)) action(session);
        }
    }
    ServerSession* newest = nullptr;
    for (auto it = _sessions.rbegin(); it != _sessions.rend(); ++it) {
        if ((*it)->isOpen()) {
            newest = it->get();
            break;
        }
    }
    // With no open session the posted actions stay in _posted, so sends issued before the client
    // connects reach it once it has.
    if (newest == nullptr) {
        return;
    }
    std::vector<std::function<void(ServerSession&)>> posted;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        posted.swap(_posted);
    }
    for (auto& action : posted) {
        action(*newest);
    }
}
