// Precomputed pattern tables of the renju engine: line codes for every run of
// empty/own squares, point types of four direction codes, and the key numbers.
#pragma once

#include <cstdint>
#include <vector>

namespace renju {

// Engine colours: the index of every per-colour table.
inline constexpr int kWhite = 0;
inline constexpr int kBlack = 1;
inline constexpr int kEmpty = 2;
inline constexpr int kNoSquare = 255;

// Point types.
enum PointType : uint8_t {
    kTypeDoubleThree = 7,
    kTypeFour = 8,
    kTypeFourTwo = 9,
    kTypeFourThree = 11,
    kTypeFourDoubleThree = 12,
    kTypeDoubleFour = 13,
    kTypeStraightFour = 14,
    kTypeFive = 15,
    kTypeOverline = 16,
};
inline constexpr int kTypeCount = 18;

class RenjuPatterns {
public:
    static constexpr int kMinRun = 5;
    static constexpr int kMaxRun = 15;

    // Built once on first call; nullptr when memory ran out.
    static const RenjuPatterns* shared();

    // Codes of the L squares of a run with own-stone mask (bit i = square i).
    const uint8_t* runCodes(int colour, int length, unsigned mask) const
    {
        return _lines[colour][length].data() + mask * length;
    }
    // Point type of four direction codes packed one nibble per direction.
    uint8_t pointType(int colour, unsigned packedCodes) const { return _types[colour][packedCodes]; }
    uint32_t keyOne(int colour, int square) const { return _keys[0][colour][square]; }
    uint32_t keyTwo(int colour, int square) const { return _keys[1][colour][square]; }

    // The table-free computation behind runCodes, kept for checking the tables.
    static void computeRun(int colour, int length, unsigned mask, uint8_t* out);
    static uint8_t computeType(int colour, const int count[11]);

private:
    RenjuPatterns();
    std::vector<uint8_t> _lines[2][kMaxRun + 1];
    std::vector<uint8_t> _types[2];
    uint32_t _keys[2][2][256];
};

} // namespace renju
