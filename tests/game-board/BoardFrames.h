#pragma once
// Small sprite frames under the names the board asks for, drawn on the spot:
// a wooden board with its grid, discs for stones, rings for markers.

#include "engine/base/Types.h"

namespace boardtest {

// Registers every frame the board view uses.
void registerBoardFrames();

constexpr cocos2d::Color4B kWood(222, 184, 120, 255);
constexpr cocos2d::Color4B kBlackStone(20, 20, 20, 255);
constexpr cocos2d::Color4B kWhiteStone(245, 245, 245, 255);
constexpr cocos2d::Color4B kLastMoveDot(230, 30, 30, 255);

} // namespace boardtest
