#include "engine/2d/FontAtlas.h"

#include "engine/renderer/Texture2D.h"

#include <algorithm>

namespace cocos2d {

namespace {
// One transparent pixel around every glyph keeps linear filtering from
// picking up a neighbour's edge.
constexpr int kGlyphPadding = 1;
// Rows a page starts with; it doubles as shelves need, up to a square. A
// screen's first labels made a whole square page per font, most of it empty
// and all of it fresh memory in the frame that drew them.
constexpr int kFirstRows = 64;
} // namespace

FontAtlas::FontAtlas(int pageSize) : _pageSize(std::max(64, pageSize))
{
}

FontAtlas::~FontAtlas()
{
    for (Page& page : _pages) CC_SAFE_RELEASE(page.texture);
}

int FontAtlas::pageWidth(int page) const
{
    return page >= 0 && page < pageCount() ? _pages[size_t(page)].width : 0;
}

int FontAtlas::pageHeight(int page) const
{
    return page >= 0 && page < pageCount() ? _pages[size_t(page)].height : 0;
}

const unsigned char* FontAtlas::pageCoverage(int page) const
{
    return page >= 0 && page < pageCount() ? _pages[size_t(page)].alpha.data() : nullptr;
}

std::vector<unsigned char> FontAtlas::pageRGBA(int page) const
{
    std::vector<unsigned char> rgba;
    if (page < 0 || page >= pageCount()) return rgba;
    const std::vector<unsigned char>& alpha = _pages[size_t(page)].alpha;
    rgba.assign(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return rgba;
}

FontAtlas::Page& FontAtlas::newPage(int width, int height)
{
    _pages.emplace_back();
    Page& page = _pages.back();
    page.width = width;
    page.fullHeight = height;
    page.height = std::min(height, kFirstRows);
    page.alpha.assign(size_t(width) * size_t(page.height), 0);
    return page;
}

bool FontAtlas::grow(Page& page, int rows)
{
    if (rows > page.fullHeight) return false;
    int height = page.height;
    while (height < rows) height = std::min(page.fullHeight, height * 2);
    page.height = height;
    page.alpha.resize(size_t(page.width) * size_t(height), 0);
    // Made again at the new size; calls recorded with the old one keep it.
    CC_SAFE_RELEASE_NULL(page.texture);
    page.dirtyTop = page.dirtyBottom = 0;
    return true;
}

bool FontAtlas::place(Page& page, int width, int height, int& x, int& y)
{
    int w = width + kGlyphPadding, h = height + kGlyphPadding;
    if (page.shelfX + w > page.width) { // next shelf
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    if (page.shelfX + w > page.width) return false;
    if (page.shelfY + h > page.height && !grow(page, page.shelfY + h)) return false;
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += w;
    page.shelfHeight = std::max(page.shelfHeight, h);
    return true;
}

void FontAtlas::add(const unsigned char* rgba, int width, int height, int pitch, int& pageIndex, int& x, int& y)
{
    width = std::max(0, width);
    height = std::max(0, height);
    Page* target = nullptr;
    if (!_pages.empty() && place(_pages.back(), width, height, x, y)) {
        target = &_pages.back();
    } else {
        int side = std::max({_pageSize, width + kGlyphPadding, height + kGlyphPadding});
        target = &newPage(side, side);
        place(*target, width, height, x, y);
    }
    pageIndex = int(_pages.size()) - 1;
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = rgba + size_t(row) * size_t(pitch);
        unsigned char* dest = &target->alpha[size_t(y + row) * size_t(target->width) + size_t(x)];
        for (int col = 0; col < width; ++col) dest[col] = source[col * 4 + 3];
    }
    if (target->dirtyBottom <= target->dirtyTop) target->dirtyTop = target->dirtyBottom = y;
    target->dirtyTop = std::min(target->dirtyTop, y);
    target->dirtyBottom = std::max(target->dirtyBottom, y + height);
}

Texture2D* FontAtlas::texture(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= pageCount()) return nullptr;
    Page& page = _pages[size_t(pageIndex)];
    if (!page.texture) {
        auto* texture = new (std::nothrow) Texture2D();
        if (texture && texture->initWithData(pageRGBA(pageIndex).data(), page.width, page.height)) {
            page.texture = texture;
            page.dirtyTop = page.dirtyBottom = 0;
        } else {
            CC_SAFE_RELEASE(texture);
        }
    } else if (page.dirtyBottom > page.dirtyTop) {
        // Written in place: calls recorded earlier in the frame draw the
        // glyphs they had, which stay where they were.
        const int rows = page.dirtyBottom - page.dirtyTop;
        std::vector<unsigned char> rgba(size_t(page.width) * size_t(rows) * 4, 255);
        const unsigned char* alpha = &page.alpha[size_t(page.dirtyTop) * size_t(page.width)];
        for (size_t i = 0; i < size_t(page.width) * size_t(rows); ++i) rgba[i * 4 + 3] = alpha[i];
        if (page.texture->updateWithData(rgba.data(), 0, page.dirtyTop, page.width, rows))
            page.dirtyTop = page.dirtyBottom = 0;
    }
    return page.texture;
}

} // namespace cocos2d
