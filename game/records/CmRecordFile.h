#pragma once
// The match record container (".cm") of the shipped games and positions:
// a header of four 16-bit lengths, three-byte move records and two UTF-16
// texts. Plain for the guide's tutorials, XXTEA-enciphered with the data-file
// key otherwise. Everything is checked before anything is used: a file that
// cannot be deciphered, is cut short or holds a record that cannot stand on
// the board reads as missing.

#include "game/rules/BoardDefs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CGameLogic;

struct CmRecordFile {
    static constexpr size_t kHeaderSize = 8;

    std::vector<tagStoneInfo> records;
    std::u16string text1;
    std::u16string text2;

    // The container as bytes; nullopt when it breaks any rule above.
    static std::optional<CmRecordFile> parse(const uint8_t* data, size_t size);
    // Deciphers with the key text first.
    static std::optional<CmRecordFile> parseEnciphered(const uint8_t* data, size_t size, const std::string& keyText);
    // Looks the relative path up through the engine's search paths and reads
    // it; enciphered files use the data-file key of KeySettings.
    static std::optional<CmRecordFile> load(const std::string& relativePath, bool enciphered);

    // Puts the records into a game in order: passes, letter marks, stones.
    // Each stone's move number is the one PlaceStone returns.
    void applyTo(CGameLogic& game) const;
};
