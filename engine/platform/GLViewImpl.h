#pragma once
// The SDL implementation of the window: a real window (which asks for a fixed
// size; a resize by the window manager letterboxes the design into it) with an
// accelerated (or software) renderer, or a headless software renderer on a
// surface for tests, with pixel read-back and synthetic input.

#include "engine/platform/GLView.h"

#include <SDL_rect.h>

#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace cocos2d {

class GLViewImpl : public GLView {
public:
    // One window of rect.size * frameZoom pixels titled with the UTF-8 title;
    // it asks to keep that size (resizable is accepted and ignored).
    // Null when no window can be opened.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoom = 1.0f,
                                      bool resizable = false);
    static GLViewImpl* create(const std::string& viewName);
    // No window: a software renderer drawing into a width x height RGBA surface.
    static GLViewImpl* createHeadless(int width, int height);

    // Starts SDL once (video, events and, when available, audio).
    static bool initSDL();
    // The threads a software-drawn window draws its frames on: the machine's
    // cores, up to eight.
    static int windowDrawThreads();

    void end() override;
    bool isOpenGLReady() override { return _sdlRenderer != nullptr; }
    void swapBuffers() override;

    void setWindowPosition(int x, int y);
    bool isHeadless() const { return _window == nullptr; }
    SDL_Window* getSDLWindow() const { return _window; }
    SDL_Renderer* getSDLRenderer() const { return _sdlRenderer; }

    // Window pixel (origin top-left) of what has been drawn so far.
    Color4B readPixel(int x, int y);
    // PNG of the current picture.
    bool saveScreenshot(const std::string& path);

    // Synthetic input in window pixels, fed through the same translation as real events.
    // button: 1 left, 2 middle, 3 right (SDL numbering).
    void injectMouseButton(int button, bool pressed, int x, int y);
    void injectMouseMove(int x, int y, bool leftHeld = false);
    // SDL convention: positive y = wheel turned away from the user.
    void injectWheel(float dx, float dy);
    // key: an SDL key code (SDLK_ESCAPE, SDLK_RETURN, ...).
    // A window drawn by SDL's software renderer: ours draws into its surface,
    // which SDL remakes when the window changes, so it is looked up again.
    void pollEvents() override;

    // repeat: a key-down the keyboard sends again while the key is held.
    void injectKey(int sdlKey, bool pressed, bool repeat = false);
    void injectTextInput(const std::string& utf8);
    void injectTextEditing(const std::string& utf8, int cursor);
    void injectCloseRequest();
    // What a window manager's resize does: a surface of the new size, then
    // the size-changed event (headless views only get the new surface).
    void injectResize(int width, int height);

    ~GLViewImpl() override;

private:
    GLViewImpl() = default;
    static SDL_Window* openWindow(const std::string& title, int width, int height);
    bool initWindow(const std::string& title, int width, int height);
    bool initHeadless(int width, int height);
    void destroy();
    SDL_Surface* capture();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    SDL_Surface* _surface = nullptr; // headless target
    bool _softwareWindow = false; // a window drawn by SDL's software renderer
    std::vector<SDL_Rect> _presentRects;
    int _mouseX = 0, _mouseY = 0;
};

} // namespace cocos2d
