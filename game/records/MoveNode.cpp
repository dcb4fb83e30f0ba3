/*
 * Builds record nodes, turning any point off 1..15 except (0, 0) into the pass node, keeps the
 * comment flag in step with the texts, and packs a point into its file byte.
 */
#include "game/records/MoveNode.h"

namespace {
bool inRange(int32_t v)
{
    return v >= 1 && v <= 15;
}
} // namespace

MoveNode::MoveNode(int32_t x, int32_t y) : _x(x), _y(y)
{
    if ((x != 0 || y != 0) && !(inRange(x) && inRange(y))) {
        _x = 1;
        _y = 1;
        _flags = (_flags & ~kNoMove) | kPass;
    }
}

void MoveNode::setComment(const std::u16string& text)
{
    _comment = text;
    if (!_comment.empty() || !_secondText.empty())
        _flags = (_flags | kHasComment) & ~kMark;
    else
        _flags &= ~(kHasComment | kMark);
}

uint8_t MoveNode::positionByte() const
{
    if (!inRange(_x) || !inRange(_y)) return 0;
    // Example: (3, 2) gives 3 + 16 = 19.
    return static_cast<uint8_t>(_x + 16 * (_y - 1));
}
