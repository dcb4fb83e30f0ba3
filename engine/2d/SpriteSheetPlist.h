#pragma once
// Reads the frame list of a sprite-sheet property list (formats 1, 2 and 3).

#include "engine/base/Types.h"
#include "engine/base/Value.h"

#include <string>
#include <vector>

namespace cocos2d {

class SpriteSheetPlist {
public:
    struct Frame {
        std::string name;
        Rect rect; // in the texture, pixels, top-left origin, upright size
        bool rotated = false;
        Vec2 offset; // trimmed centre minus original centre, y up
        Size originalSize;
    };

    // False when the dictionary is not a sprite sheet; frames that cannot be
    // read are skipped. Frames keep the file's order.
    bool parse(const ValueMap& dict);
    bool parseData(const char* bytes, size_t size);

    const std::vector<Frame>& frames() const { return _frames; }
    // metadata/textureFileName, "" when absent.
    const std::string& textureFileName() const { return _textureFileName; }

    // "{a,b}" / "{{a,b},{c,d}}" helpers; false unless exactly that many numbers.
    static bool parseNumbers(const std::string& text, float* out, int count);

private:
    bool readFrame(const std::string& name, const ValueMap& entry, int format, Frame& frame) const;

    std::vector<Frame> _frames;
    std::string _textureFileName;
};

} // namespace cocos2d
