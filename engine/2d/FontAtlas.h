#pragma once
// Glyph pictures of one font packed into pages kept on the CPU as coverage
// (glyphs are white; only their alpha is stored). Each page becomes one
// texture; the rows that got glyphs since it was last asked for are written
// into it again, so a frame of many labels touches a handful of textures
// and a label bringing a new glyph costs its rows, not the whole page.

#include <vector>

namespace cocos2d {

class Texture2D;

class FontAtlas {
public:
    explicit FontAtlas(int pageSize = 512);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Copies the alpha of a width x height block of RGBA8888 pixels (rows of
    // `pitch` bytes) into a page and reports where it went. A block larger
    // than a page gets a page of its own.
    void add(const unsigned char* rgba, int width, int height, int pitch, int& page, int& x, int& y);

    int pageCount() const { return int(_pages.size()); }
    int pageWidth(int page) const;
    int pageHeight(int page) const;
    // One alpha byte per pixel, rows top to bottom; null when out of range.
    const unsigned char* pageCoverage(int page) const;
    // The page as white RGBA8888 with straight alpha (empty when out of range).
    std::vector<unsigned char> pageRGBA(int page) const;
    // Null when page is out of range.
    Texture2D* texture(int page);

private:
    struct Page {
        int width = 0;
        int height = 0; // rows so far
        int fullHeight = 0; // rows it may grow to
        std::vector<unsigned char> alpha;
        int shelfX = 0; // next free column on the current shelf
        int shelfY = 0; // top of the current shelf
        int shelfHeight = 0;
        int dirtyTop = 0, dirtyBottom = 0; // rows the texture lacks
        Texture2D* texture = nullptr;
    };
    bool place(Page& page, int width, int height, int& x, int& y);
    Page& newPage(int width, int height);
    // Adds rows until the page has `rows`; false past its full height.
    bool grow(Page& page, int rows);

    int _pageSize;
    std::vector<Page> _pages;
};

} // namespace cocos2d
