#include "engine/platform/GLViewImpl.h"

#include "engine/platform/RendererProbeEnvironment.h"
#include "engine/platform/WindowName.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace cocos2d {

bool GLViewImpl::initSDL()
{
    static bool started = false;
    static bool ok = false;
    if (started) return ok;
    started = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window surface (SDL's software renderer, which our rasteriser draws
    // for) goes straight to the window system; by default SDL would put a
    // GL texture behind it, which on a machine without a GPU means a
    // software GL driver redrawing the whole window at every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Every frame drawn whole, for comparing with the partial redraw.
    if (const char* whole = std::getenv("QP_FULL_REDRAW")) {
        if (*whole && *whole != '0') Renderer::setPartialRedrawEnabled(false);
    }
    ok = SDL_Init(SDL_INIT_EVENTS) == 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cocos2d: no video device: %s\n", SDL_GetError());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "cocos2d: no audio device: %s\n", SDL_GetError());
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return ok;
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoom, bool resizable)
{
    auto* view = new (std::nothrow) GLViewImpl();
    float zoom = frameZoom > 0 ? frameZoom : 1.f;
    if (view && view->initWindow(viewName, int(rect.size.width * zoom), int(rect.size.height * zoom))) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName)
{
    return createWithRect(viewName, Rect(0, 0, 960, 640));
}

GLViewImpl* GLViewImpl::createHeadless(int width, int height)
{
    auto* view = new (std::nothrow) GLViewImpl();
    if (view && view->initHeadless(width, height)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

namespace {

// A GL driver that rasterises on the processor (Mesa's llvmpipe, softpipe,
// swrast) costs more than SDL's software renderer with our own rasteriser,
// which draws only what changed, and it keeps threads of its own busy.
bool drawsWithSoftwareGL(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string lower(reinterpret_cast<const char*>(name));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast"}) {
        if (lower.find(soft) != std::string::npos) return true;
    }
    return false;
}

} // namespace

int GLViewImpl::windowDrawThreads()
{
    // Beyond eight, bands of a window's rows are too few to share.
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 8u));
}

SDL_Window* GLViewImpl::openWindow(const std::string& title, int width, int height)
{
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (!window) std::fprintf(stderr, "cocos2d: cannot open the window: %s\n", SDL_GetError());
    setUtf8WindowName(window, title);
    return window;
}

bool GLViewImpl::initWindow(const std::string& title, int width, int height)
{
    if (width <= 0 || height <= 0 || !initSDL() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    _window = openWindow(title, width, height);
    if (!_window) return false;
    // A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is.
    const bool chosenByUser = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    {
        // No shader cache written (a full disk would end the start in the
        // driver), no rasteriser threads for a look at the driver's name.
        const RendererProbeEnvironment probe(!chosenByUser);
        _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (_sdlRenderer && !chosenByUser && drawsWithSoftwareGL(_sdlRenderer)) {
        SDL_DestroyRenderer(_sdlRenderer);
        _sdlRenderer = nullptr;
        // A window made for GL may have no surface of its own: start again.
        SDL_DestroyWindow(_window);
        _window = openWindow(title, width, height);
        if (!_window) return false;
    }
    if (!_sdlRenderer) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_sdlRenderer) {
        std::fprintf(stderr, "cocos2d: no renderer: %s\n", SDL_GetError());
        destroy();
        return false;
    }
    // SDL starts text input with the video system; only a focused edit box
    // should have the input method open.
    SDL_StopTextInput();
    int w = width, h = height;
    SDL_GetRendererOutputSize(_sdlRenderer, &w, &h);
    _renderer.setSDLRenderer(_sdlRenderer);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        // SDL's software renderer draws into the window's surface; so do we.
        _softwareWindow = true;
        _renderer.setSoftwareTarget(SDL_GetWindowSurface(_window));
        // A new screen's first draw covers the whole window: on one thread
        // it takes longer than a frame at the sizes players use.
        _renderer.setDrawThreads(windowDrawThreads());
    }
    setFrameSizeInternal(float(w), float(h));
    return true;
}

bool GLViewImpl::initHeadless(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    initSDL();
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) return false;
    _sdlRenderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_sdlRenderer) {
        destroy();
        return false;
    }
    _renderer.setSDLRenderer(_sdlRenderer);
    _renderer.setSoftwareTarget(_surface);
    setFrameSizeInternal(float(width), float(height));
    return true;
}

void GLViewImpl::destroy()
{
    _renderer.setSDLRenderer(nullptr);
    if (_sdlRenderer) {
        Texture2D::releaseTexturesOf(_sdlRenderer);
        SDL_DestroyRenderer(_sdlRenderer);
    }
    _sdlRenderer = nullptr;
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
}

GLViewImpl::~GLViewImpl()
{
    destroy();
}

void GLViewImpl::end()
{
    requestClose();
    destroy();
}

void GLViewImpl::pollEvents()
{
    GLView::pollEvents();
    if (!_window) return;
    // What is drawn on is the measure: the window surface (remade at the
    // window's new size) or the renderer's output.
    int w = 0, h = 0;
    if (_softwareWindow) {
        SDL_Surface* surface = SDL_GetWindowSurface(_window);
        _renderer.setSoftwareTarget(surface);
        if (surface) w = surface->w, h = surface->h;
    } else {
        SDL_GetRendererOutputSize(_sdlRenderer, &w, &h);
    }
    if (w > 0 && h > 0 && (w != int(_frameSize.width) || h != int(_frameSize.height))) {
        setFrameSizeInternal(float(w), float(h));
        _renderer.invalidate();
    }
}

void GLViewImpl::swapBuffers()
{
    if (!_sdlRenderer) return;
    if (!_renderer.lastFrameRecorded()) {
        if (_window)
            SDL_RenderPresent(_sdlRenderer);
        else
            SDL_RenderFlush(_sdlRenderer);
        return;
    }
    // A frame that shows what the window already shows is not presented.
    const std::vector<RasterClip>& damage = _renderer.frameDamage();
    if (damage.empty()) return;
    if (!_window) {
        SDL_RenderFlush(_sdlRenderer);
        return;
    }
    if (_softwareWindow && _renderer.drawsInSoftware()) {
        // Only the rectangles drawn again go to the display.
        SDL_RenderFlush(_sdlRenderer);
        // A rectangle past the window's surface is refused by the X server
        // (BadValue from the shared-memory put), which ends the program.
        SDL_Surface* surface = SDL_GetWindowSurface(_window);
        const SDL_Rect bounds{0, 0, surface ? surface->w : 0, surface ? surface->h : 0};
        _presentRects.clear();
        for (const RasterClip& r : damage) {
            const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            SDL_Rect inside;
            if (SDL_IntersectRect(&rect, &bounds, &inside)) _presentRects.push_back(inside);
        }
        if (_presentRects.empty()) return;
        if (SDL_UpdateWindowSurfaceRects(_window, _presentRects.data(), int(_presentRects.size())) == 0) return;
    }
    SDL_RenderPresent(_sdlRenderer);
}

void GLViewImpl::setWindowPosition(int x, int y)
{
    if (_window) SDL_SetWindowPosition(_window, x, y);
}

SDL_Surface* GLViewImpl::capture()
{
    if (!_sdlRenderer) return nullptr;
    SDL_RenderFlush(_sdlRenderer);
    int w = int(_frameSize.width), h = int(_frameSize.height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return nullptr;
    if (_surface) {
        SDL_BlitSurface(_surface, nullptr, shot, nullptr);
    } else if (SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

Color4B GLViewImpl::readPixel(int x, int y)
{
    if (!_sdlRenderer || x < 0 || y < 0 || x >= int(_frameSize.width) || y >= int(_frameSize.height)) return Color4B();
    SDL_RenderFlush(_sdlRenderer);
    uint8_t p[4] = {0, 0, 0, 0};
    if (_surface) {
        std::memcpy(p, static_cast<uint8_t*>(_surface->pixels) + size_t(y) * _surface->pitch + size_t(x) * 4, 4);
    } else {
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(_sdlRenderer, &r, SDL_PIXELFORMAT_RGBA32, p, 4);
    }
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool GLViewImpl::saveScreenshot(const std::string& path)
{
    SDL_Surface* shot = capture();
    if (!shot) return false;
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

void GLViewImpl::injectMouseButton(int button, bool pressed, int x, int y)
{
    SDL_Event e{};
    e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = uint8_t(button);
    e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    _mouseX = x;
    _mouseY = y;
    handleEvent(e);
}

void GLViewImpl::injectMouseMove(int x, int y, bool leftHeld)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - _mouseX;
    e.motion.yrel = y - _mouseY;
    _mouseX = x;
    _mouseY = y;
    handleEvent(e);
}

void GLViewImpl::injectWheel(float dx, float dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = int(dx);
    e.wheel.y = int(dy);
    e.wheel.preciseX = dx;
    e.wheel.preciseY = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    handleEvent(e);
}

void GLViewImpl::injectKey(int sdlKey, bool pressed, bool repeat)
{
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_Keycode(sdlKey);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(sdlKey));
    handleEvent(e);
}

void GLViewImpl::injectTextInput(const std::string& utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
    handleEvent(e);
}

void GLViewImpl::injectTextEditing(const std::string& utf8, int cursor)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8.c_str(), sizeof(e.edit.text) - 1);
    e.edit.start = cursor;
    e.edit.length = 0;
    handleEvent(e);
}

void GLViewImpl::injectResize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    if (!_window && _surface) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            if (surface) SDL_FreeSurface(surface);
            return;
        }
        _renderer.setSDLRenderer(nullptr);
        Texture2D::releaseTexturesOf(_sdlRenderer);
        SDL_DestroyRenderer(_sdlRenderer);
        SDL_FreeSurface(_surface);
        _surface = surface;
        _sdlRenderer = renderer;
        _renderer.setSDLRenderer(_sdlRenderer);
        _renderer.setSoftwareTarget(_surface);
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    handleEvent(e);
}

void GLViewImpl::injectCloseRequest()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    handleEvent(e);
}

} // namespace cocos2d
