#pragma once
// A RenLib reader written from the node grammar alone (header, two-byte
// nodes, extension bytes, comments in whole two-byte units ending on the
// first unit that holds a zero byte), to read back what the writer made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qptest {

struct ReadMove {
    bool pass = false;
    int x = 0; // 0..14, stones only
    int y = 0;
    std::string comment;
    bool operator==(const ReadMove& o) const { return pass == o.pass && x == o.x && y == o.y && comment == o.comment; }
};

inline std::optional<std::vector<ReadMove>> readRenLib(const std::vector<uint8_t>& b)
{
    static const uint8_t header[20] = {0xFF, 0x52, 0x65, 0x6E, 0x4C, 0x69, 0x62, 0xFF, 0x03, 0x04,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (b.size() < 20) return std::nullopt;
    for (int i = 0; i < 20; ++i)
        if (b[i] != header[i]) return std::nullopt;
    std::vector<ReadMove> moves;
    size_t i = 20;
    bool first = true;
    while (i < b.size()) {
        if (i + 2 > b.size()) return std::nullopt;
        const uint8_t pos = b[i], flag = b[i + 1];
        i += 2;
        if (flag & 0xC0) return std::nullopt; // a straight line has no tree bits
        if (flag & 0x01) {
            if (i + 2 > b.size()) return std::nullopt;
            i += 2;
        }
        std::string comment;
        if (flag & 0x08) {
            bool ended = false;
            while (!ended) {
                if (i + 2 > b.size()) return std::nullopt;
                for (int k = 0; k < 2; ++k) {
                    if (b[i + k] == 0)
                        ended = true;
                    else if (!ended)
                        comment.push_back(static_cast<char>(b[i + k]));
                }
                i += 2;
            }
        }
        const bool root = first && pos == 0 && !(flag & 0x10);
        first = false;
        if (root) continue;
        ReadMove m;
        if (flag & 0x10) {
            m.pass = true;
        } else {
            if (pos == 0) return std::nullopt;
            m.x = (pos % 16) - 1;
            m.y = pos / 16;
            if (m.x < 0) return std::nullopt;
        }
        m.comment = comment;
        moves.push_back(m);
    }
    return moves;
}

} // namespace qptest
