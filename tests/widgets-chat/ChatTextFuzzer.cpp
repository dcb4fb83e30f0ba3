// Random emoticon tables and UTF-16 chat texts through the chat-line
// builders, the bubble arithmetic and the rich-text layout (a measurer
// standing in for the labels). Input: [view width byte][table length byte]
// [table bytes][text as UTF-16 little-endian].
#include "widgets/CExpressionManager.h"
#include "widgets/ChatBubble.h"
#include "widgets/ChatTextPieces.h"
#include "widgets/RichTextLayout.h"

#include "common/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Layout host with no real labels. Item i is the i-th layout input. Every make* call appends a
// width and returns its index as the piece handle, and pieceWidth and pieceHeight read back by
// that handle. Texts are estimated at 23 per unit, images are 22 wide and custom pieces 40. Every
// seventh handle (0, 7, 14, …) is 60 tall and the rest are 24, so lines get mixed heights.
class MeasuringHost : public IRichLayoutHost {
public:
    struct Item {
        int type;
        std::string text;
    };
    std::vector<Item> items;
    std::vector<float> widths;
    // Holds the MeasuredText objects, so the pointers that measureText returns stay valid for as
    // long as the host lives.
    std::vector<std::unique_ptr<MeasuredText>> texts;

    int itemCount() const override { return int(items.size()); }
    int itemType(int i) const override { return items[size_t(i)].type; }
    const std::string& itemText(int i) const override { return items[size_t(i)].text; }
    // tails[k] is the estimated width from unit k to the end of the text. It is built backwards
    // from tails[size] = 0, one unit at a time, so a tail width is one lookup for any cut point.
    const MeasuredText* measureText(int i) override
    {
        std::u16string units = toWideString(items[size_t(i)].text);
        std::vector<float> tails(units.size() + 1, 0.f);
        for (size_t k = units.size(); k-- > 0;)
            tails[k] = tails[k + 1] + ChatTextPieces::estimateUnits(units.substr(k, 1)) * 23.0f;
        texts.push_back(std::make_unique<MeasuredText>(std::move(units), std::move(tails)));
        return texts.back().get();
    }
    int makeText(int, const std::string& utf8) override
    {
        widths.push_back(ChatTextPieces::estimateUnits(toWideString(utf8)) * 23.0f);
        return int(widths.size()) - 1;
    }
    int makeImage(int) override
    {
        widths.push_back(22);
        return int(widths.size()) - 1;
    }
    int makeCustom(int) override
    {
        widths.push_back(40);
        return int(widths.size()) - 1;
    }
    float pieceWidth(int h) const override { return widths[size_t(h)]; }
    float pieceHeight(int h) const override { return h % 7 == 0 ? 60.0f : 24.0f; }
    void dropPiece(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Up to the longest chat line a server sends: 32,600 units.
    if (size < 2 || size > 2 + 255 + 2 * 32768) return 0;
    // The first byte maps to view widths from 60 (byte 0) to 570 (byte 255) in steps of 2.
    float viewWidth = 60.0f + float(data[0]) * 2.0f;
    size_t tableLength = data[1];
    data += 2;
    size -= 2;
    // A table length past the end is clamped, so the whole input becomes the table and the text is
    // empty.
    if (tableLength > size) tableLength = size;

    CExpressionManager table;
    table.loadFromData(reinterpret_cast<const char*>(data), tableLength);
    std::u16string text;
    // Reads little-endian UTF-16 pairs after the table. A final odd byte is ignored.
    for (size_t i = tableLength; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));

    std::vector<ChatPiece> pieces;
    // Both builders append to the same vector, so the layout below sees the line pieces followed
    // by the emoticon pieces.
    ChatTextPieces::splitLines(text, true, 5, pieces);
    ChatTextPieces::splitEmoticons(text, table, pieces);
    float estimate = ChatTextPieces::estimateUnits(text) + ChatTextPieces::measureEmoticons(text, table);
    ChatBubbleSize bubble = ChatBubble::size(ChatBubble::units(estimate), viewWidth);
    // Traps if any input gives a bubble smaller than 33x58, the smallest size ChatPiecesTest
    // expects.
    if (bubble.width < 33 || bubble.height < 58) __builtin_trap();

    MeasuringHost host;
    // A custom item goes first, the way chat lines put a node before their text.
    host.items.push_back({IRichLayoutHost::kCustom, ""});
    for (const ChatPiece& piece : pieces) {
        if (piece.kind == ChatPiece::NEWLINE) host.items.push_back({IRichLayoutHost::kNewLine, ""});
        if (piece.kind == ChatPiece::EMOTICON) {
            // Every emoticon piece must name an id the table actually holds.
            if (!table.getExpression(piece.emoticonId)) __builtin_trap();
            host.items.push_back({IRichLayoutHost::kImage, ChatTextPieces::emoticonImage(piece.emoticonId)});
        }
        if (piece.kind == ChatPiece::TEXT) host.items.push_back({IRichLayoutHost::kText, toUtf8String(piece.text)});
    }
    RichTextLayout layout(viewWidth, 300, 200, 2);
    RichTextLayout::Result result = layout.run(host);
    // Traps if the layout reports more than 200 line heights for any input.
    if (result.lineHeights.size() > 200) __builtin_trap();
    return 0;
}
