/*
 * Turns a property-list dictionary into Frame records. parse checks for a frames dictionary, reads
 * the metadata format (1 to 3) and the texture name, then has readFrame pull each frame's rect,
 * offset and source size through parseNumbers. Format 3 uses its own key names; formats 1 and 2
 * share the older ones. A frame that fails to read is dropped while the sheet as a whole still
 * parses; parseData first turns raw bytes into a dictionary through FileUtils.
 */
#include "engine/2d/SpriteSheetPlist.h"

#include "engine/platform/FileUtils.h"

#include <cmath>
#include <cstdlib>

namespace cocos2d {

namespace {

const Value* lookup(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::string stringOf(const ValueMap& map, const char* key)
{
    const Value* v = lookup(map, key);
    return v ? v->asString() : std::string();
}

// Rejects NaN, infinities and any magnitude above 65536, so a corrupt entry cannot produce huge
// rects.
bool sane(float v)
{
    return std::isfinite(v) && std::fabs(v) <= 65536.f;
}

} // namespace

bool SpriteSheetPlist::parseNumbers(const std::string& text, float* out, int count)
{
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone "-" or "." that strtof cannot read fails here instead of stalling the loop.
            if (end == p) return false;
            if (found >= count || !sane(v)) return false;
            out[found++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

bool SpriteSheetPlist::readFrame(const std::string& name, const ValueMap& entry, int format, Frame& frame) const
{
    float r[4], o[2], s[2];
    frame.name = name;
    // Format 3 keys; rotation is read only when the key is present and true.
    if (format == 3) {
        if (!parseNumbers(stringOf(entry, "textureRect"), r, 4) ||
            !parseNumbers(stringOf(entry, "spriteOffset"), o, 2) ||
            !parseNumbers(stringOf(entry, "spriteSourceSize"), s, 2)) {
            return false;
        }
        const Value* rotated = lookup(entry, "textureRotated");
        frame.rotated = rotated && rotated->asBool();
    } else {
        if (!parseNumbers(stringOf(entry, "frame"), r, 4) || !parseNumbers(stringOf(entry, "offset"), o, 2) ||
            !parseNumbers(stringOf(entry, "sourceSize"), s, 2)) {
            return false;
        }
        const Value* rotated = lookup(entry, "rotated");
        // Only format 2 honours the "rotated" key; format 1 frames are always upright.
        frame.rotated = format == 2 && rotated && rotated->asBool();
    }
    // The origin must not be negative, the size must be positive and the source size not negative:
    // (0,0,16,16) passes, (0,0,0,16) is dropped.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || s[0] < 0 || s[1] < 0) return false;
    frame.rect = Rect(r[0], r[1], r[2], r[3]);
    frame.offset = Vec2(o[0], o[1]);
    frame.originalSize = Size(s[0], s[1]);
    return true;
}

bool SpriteSheetPlist::parse(const ValueMap& dict)
{
    _frames.clear();
    _textureFileName.clear();
    const Value* framesValue = lookup(dict, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::MAP) return false;
    int format = 0;
    if (const Value* meta = lookup(dict, "metadata"); meta && meta->getType() == Value::Type::MAP) {
        const ValueMap& metadata = meta->asValueMap();
        // A missing format key leaves 0, which the range check below rejects.
        if (const Value* f = lookup(metadata, "format")) format = f->asInt();
        _textureFileName = stringOf(metadata, "textureFileName");
        if (_textureFileName.empty()) _textureFileName = stringOf(metadata, "realTextureFileName");
    }
    if (format < 1 || format > 3) return false;
    for (const auto& entry : framesValue->asValueMap()) {
        // Entries that are not dictionaries are skipped without failing the sheet.
        if (entry.second.getType() != Value::Type::MAP) continue;
        Frame frame;
        if (readFrame(entry.first, entry.second.asValueMap(), format, frame)) _frames.push_back(frame);
    }
    return true;
}

bool SpriteSheetPlist::parseData(const char* bytes, size_t size)
{
    // Null or empty input fails here, before any parsing.
    if (!bytes || size == 0) return false;
    return parse(FileUtils::getInstance()->getValueMapFromData(bytes, size));
}

} // namespace cocos2d
