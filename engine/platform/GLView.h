#pragma once
// The window the engine draws into: frame (window) size, design resolution
// with letterboxing, and translation of SDL input into engine events in
// design coordinates (origin bottom-left).

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/renderer/Renderer.h"

#include <functional>

union SDL_Event;

namespace cocos2d {

enum class ResolutionPolicy {
    EXACT_FIT = 0,
    NO_BORDER = 1,
    SHOW_ALL = 2, // uniform scale, bars centred
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
public:
    // Kept for start-up code written for GL; SDL chooses its own formats.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual bool windowShouldClose() const { return _shouldClose; }
    // Reads every pending SDL event and dispatches it.
    virtual void pollEvents();

    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Window pixels covered by the design area, origin bottom-left.
    const Rect& getViewPortRect() const { return _viewport; }
    // Window pixel (origin top-left) -> design point (origin bottom-left).
    Vec2 windowToDesign(float windowX, float windowY) const;

    Renderer* getRenderer() { return &_renderer; }

    // Translates one SDL event (the same path pollEvents takes).
    void handleEvent(const SDL_Event& event);

    // Text typed or being composed goes here (an edit box installs itself).
    void setTextInputHandler(std::function<void(const SDL_Event&)> handler) { _textInputHandler = std::move(handler); }
    // A window close request calls this instead of closing when set.
    void setCloseHandler(std::function<void()> handler) { _closeHandler = std::move(handler); }

    ~GLView() override;

protected:
    GLView() = default;
    void setFrameSizeInternal(float width, float height);
    void updateViewport();
    void requestClose() { _shouldClose = true; }

    Renderer _renderer;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport;
    bool _shouldClose = false;

private:
    void onMouseButton(int sdlButton, bool pressed, int x, int y);
    void onMouseMotion(int x, int y);
    void onMouseWheel(float wheelX, float wheelY, bool flipped);
    void onKey(int sdlKey, bool pressed, bool repeat);
    void cancelTouch();

    std::function<void(const SDL_Event&)> _textInputHandler;
    std::function<void()> _closeHandler;
    bool _touchDown = false;
    Vec2 _cursor; // last cursor position, design coordinates
};

} // namespace cocos2d
