// Any text given to qp_gomoku as a board is read or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/gomoku/BoardText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    BoardText board;
    std::string error;
    if (BoardText::read(in, board, error)) {
        const int stones = board.blackCount() + board.whiteCount();
        if (stones < 0 || stones >= 225 || (board.blackCount() - board.whiteCount()) > 1) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
