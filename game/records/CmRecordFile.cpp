/*
 * Reads the record container: header bytes 2, 4 and 6 give, little-endian, the byte lengths of the
 * move records and of the two texts that follow them in that order. parse checks the lengths
 * against the size, then checks each three-byte record for a known kind, a board cell and a free
 * cell, and decodes the texts. parseEnciphered deciphers and then calls parse, and load reads the
 * bytes through FileUtils. applyTo replays the records in file order.
 */
#include "game/records/CmRecordFile.h"

#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/platform/FileUtils.h"
#include "game/rules/CGameLogic.h"

#include <cstdlib>
#include <memory>

using namespace cocos2d;

namespace {
uint16_t read16(const uint8_t* p)
{
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// UTF-16LE within its length, up to the first zero unit; an odd last byte is dropped.
std::u16string readText(const uint8_t* p, size_t length)
{
    std::u16string text;
    // Only whole two-byte units are read: a length of 5 yields at most two units.
    for (size_t i = 0; i + 1 < length; i += 2) {
        const char16_t unit = static_cast<char16_t>(read16(p + i));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

bool isKnownKind(uint8_t kind)
{
    return (kind >= kStoneBlack && kind <= kPassWhite) || (kind >= kLetterFirst && kind <= kLetterLast);
}
bool isPassKind(uint8_t kind)
{
    return kind == kPassBlack || kind == kPassWhite;
}
bool isStoneKind(uint8_t kind)
{
    return kind == kStoneBlack || kind == kStoneWhite;
}
} // namespace

std::optional<CmRecordFile> CmRecordFile::parse(const uint8_t* data, size_t size)
{
    if (!data || size < kHeaderSize) return std::nullopt;
    // Header bytes 0 and 1 are not read here.
    const size_t recordBytes = read16(data + 2);
    const size_t text1Bytes = read16(data + 4);
    const size_t text2Bytes = read16(data + 6);
    // Each length is at most 65535, so the sum cannot overflow; bytes past the texts are allowed.
    // For example, 6 record bytes and a 4-byte first text need at least 18 bytes.
    if (kHeaderSize + recordBytes + text1Bytes + text2Bytes > size) return std::nullopt;

    CmRecordFile file;
    bool occupied[kBoardCells] = {};
    const uint8_t* records = data + kHeaderSize;
    // A record length that is not a multiple of three leaves its last one or two bytes unread, but
    // the texts still start after the full length. With 7, two records are read and byte 6 is
    // skipped.
    for (size_t i = 0; i + 3 <= recordBytes; i += 3) {
        // The three bytes fill tagStoneInfo's members in their declared order.
        const tagStoneInfo record{records[i], records[i + 1], records[i + 2]};
        if (!isKnownKind(record.colour)) return std::nullopt;
        // Passes carry no place, so they are neither board-checked nor marked, and several may
        // follow one another.
        if (!isPassKind(record.colour)) {
            if (!onBoard(record.x, record.y)) return std::nullopt;
            // Nothing stands on a cell that already holds a stone or a mark.
            bool& cell = occupied[boardIndex(record.x, record.y)];
            if (cell) return std::nullopt;
            cell = true;
        }
        file.records.push_back(record);
    }
    file.text1 = readText(data + kHeaderSize + recordBytes, text1Bytes);
    file.text2 = readText(data + kHeaderSize + recordBytes + text1Bytes, text2Bytes);
    return file;
}

std::optional<CmRecordFile> CmRecordFile::parseEnciphered(const uint8_t* data, size_t size, const std::string& keyText)
{
    size_t plainSize = 0;
    // The deciphered buffer is released with std::free on every return.
    std::unique_ptr<unsigned char, decltype(&std::free)> plain(xxteaDecrypt(data, size, keyText, &plainSize),
                                                               &std::free);
    if (!plain) return std::nullopt;
    return parse(plain.get(), plainSize);
}

std::optional<CmRecordFile> CmRecordFile::load(const std::string& relativePath, bool enciphered)
{
    FileUtils* files = FileUtils::getInstance();
    // A missing file answers nullopt before any read.
    if (!files->isFileExist(relativePath)) return std::nullopt;
    const Data bytes = files->getDataFromFile(relativePath);
    if (bytes.isNull()) return std::nullopt;
    if (enciphered)
        return parseEnciphered(bytes.getBytes(), bytes.getSize(), KeySettings::getInstance()->getDataFileKey());
    return parse(bytes.getBytes(), bytes.getSize());
}

void CmRecordFile::applyTo(CGameLogic& game) const
{
    for (const tagStoneInfo& record : records) {
        // Black's pass calls Pass with true. Stones go through PlaceStone, and every other known
        // kind, the letters, goes through SetStone.
        if (isPassKind(record.colour))
            game.Pass(record.colour == kPassBlack);
        else if (isStoneKind(record.colour))
            game.PlaceStone(record.x, record.y, record.colour);
        else
            game.SetStone(record.x, record.y, record.colour);
    }
}
