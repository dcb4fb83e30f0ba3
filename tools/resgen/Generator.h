#pragma once
// Makes every generated resource from the sources in resources/:
//   art/atlases/<atlas>.txt  -> imagesets/<atlas>.plist + .pvr.ccz (atlas key)
//   art/loose.txt            -> imagesets/<name>.png (plain) and .jpg (image key)
//   art/animations.txt       -> ui/animation/<sheet>.plist + .png
//   data/tables.txt          -> the data files, enciphered with the data-file key where marked
// plus the bitmap fonts, the emoticon GIFs with their table, the TrueType font
// copy and a contact sheet per atlas.

#include "tools/resgen/FrameDrawer.h"
#include "tools/resgen/TextRenderer.h"

#include "common/KeySettings.h"

#include <string>
#include <vector>

namespace resgen {

struct GeneratorOptions {
    std::string source; // the resources/ folder
    std::string font; // the TrueType font to ship and draw with
    std::string out; // the installed resource root
    std::string contact; // contact sheets; empty = none
};

class Generator {
public:
    explicit Generator(GeneratorOptions options);
    bool run(std::string& error);

private:
    bool loadKeys(std::string& error);
    bool makeAtlases(std::string& error);
    bool makeLoose(std::string& error);
    bool makeAnimations(std::string& error);
    bool makeFonts(std::string& error);
    bool makeEmoticons(std::string& error);
    bool makeTables(std::string& error);

    GeneratorOptions _opt;
    KeySettings _keys;
    TextRenderer _text;
    FrameDrawer _drawer{_text};
};

} // namespace resgen
