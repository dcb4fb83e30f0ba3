#pragma once
// The tournament bracket's line table in bracket-page coordinates (origin
// bottom-left). The panel lights these lines and the resource generator
// prints the same ones into the view backgrounds, so the two cannot drift
// apart: both read this one table.

#include <array>

namespace BracketLayout {

struct Point {
    float x = 0, y = 0;
};
using Polyline = std::array<Point, 3>;

constexpr int kLineCount = 64;
constexpr int kGameCount = 32;

// Where the view background's centre sits on the bracket page.
constexpr Point kViewCentre{640, 330};

// The three points of a line, the same for every group: lines 0..31 the first
// round by slot, 32..47 the second round, 48..55 the third, 56..59 the
// semifinals, 60..61 the final and 62..63 the champion's stem.
constexpr Polyline linePoints(int line)
{
    if (line < 0 || line >= kLineCount) return {};
    const auto a = [](int h) { return float(367 + 546 * h); };
    const auto b = [](int h) { return float(438 + 404 * h); };
    const auto c = [](int h) { return float(509 + 262 * h); };
    // A second-round or semifinal line: the upper or lower pair joins at the centre row.
    const auto joining = [&](int h, bool lower) {
        const float y = lower ? 217.f : 445.f;
        return Polyline{{{b(h), y}, {c(h), y}, {c(h), 331.f}}};
    };
    const auto toCentre = [&](int h) { return Polyline{{{c(h), 331.f}, {640.f, 331.f}, {640.f, 331.f}}}; };
    if (line < 32) {
        const int h = (line % 8) / 4;
        const int j = line % 4;
        const float ys[4] = {502, 388, 274, 160};
        const float join = j < 2 ? 445.f : 217.f;
        return Polyline{{{a(h), ys[j]}, {b(h), ys[j]}, {b(h), join}}};
    }
    if (line < 48) return joining(((line - 32) % 4) / 2, (line - 32) % 2 == 1);
    if (line < 56) return toCentre((line - 48) % 2);
    if (line < 60) return joining((line - 56) / 2, (line - 56) % 2 == 1);
    if (line < 62) return toCentre(line - 60);
    return Polyline{{{640.f, 331.f}, {640.f, 445.f}, {640.f, 445.f}}};
}

// Game k is played between lines 2k and 2k + 1, where they meet.
constexpr Point gameJunction(int game)
{
    return linePoints(2 * game)[2];
}

// The lines a view can light: a group view's (every group draws in the same
// place, so group 0's stand for all) and the final view's. The champion's
// stem is never lit and the champion's frame stands where it would run.
constexpr std::array<int, 14> kGroupViewLines{{0, 1, 2, 3, 4, 5, 6, 7, 32, 33, 34, 35, 48, 49}};
constexpr std::array<int, 6> kFinalViewLines{{56, 57, 58, 59, 60, 61}};

} // namespace BracketLayout
