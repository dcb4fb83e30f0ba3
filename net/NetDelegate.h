#pragma once
// One TCP connection to a server: a network thread that connects, reads,
// descrambles and writes, a send queue and a receive queue, and a per-frame
// pump that hands received messages to the owner on the UI thread.
//
// Owners derive from it and implement onMessage. onConnected, onConnectTimeout
// and onDisconnected run on the network thread; onMessage and onConnectFailed
// on the UI thread. An owner stops the network thread in its own destructor
// (stopNetworkThread) so that no callback reaches a half-destroyed object.

#include "engine/base/Ref.h"
#include "net/NetState.h"
#include "net/PacketHeader.h"
#include "net/PacketScrambler.h"
#include "net/ReceiveBuffer.h"
#include "net/Socket.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetDelegate : public cocos2d::Ref {
public:
    // One received packet, header included.
    struct _SENDBUFFER {
        std::vector<uint8_t> data;
        int32_t sent = 0;
        int32_t size = 0;
    };

    struct ServerAddress {
        std::string host;
        uint16_t port = 0;
    };

    struct Request {
        uint16_t mainCommand = 0;
        uint16_t subCommand = 0;
    };

    static constexpr size_t kReceiveBufferSize = 652800; // ten largest bodies
    static constexpr int kMessagesPerFrame = 3;
    static constexpr int kTransfersPerPass = 3; // reads, and writes, per pass
    static constexpr int kPassMilliseconds = 50;
    static constexpr float kPassSeconds = 0.05f;
    static constexpr float kDefaultConnectTimeout = 6.18f;
    static constexpr int kConnectFailedCode = 5;
    // Bytes either queue may hold before the connection is given up: a peer
    // that stops reading (its keep-alive probes still answered) or floods
    // faster than the pump would otherwise grow the client without end. A
    // queued packet costs its bytes and a fixed share for its bookkeeping.
    static constexpr size_t kQueueLimitBytes = size_t(16) << 20;
    static constexpr size_t kQueuedPacketCost = 64;

    enum DisconnectReason { REASON_CLOSED = 1, REASON_RECEIVE_ERROR = 2, REASON_PROTOCOL_ERROR = 4 };

    NetDelegate();
    ~NetDelegate() override;

    void setServerAddress(const ServerAddress& address);
    // Starts connecting without waiting; false when already connected,
    // connecting or closing, or when the attempt failed at once.
    bool connect();

    // Remembers the request, connects first when needed, then queues it. A
    // request made while an orderly close is under way waits for the close
    // and goes out on a new connection (onRequestsAfterClose, from the
    // pump): its answer would be lost on the closing one.
    void sendRequest(uint16_t mainCommand, uint16_t subCommand);
    void sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length);
    // Queues one message; bodies above 65,280 bytes are dropped.
    void send(uint16_t mainCommand, uint16_t subCommand);
    void send(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length);
    // Queues one message ahead of every message not yet begun on the wire
    // (a connection's logon before the requests that reopened it); a message
    // already being written keeps its place. Same size rule as send.
    void sendFirst(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length);

    // While it lives, what this thread sends wakes the network thread once,
    // when it ends: a queue handed over whole (a crowd's faces) costs one
    // wake, not a system call and a thread switch a message.
    class WakeOnce {
    public:
        explicit WakeOnce(NetDelegate& net);
        ~WakeOnce();
        WakeOnce(const WakeOnce&) = delete;
        WakeOnce& operator=(const WakeOnce&) = delete;

    private:
        NetDelegate& _net;
        bool _holds = false;
    };

    // Drops every queued message not yet begun on the wire: what an owner
    // gave up on must not go out on the next connection.
    void dropUnsentPackets();

    // Orderly close: only from NET_CONNECTED. The network thread flushes the
    // send queue, closes and reports onDisconnected(1).
    bool closeOrderly();
    // The same, unless `request` is the last request made (its answer is
    // still on the way); the last request is forgotten when closing. The
    // check and the close are one step, so a request made at the same time
    // from another thread is either spared or reopens the connection.
    bool closeOrderlyUnlessAwaiting(Request request);

    NetState getState() const { return NetState(_state.load()); }
    Request getLastRequest() const;
    void clearLastRequest();

    // The pump: hands at most 3 received messages to onMessage (fewer once
    // the owner takes its messages itself, setPumpShare). Scheduled every
    // frame from the first connect; callable directly as well.
    void dispatchMessages(float dt = 0.f);
    // Hands at most `most` received messages to onMessage, oldest first, and
    // says how many it handed: for an owner that takes more than the pump's
    // share in a frame.
    int handOverMessages(int most);
    // Forgets every received message not yet handed over.
    void dropReceivedMessages();
    // What the network thread does with a message it has read: the arrival
    // hook, then the receive queue; false when the queue is full (the
    // message is dropped). Also how a test feeds an owner without a server.
    bool takeInMessage(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length);

    size_t receiveQueueSize() const;
    size_t sendQueueSize() const;
    // How many times a sender asked it to wake, signalled or not (one still
    // pending absorbs the signal): what a WakeOnce holds is not counted, so
    // this shows whether it held, whatever the thread was doing meanwhile.
    size_t wakesAsked() const { return _wakesAsked.load(); }
    // Text of the protocol error that ended the last connection, if any.
    const char16_t* lastProtocolError() const { return _lastProtocolError.load(); }

protected:
    virtual void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) = 0;
    // Network thread: a message just read, before it joins the receive
    // queue. True takes it here and it is never queued: for what must count
    // when it arrives, whatever waits in front of it.
    virtual bool onMessageArrived(uint32_t command, const uint8_t* payload, uint16_t size) { return false; }
    virtual void onConnected() {}
    virtual void onConnectTimeout() {}
    virtual void onDisconnected(int reason) {}
    virtual void onConnectFailed(int code) {}
    // UI thread: requests made during an orderly close are queued; a new
    // connection takes them. An owner that must choose the address first
    // opens it itself.
    virtual void onRequestsAfterClose() { connect(); }

    void setConnectTimeout(float seconds) { _connectTimeout = seconds; }
    // How many messages the pump hands over a frame (kMessagesPerFrame
    // unless set): an owner that takes its messages within a frame budget
    // of its own (handOverMessages) sets 0, or the pump's share would come
    // on top of the budget, unmeasured.
    void setPumpShare(int messages) { _pumpShare = messages; }
    void setQueueLimit(size_t bytes) { _queueLimit = bytes; }
    // Unschedules the pump and ends the network thread; idempotent. Never
    // call it on the network thread.
    void stopNetworkThread();

private:
    struct QueuedPacket {
        std::vector<uint8_t> plain; // header + body as the owner sent it
        std::vector<uint8_t> wire; // scrambled when its turn to be written comes
        size_t sent = 0; // bytes of `wire` already written
    };

    enum class ReadResult { AllHandled, InsidePacket, Ended };
    enum class WriteResult { Progress, WouldBlock, Ended };

    static QueuedPacket makePacket(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t length);
    void start();
    void threadLoop();
    void serviceConnection();
    void checkConnecting();
    void finishOrderlyClose();
    void waitForWork(int state);
    ReadResult receivePackets();
    bool handlePacket(std::vector<uint8_t>& packet);
    // A whole plain packet just read: the arrival hook, then the receive
    // queue; false when the queue is full.
    bool takeInPacket(std::vector<uint8_t>&& packet);
    bool queueReceived(std::vector<uint8_t>&& packet);
    WriteResult sendFrontPacket();
    void endConnection(int reason);
    void finishClose(int reason);
    bool beginClose();
    void resetConnectionState();
    void failReading(const char16_t* error);
    void pushSend(QueuedPacket&& packet);
    bool sendQueueOverLimit() const;
    void failOverfullSendQueue();
    void wake();
    void schedulePump();
    void unschedulePump();

    std::atomic<uint32_t> _lastRequest{0};
    std::atomic<bool> _running{false};
    bool _pumpScheduled = false;
    int _pumpShare = kMessagesPerFrame; // UI thread only
    float _connectWait = 0.f;
    float _connectTimeout = kDefaultConnectTimeout;
    std::deque<_SENDBUFFER> _receiveQueue;
    std::deque<QueuedPacket> _sendQueue;
    std::vector<uint8_t> _writing; // the bytes being written; network thread only
    size_t _receiveQueueBytes = 0; // under the receive lock
    size_t _sendQueueBytes = 0; // under the send lock; _afterClose is not counted
    std::atomic<size_t> _queueLimit{kQueueLimitBytes};
    std::deque<QueuedPacket> _afterClose; // requests made while closing
    std::atomic<bool> _reopenPending{false};
    ServerAddress _address;
    Socket _socket;
    mutable std::mutex _receiveMutex;
    mutable std::mutex _sendMutex;
    std::mutex _connectMutex;
    ReceiveBuffer _receiveBuffer{kReceiveBufferSize, kMaxPacketSize};
    PacketScrambler _scrambler{PacketScrambler::Role::Client};
    std::atomic<int32_t> _state{NET_IDLE};
    std::atomic<bool> _connectFailedPending{false};
    bool _resolvePending = false; // set before NET_CONNECTING is published
    std::atomic<const char16_t*> _lastProtocolError{nullptr};
    std::thread _thread;
    int _wakeFd = -1; // eventfd: ends the network thread's wait early
    std::atomic<bool> _wakePending{false}; // signalled and not yet drained
    std::atomic<std::thread::id> _wakeHolder{}; // the thread of a live WakeOnce
    bool _wakeWanted = false; // by the holder's sends; only it touches this
    std::atomic<size_t> _wakesAsked{0};
};
