#include "widgets/ChatBubble.h"

#include <algorithm>
#include <cmath>

int ChatBubble::units(float estimate)
{
    if (!(estimate > 0)) return 0;
    if (estimate > 1e6f) return 1000000;
    return int(std::ceil(estimate));
}

ChatBubbleSize ChatBubble::size(int n, float viewWidth)
{
    // A view too narrow for one character per row would divide by zero.
    int perLine = std::max(1, int(viewWidth - 70) / 23);
    n = std::max(0, n);
    int lines = n / perLine;
    ChatBubbleSize s;
    s.width = std::min(perLine * 23 + 10, std::max(n * 23 + 10, 34));
    s.height = n > perLine ? lines * 52 + 58 : 58;
    return s;
}
