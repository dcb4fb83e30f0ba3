#pragma once
// The loopback game server's answer to a room logon in a populous room:
// 65,535 tables, `users` seated users, every table's state and the end of
// the logon, all at once. `finishedAt` takes the steady clock when the last
// of it was sent.

#include "bench/screens-room/BenchLogon.h"
#include "bench/screens-room/BenchRoom.h"

#include "session/TableState.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace benchroom {

constexpr int kPopulousTables = 65535;

inline Behaviour populousLogon(int users, std::atomic<int64_t>& finishedAt)
{
    constexpr int kStatesPerMessage = 3840; // 65,280 bytes
    Behaviour logon = logonStart(uint16_t(kPopulousTables));
    for (int i = 0; i < users; ++i) {
        const UserEnteredRecord user = userRecord(
            uint32_t(20000 + i), uint16_t(kPopulousTables - 1 - i * 21 % kPopulousTables), uint16_t(i % 2), 2);
        logon.reply(3, 100, bytesOf(&user, sizeof user));
    }
    for (int first = 0; first < kPopulousTables; first += kStatesPerMessage) {
        Bytes states;
        for (int id = first; id < std::min(kPopulousTables, first + kStatesPerMessage); ++id) {
            TableStatus state{};
            state.tableId = uint16_t(id);
            state.mode = uint8_t(id % 8);
            state.status = uint8_t(1 + id % 4);
            const Bytes one = bytesOf(&state, sizeof state);
            states.insert(states.end(), one.begin(), one.end());
        }
        logon.reply(4, 101, states);
    }
    logon.reply(1, 102);
    logon.then([&finishedAt](ServerSession&, const ReceivedMessage&) {
        finishedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    return logon;
}

} // namespace benchroom
