/*
 * Turns chat text into view pieces. splitEmoticons asks the expression table for the next
 * emoticon, passes the plain stretches between matches to splitLines, and adds one EMOTICON piece
 * for each match. measureEmoticons and estimateUnits give widths in character units, and
 * emoticonImage names an emoticon's picture.
 */
#include "widgets/ChatTextPieces.h"

#include "widgets/CExpressionManager.h"

#include <cstdio>

// Only the first segment keeps link and linkTag: "ab\ncd" sent as a link gives TEXT "ab" (link),
// NEWLINE, then TEXT "cd" (no link). The last segment is always pushed, so empty text or a
// trailing line feed leaves an empty TEXT piece.
void ChatTextPieces::splitLines(const std::u16string& text, bool link, int32_t linkTag, std::vector<ChatPiece>& out)
{
    size_t start = 0;
    for (;;) {
        size_t lf = text.find(u'\n', start);
        if (lf == std::u16string::npos) {
            ChatPiece piece;
            piece.text = text.substr(start);
            piece.link = link;
            piece.linkTag = linkTag;
            out.push_back(std::move(piece));
            return;
        }
        if (lf > start) {
            ChatPiece piece;
            piece.text = text.substr(start, lf - start);
            piece.link = link;
            piece.linkTag = linkTag;
            out.push_back(std::move(piece));
        }
        ChatPiece newLine;
        newLine.kind = ChatPiece::NEWLINE;
        out.push_back(std::move(newLine));
        start = lf + 1;
        link = false;
        linkTag = -1;
    }
}

void ChatTextPieces::splitEmoticons(const std::u16string& text, const CExpressionManager& table,
                                    std::vector<ChatPiece>& out)
{
    size_t p = 0;
    while (p < text.size()) {
        CExpressionManager::Match match;
        // match.offset counts from p. A return of 0, or a match with no expression, ends the scan
        // and the rest becomes plain text.
        if (table.findExpression(text.data() + p, text.size() - p, match) == 0 || !match.expression) {
            splitLines(text.substr(p), false, -1, out);
            return;
        }
        if (match.offset > 0) splitLines(text.substr(p, size_t(match.offset)), false, -1, out);
        ChatPiece emoticon;
        emoticon.kind = ChatPiece::EMOTICON;
        emoticon.emoticonId = match.expression->id;
        out.push_back(std::move(emoticon));
        p += size_t(match.offset) + size_t(match.length);
    }
}

float ChatTextPieces::measureEmoticons(const std::u16string& text, const CExpressionManager& table)
{
    float sum = 0;
    size_t p = 0;
    while (p < text.size()) {
        CExpressionManager::Match match;
        int found = table.findExpression(text.data() + p, text.size() - p, match);
        if (found == 0) break;
        // A return of 2 adds the small constant, and any other nonzero return subtracts the other
        // one. A return of 0 stops the scan.
        sum += found == 2 ? 0.013912916f : -0.45565224f;
        p += size_t(match.offset) + size_t(match.length);
    }
    return sum;
}

float ChatTextPieces::estimateUnits(const std::u16string& text)
{
    float sum = 0;
    for (char16_t unit : text) sum += unit > 128 ? 1.0f : 0.54f;
    return sum;
}

std::string ChatTextPieces::emoticonImage(uint16_t id)
{
    char name[16];
    // The id is padded to three digits: 7 gives "007.gif". The largest id, 65535, gives
    // "65535.gif", which still fits the buffer.
    std::snprintf(name, sizeof name, "%03d.gif", int(id));
    return name;
}
