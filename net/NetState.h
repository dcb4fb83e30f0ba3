#pragma once
// Connection states of a NetDelegate.

#include <cstdint>

enum NetState : int32_t {
    NET_IDLE = 0, // new, or after an error
    NET_CONNECTED = 1,
    NET_CONNECTING = 2,
    NET_CLOSED = 3, // connect timed out, or an orderly close finished
    NET_CLOSING = 4, // an owner asked for an orderly close
    NET_CONNECT_FAILED = 5,
};
