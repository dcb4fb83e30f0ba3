// The match record container from any bytes: read plain, and deciphered
// with a fixed key (the first byte picks the path), then applied to a game.

#include "game/records/CmRecordFile.h"
#include "game/rules/CGameLogic.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool enciphered = data[0] & 1;
    const auto file = enciphered ? CmRecordFile::parseEnciphered(data + 1, size - 1, "0123456789abcdef")
                                 : CmRecordFile::parse(data + 1, size - 1);
    if (file) {
        CGameLogic game;
        file->applyTo(game);
    }
    return 0;
}
