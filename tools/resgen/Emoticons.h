#pragma once
// The 80 emoticons: round faces from a small grammar (eyes, mouth, prop),
// animated over two to four frames, written as GIFs, plus their code table.

#include "tools/resgen/Canvas.h"

#include <string>
#include <vector>

namespace resgen {

constexpr int kEmoticonCount = 80;
constexpr int kSmallEmoticons = 40;

struct EmoticonSpec {
    int id = 0;
    int eyes = 0, mouth = 0, prop = -1;
    int frames = 2;
    int delay = 20; // hundredths of a second
    int size = 40; // GIF side in pixels
    Color face;
};

EmoticonSpec emoticonSpec(int id);
// The code typed after '#': fixed length, so no code is a prefix of another.
std::string emoticonCode(int id);
// Draws frame `frame` of the face centred on (cx, cy) with the given side.
void drawEmoticon(Canvas& canvas, float cx, float cy, float size, const EmoticonSpec& spec, int frame);

// An animated GIF (looping, transparent background, fixed colour cube).
bool writeGif(const std::string& path, const std::vector<Canvas>& frames, int delay, std::string& error);

// "NB%03d=<code>\r\n" for every emoticon.
std::string expressionTableText();

} // namespace resgen
