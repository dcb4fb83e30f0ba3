#pragma once
// One node of a RenLib record: a move, a pass or the empty root.

#include <cstdint>
#include <string>

class MoveNode {
public:
    // Bits of the flag word; bits 0-7 are the node's flag byte in the file,
    // bits 8-23 its two extension bytes.
    static constexpr uint32_t kHasExtension = 0x01;
    static constexpr uint32_t kNoMove = 0x02;
    static constexpr uint32_t kHasComment = 0x08;
    static constexpr uint32_t kMark = 0x20;
    static constexpr uint32_t kPass = 0x10;

    // (0, 0) is the empty root; any other point off 1..15 becomes the pass
    // node, which readers know as the point (1, 1) with the pass flag.
    MoveNode(int32_t x, int32_t y);
    virtual ~MoveNode() = default;

    void setComment(const std::u16string& text);

    int32_t x() const { return _x; }
    int32_t y() const { return _y; }
    uint32_t flags() const { return _flags; }
    const std::u16string& comment() const { return _comment; }
    // 0 for the root (and any point off the board), else x + 16 (y - 1).
    uint8_t positionByte() const;

private:
    int32_t _x = 0;
    int32_t _y = 0;
    uint32_t _flags = 0;
    std::u16string _comment;
    // The format has a second and a third text and two tree links; a record
    // written here is one straight line, so they stay empty.
    std::u16string _secondText;
    std::u16string _thirdText;
    [[maybe_unused]] MoveNode* _down = nullptr;
    [[maybe_unused]] MoveNode* _right = nullptr;
};
