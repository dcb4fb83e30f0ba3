#pragma once
// The server's move texts: two UTF-16 units a move, "A".."O" then "a".."o"
// for a stone, "P" and any unit for a pass, black first. The online records
// and the sects' collective games both read them; a text is checked whole
// before any board sees it.

#include "game/rules/CGameLogic.h"

#include <string>

namespace MoveText {

// The whole text as moves (passes included), or false, with no moves, when
// its length in units is odd, a pair is no point of the board and no pass,
// or a stone lands on a taken cell.
bool parse(const std::u16string& text, CGameLogic::MoveList& moves);

} // namespace MoveText
