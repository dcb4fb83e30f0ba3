#pragma once
// A TrueType font at one pixel size and outline width, rasterised glyph by
// glyph through SDL_ttf into its own atlas. Instances are shared: every label
// asking for the same (file, size, outline) uses the same glyph cache.

#include "engine/2d/Font.h"
#include "engine/2d/FontAtlas.h"

#include <memory>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace cocos2d {

class FontTTF : public Font {
public:
    // Null when the file cannot be opened as a font. size is in pixels
    // (rounded, at least 1); outline in pixels (0 = plain glyphs).
    static std::shared_ptr<FontTTF> get(const std::string& fullPath, float size, int outline = 0);
    // Drops the cache's references; fonts still used by labels live on.
    static void purgeCache();

    ~FontTTF() override;

    const FontGlyph* glyph(char32_t ch) override;
    float kerning(char32_t left, char32_t right) override;
    // The font's line skip; an outline adds its width above and below.
    float lineHeight() const override;
    int pageCount() const override { return _atlas.pageCount(); }
    Texture2D* pageTexture(int page) override { return _atlas.texture(page); }

    bool hasGlyph(char32_t ch) const;
    int size() const { return _size; }
    int outline() const { return _outline; }
    const std::string& path() const { return _path; }
    const FontAtlas& atlas() const { return _atlas; }

    FontTTF(const FontTTF&) = delete;
    FontTTF& operator=(const FontTTF&) = delete;

private:
    FontTTF(TTF_Font* font, std::string path, int size, int outline);
    FontGlyph rasterise(char32_t ch);

    TTF_Font* _font;
    std::string _path;
    int _size;
    int _outline;
    int _lineSkip;
    FontAtlas _atlas;
    std::unordered_map<char32_t, FontGlyph> _glyphs;
};

} // namespace cocos2d
