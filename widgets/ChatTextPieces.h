#pragma once
// How a chat text becomes view items, without the engine: text split at line
// feeds (a link never continues past one) and "#code" emoticons turned into
// pictures "%03d.gif", small ones (id < 40) at scale 0.7.

#include <cstdint>
#include <string>
#include <vector>

class CExpressionManager;

struct ChatPiece {
    enum Kind { TEXT, NEWLINE, EMOTICON };
    Kind kind = TEXT;
    std::u16string text;
    bool link = false;
    int32_t linkTag = -1;
    uint16_t emoticonId = 0;
};

class ChatTextPieces {
public:
    static void splitLines(const std::u16string& text, bool link, int32_t linkTag, std::vector<ChatPiece>& out);
    static void splitEmoticons(const std::u16string& text, const CExpressionManager& table,
                               std::vector<ChatPiece>& out);
    // Width correction for the emoticons of a text, in character units.
    static float measureEmoticons(const std::u16string& text, const CExpressionManager& table);
    // Character units of a text: 1.0 above code 128, else 0.54.
    static float estimateUnits(const std::u16string& text);

    static std::string emoticonImage(uint16_t id);
    static float emoticonScale(uint16_t id) { return id < 40 ? 0.7f : 1.0f; }
};
