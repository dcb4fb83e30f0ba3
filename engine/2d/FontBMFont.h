#pragma once
// An AngelCode bitmap font: glyph boxes from the .fnt description, pictures
// from its page images found beside it. Shared per file.

#include "engine/2d/BMFontParser.h"
#include "engine/2d/Font.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class FontBMFont : public Font {
public:
    // Resolves the file through the search paths. Null when it is missing or
    // malformed, when a page picture cannot be loaded, or when a glyph lies
    // outside its page.
    static std::shared_ptr<FontBMFont> get(const std::string& fntFile);
    static void purgeCache();

    ~FontBMFont() override;

    const FontGlyph* glyph(char32_t ch) override;
    float kerning(char32_t left, char32_t right) override;
    float lineHeight() const override { return float(_data.lineHeight); }
    int pageCount() const override { return int(_pages.size()); }
    Texture2D* pageTexture(int page) override;

    const BMFontData& data() const { return _data; }

    FontBMFont(const FontBMFont&) = delete;
    FontBMFont& operator=(const FontBMFont&) = delete;

private:
    FontBMFont() = default;
    bool load(const std::string& fullPath);

    BMFontData _data;
    std::vector<Texture2D*> _pages; // retained
    std::unordered_map<char32_t, FontGlyph> _glyphs;
};

} // namespace cocos2d
