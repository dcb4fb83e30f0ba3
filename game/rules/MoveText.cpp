/*
 * Turns a text into moves pair by pair, checking each pair against a scratch game before adding
 * it, so a failure at any pair leaves the list empty rather than partly filled.
 */
#include "game/rules/MoveText.h"

#include "game/rules/BoardDefs.h"

namespace MoveText {

bool parse(const std::u16string& text, CGameLogic::MoveList& moves)
{
    moves.RemoveAll();
    if (text.size() % 2 != 0) return false;
    // Replayed on a board of its own first: a stone on a taken cell refuses the text.
    CGameLogic scratch;
    for (size_t i = 0; i < text.size(); i += 2) {
        // Even pairs are black: in "HhPx", Hh is black at (7, 7) and Px a white pass, whatever its
        // second unit.
        const bool black = (i / 2) % 2 == 0;
        const char16_t column = text[i];
        const char16_t row = text[i + 1];
        if (column == u'P') {
            scratch.Pass(black);
            moves.Add(tagStoneInfo{0, 0, black ? kPassBlack : kPassWhite});
            continue;
        }
        if (column < u'A' || column > u'O' || row < u'a' || row > u'o') {
            moves.RemoveAll();
            return false;
        }
        const auto x = static_cast<uint8_t>(column - u'A');
        const auto y = static_cast<uint8_t>(row - u'a');
        const uint8_t colour = black ? kStoneBlack : kStoneWhite;
        if (scratch.PlaceStone(x, y, colour) == 0) {
            moves.RemoveAll();
            return false;
        }
        moves.Add(tagStoneInfo{x, y, colour});
    }
    return true;
}

} // namespace MoveText
