/*
 * Draws engine nodes into an SDL RGBA32 surface through a software renderer wrapped in the
 * engine's Renderer, then reads back pixels for checks. draw clears to a background colour, visits
 * the node tree and presents into the surface. at, boxWhere, inkBox and brightest scan that
 * surface afterwards. Callers check ok() first, draw, and only then read. save copies the surface
 * to a PNG only when QP_SCREENSHOT_DIR is set.
 */
#pragma once
// A software renderer on a plain surface, one design unit per pixel, for
// checking what labels and text widgets paint without starting the engine.

#include "engine/2d/Node.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qptest {

using cocos2d::Color4B;

struct PixelBox {
    // The starting values are outside any real pixel, so the first matching pixel sets all four,
    // and a box that never matched reports empty.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1; // inclusive, window pixels (y down)
    bool empty() const { return maxX < 0; }
    int width() const { return empty() ? 0 : maxX - minX + 1; }
    int height() const { return empty() ? 0 : maxY - minY + 1; }
};

class Canvas {
public:
    Canvas(int width, int height) : _width(width), _height(height)
    {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        _renderer.setSDLRenderer(_sdl);
        _renderer.setViewport(1, 1, 0, 0, width, height);
    }
    ~Canvas()
    {
        // Releases the textures created for this SDL renderer before the renderer itself is
        // destroyed.
        cocos2d::Texture2D::releaseTexturesOf(_sdl);
        SDL_DestroyRenderer(_sdl);
        SDL_FreeSurface(_surface);
    }
    bool ok() const { return _sdl != nullptr; }

    void draw(cocos2d::Node* node, const Color4B& background = Color4B::BLACK)
    {
        _renderer.clear(background);
        // Starts from the identity transform with the transform-dirty flag, so every node in the
        // tree recomputes its transform for this canvas.
        node->visit(&_renderer, cocos2d::AffineTransform::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        SDL_RenderPresent(_sdl);
    }

    Color4B at(int x, int y) const
    {
        // With RGBA32, the bytes of a pixel are r, g, b, a in memory. Rows are pitch bytes apart.
        // x and y must lie inside the surface, because nothing is checked.
        const auto* p = static_cast<const unsigned char*>(_surface->pixels) + y * _surface->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    template <class Pred>
    PixelBox boxWhere(Pred pred) const
    {
        PixelBox box;
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                // Scans every pixel row by row, growing the box over each pixel the predicate
                // accepts.
                if (!pred(at(x, y))) continue;
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        }
        return box;
    }
    PixelBox inkBox() const
    {
        // Any pixel that is not pure black counts as ink, so draws meant for inkBox use the
        // default black background.
        return boxWhere([](const Color4B& c) { return c.r + c.g + c.b > 0; });
    }

    void save(const std::string& name) const
    {
        const char* dir = std::getenv("QP_SCREENSHOT_DIR");
        // Without the variable set, nothing is written.
        if (!dir) return;
        std::filesystem::create_directories(dir);
        cocos2d::Image image;
        if (image.initWithRawData(static_cast<const unsigned char*>(_surface->pixels), ssize_t(_width) * _height * 4,
                                  _width, _height, 8)) {
            image.saveToFile(std::string(dir) + "/" + name + ".png");
        }
    }

    int height() const { return _height; }

private:
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    cocos2d::Renderer _renderer;
};

inline Color4B brightest(const Canvas& canvas)
{
    Color4B best;
    canvas.boxWhere([&](const Color4B& c) {
        // boxWhere serves only as a pixel visitor here. The predicate always returns false and
        // records the pixel with the largest r + g + b. Because the comparison is strict, ties
        // keep the first such pixel in row order.
        if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
        return false;
    });
    return best;
}

} // namespace qptest
