// Per-colour list of all squares ordered by history score, best first; the
// search takes its candidates from it without sorting.
#pragma once

#include <cstdint>

namespace renju {

class RenjuHistory {
public:
    RenjuHistory();

    // Every square, x descending then y descending, score 0.
    void clear();
    // Adds 2^power and moves the square ahead of every square with a smaller score.
    void reward(int colour, int square, int power);
    // Scales every score down so the best becomes about 8, keeping the order.
    void rescale();

    int first(int colour) const { return _next[colour][kHead]; }
    int next(int colour, int square) const { return _next[colour][square]; }
    bool atEnd(int square) const { return square == kHead; }
    uint64_t score(int colour, int square) const { return _score[colour][square]; }

private:
    static constexpr int kHead = 256; // sentinel
    void unlink(int colour, int square);
    void insertBefore(int colour, int square, int before);

    uint16_t _next[2][257];
    uint16_t _prev[2][257];
    uint64_t _score[2][257];
};

} // namespace renju
