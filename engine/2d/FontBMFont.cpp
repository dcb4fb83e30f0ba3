/*
 * Loads AngelCode bitmap fonts and shares each by its resolved path. get resolves the name through
 * Label::fontFilePath and returns the cached font, or loads a new one. Loading parses the
 * description, turns each page image in the same folder into a retained texture, then converts
 * each character record into a FontGlyph after checking it fits its page. A failed load is not
 * cached, so a later get tries the file again. glyph, kerning and pageTexture are lookups into
 * what loading built.
 */
#include "engine/2d/FontBMFont.h"

#include "engine/2d/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <cstdio>
#include <map>
#include <set>

namespace cocos2d {

namespace {

std::map<std::string, std::shared_ptr<FontBMFont>>& bmFontCache()
{
    // Cached fonts live until purgeCache; callers still holding a shared_ptr keep theirs after a
    // purge.
    static std::map<std::string, std::shared_ptr<FontBMFont>> cache;
    return cache;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // The trailing slash is kept so page names can be appended directly; a path with no slash
    // gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Its labels would draw nothing (white numbers on a white ground, say):
// the file is named, once.
void sayMissing(const std::string& file)
{
    static std::set<std::string> named;
    // insert reports true only the first time, so each file is named once per run.
    if (named.insert(file).second) std::fprintf(stderr, "cocos2d: bitmap font %s is missing\n", file.c_str());
}

} // namespace

std::shared_ptr<FontBMFont> FontBMFont::get(const std::string& fntFile)
{
    std::string fullPath = Label::fontFilePath(fntFile);
    if (fullPath.empty()) {
        sayMissing(fntFile);
        return nullptr;
    }
    auto& cache = bmFontCache();
    auto found = cache.find(fullPath);
    // Keyed by full path, so two names resolving to the same file share one font.
    if (found != cache.end()) return found->second;

    std::shared_ptr<FontBMFont> font(new FontBMFont());
    if (!font->load(fullPath)) return nullptr;
    cache.emplace(fullPath, font);
    return font;
}

void FontBMFont::purgeCache()
{
    bmFontCache().clear();
}

FontBMFont::~FontBMFont()
{
    for (Texture2D* page : _pages) CC_SAFE_RELEASE(page);
}

bool FontBMFont::load(const std::string& fullPath)
{
    Data bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.isNull()) {
        sayMissing(fullPath);
        return false;
    }
    std::string error;
    if (!BMFontParser::parse(reinterpret_cast<const char*>(bytes.getBytes()), size_t(bytes.getSize()), _data, &error)) {
        SDL_Log("bitmap font %s refused: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    std::string folder = folderOf(fullPath);
    for (const std::string& pageFile : _data.pages) {
        Image image;
        auto* texture = new (std::nothrow) Texture2D();
        // Pages already pushed are released by the destructor when the refused font is dropped.
        if (!texture || !image.initWithImageFile(folder + pageFile) || !texture->initWithImage(&image)) {
            SDL_Log("bitmap font %s: page %s cannot be loaded", fullPath.c_str(), pageFile.c_str());
            CC_SAFE_RELEASE(texture);
            return false;
        }
        _pages.push_back(texture);
    }
    for (const auto& [id, ch] : _data.chars) {
        const Texture2D* page = _pages[size_t(ch.page)];
        // Pixel bounds check: on a page 256 wide, x 250 with width 8 reaches 258 and the font is
        // refused.
        if (ch.x + ch.width > page->getPixelsWide() || ch.y + ch.height > page->getPixelsHigh()) {
            SDL_Log("bitmap font %s: glyph %u lies outside its page", fullPath.c_str(), unsigned(id));
            return false;
        }
        FontGlyph glyph;
        glyph.advance = float(ch.xAdvance);
        glyph.offsetX = float(ch.xOffset);
        glyph.offsetY = float(ch.yOffset);
        glyph.width = float(ch.width);
        glyph.height = float(ch.height);
        // Glyphs with no ink, such as a space, get page -1 so hasInk is false while their advance
        // still moves the pen.
        glyph.page = ch.width > 0 && ch.height > 0 ? ch.page : -1;
        glyph.srcX = ch.x;
        glyph.srcY = ch.y;
        _glyphs.emplace(id, glyph);
    }
    return true;
}

const FontGlyph* FontBMFont::glyph(char32_t ch)
{
    auto found = _glyphs.find(ch);
    return found == _glyphs.end() ? nullptr : &found->second;
}

float FontBMFont::kerning(char32_t left, char32_t right)
{
    auto found = _data.kernings.find(BMFontData::kerningKey(left, right));
    return found == _data.kernings.end() ? 0.f : float(found->second);
}

Texture2D* FontBMFont::pageTexture(int page)
{
    return page >= 0 && page < pageCount() ? _pages[size_t(page)] : nullptr;
}

} // namespace cocos2d
