#pragma once
// The size of a chat bubble from the text's width estimate: rows of 23-unit
// characters across the view, 52 per extra row, 58 for one row, at least 34 wide.

struct ChatBubbleSize {
    int width = 0;
    int height = 0;
};

class ChatBubble {
public:
    static constexpr float kCommentIconUnits = 1.3043479f; // a 30-unit icon in 23-unit characters

    // n = ceil(estimate); viewWidth must leave at least one character per row.
    static int units(float estimate);
    static ChatBubbleSize size(int n, float viewWidth);
};
