/*
 * Turns SDL events into engine touch, mouse and keyboard events and keeps the design-to-window
 * scaling they are measured in. pollEvents drains the SDL queue into handleEvent, which routes
 * each event to a private handler; the handlers convert window pixels with windowToDesign and
 * dispatch through the Director's event dispatcher. The left mouse button also drives touch 0, and
 * _touchDown keeps its began, moved, ended and cancelled events paired. setFrameSizeInternal and
 * setDesignResolutionSize both end in updateViewport, which recomputes the scales and the centred
 * viewport and hands them to the renderer.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventMouse.h"
#include "engine/base/EventTouch.h"
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>

namespace cocos2d {

namespace {

// Shared by every view; the two static accessors only store and return it.
GLContextAttrs g_contextAttrs;

using KeyCode = EventKeyboard::KeyCode;

// The range checks rely on letters, digits and F1 to F12 being consecutive both in SDL and in the
// engine's codes, so SDLK_c, two past SDLK_a, becomes KEY_A plus two; any key not listed gives
// KEY_NONE, which onKey drops.
KeyCode keyCodeFor(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::KEY_A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::KEY_0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::KEY_F1) + (key - SDLK_F1));
    // Keypad 1 to 9 report as the top-row digits; keypad 0 is matched in the switch below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyCode(int(KeyCode::KEY_1) + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_ESCAPE: return KeyCode::KEY_ESCAPE;
    case SDLK_RETURN: return KeyCode::KEY_ENTER;
    case SDLK_KP_ENTER: return KeyCode::KEY_KP_ENTER;
    case SDLK_BACKSPACE: return KeyCode::KEY_BACKSPACE;
    case SDLK_TAB: return KeyCode::KEY_TAB;
    case SDLK_SPACE: return KeyCode::KEY_SPACE;
    case SDLK_DELETE: return KeyCode::KEY_DELETE;
    case SDLK_INSERT: return KeyCode::KEY_INSERT;
    case SDLK_HOME: return KeyCode::KEY_HOME;
    case SDLK_END: return KeyCode::KEY_END;
    case SDLK_PAGEUP: return KeyCode::KEY_PG_UP;
    case SDLK_PAGEDOWN: return KeyCode::KEY_PG_DOWN;
    case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP: return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
    case SDLK_LSHIFT: return KeyCode::KEY_LEFT_SHIFT;
    case SDLK_RSHIFT: return KeyCode::KEY_RIGHT_SHIFT;
    case SDLK_LCTRL: return KeyCode::KEY_LEFT_CTRL;
    case SDLK_RCTRL: return KeyCode::KEY_RIGHT_CTRL;
    case SDLK_LALT: return KeyCode::KEY_LEFT_ALT;
    case SDLK_RALT: return KeyCode::KEY_RIGHT_ALT;
    case SDLK_CAPSLOCK: return KeyCode::KEY_CAPS_LOCK;
    case SDLK_NUMLOCKCLEAR: return KeyCode::KEY_NUM_LOCK;
    case SDLK_PAUSE: return KeyCode::KEY_PAUSE;
    case SDLK_SCROLLLOCK: return KeyCode::KEY_SCROLL_LOCK;
    case SDLK_PRINTSCREEN: return KeyCode::KEY_PRINT;
    case SDLK_MENU: return KeyCode::KEY_MENU;
    case SDLK_COMMA: return KeyCode::KEY_COMMA;
    case SDLK_MINUS: return KeyCode::KEY_MINUS;
    case SDLK_PERIOD: return KeyCode::KEY_PERIOD;
    case SDLK_SLASH: return KeyCode::KEY_SLASH;
    case SDLK_SEMICOLON: return KeyCode::KEY_SEMICOLON;
    case SDLK_EQUALS: return KeyCode::KEY_EQUAL;
    case SDLK_LEFTBRACKET: return KeyCode::KEY_LEFT_BRACKET;
    case SDLK_BACKSLASH: return KeyCode::KEY_BACK_SLASH;
    case SDLK_RIGHTBRACKET: return KeyCode::KEY_RIGHT_BRACKET;
    case SDLK_BACKQUOTE: return KeyCode::KEY_GRAVE;
    case SDLK_QUOTE: return KeyCode::KEY_APOSTROPHE;
    case SDLK_KP_0: return KeyCode::KEY_0;
    case SDLK_KP_PLUS: return KeyCode::KEY_KP_PLUS;
    case SDLK_KP_MINUS: return KeyCode::KEY_KP_MINUS;
    case SDLK_KP_MULTIPLY: return KeyCode::KEY_KP_MULTIPLY;
    case SDLK_KP_DIVIDE: return KeyCode::KEY_KP_DIVIDE;
    // The keypad period reports as the keypad delete code.
    case SDLK_KP_PERIOD: return KeyCode::KEY_KP_DELETE;
    default: return KeyCode::KEY_NONE;
    }
}

// Looked up on each dispatch rather than kept.
EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    g_contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return g_contextAttrs;
}

GLView::~GLView() = default;

void GLView::setFrameSizeInternal(float width, float height)
{
    _frameSize = Size(width, height);
    // Until a design size is set, the design size follows the frame, so both scales stay 1.
    if (_designSize.width <= 0 || _designSize.height <= 0) _designSize = _frameSize;
    updateViewport();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Non-positive sizes are ignored, keeping the previous design size and policy.
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateViewport();
}

void GLView::updateViewport()
{
    // Skipped while either size is empty, which avoids dividing by zero and keeps the previous
    // scales and viewport.
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 || _frameSize.height <= 0) return;
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    // Example: frame 960x640, design 480x360 gives scales 2 and 1.778. NO_BORDER takes 2, so the
    // design area is 960x720 at y -40 and is cropped; EXACT_FIT keeps both and stretches; every
    // other policy, UNKNOWN included, takes 1.778, giving 853x640 at x 53.
    if (_policy == ResolutionPolicy::NO_BORDER) {
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
    } else if (_policy != ResolutionPolicy::EXACT_FIT) {
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    }
    float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    _viewport = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
    // The renderer gets the scales, the viewport offset and the whole frame size truncated to
    // whole pixels.
    _renderer.setViewport(_scaleX, _scaleY, _viewport.origin.x, _viewport.origin.y, int(_frameSize.width),
                          int(_frameSize.height));
}

Size GLView::getVisibleSize() const
{
    // The whole design size and a zero origin are reported under every policy.
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    return Vec2::ZERO;
}

Vec2 GLView::windowToDesign(float windowX, float windowY) const
{
    // Subtracts the viewport offset, flips y against the frame height and divides by the scale;
    // with frame height 640, viewport (53, 0) and scale 1.778, window point (53, 0) maps to design
    // (0, 360).
    return Vec2((windowX - _viewport.origin.x) / _scaleX, (_frameSize.height - windowY - _viewport.origin.y) / _scaleY);
}

void GLView::pollEvents()
{
    // With no events subsystem started there is no queue to read.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void GLView::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events SDL synthesises from touches are skipped; wheel events are not filtered.
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        onMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        onMouseMotion(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEWHEEL:
        onMouseWheel(event.wheel.preciseX, event.wheel.preciseY, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Held keys repeat only for text editing (Backspace held in an edit box).
        if (event.key.repeat && _textInputHandler) _textInputHandler(event);
        // Repeats reach onKey too, which drops them, so only the text handler sees held keys.
        onKey(event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        if (_textInputHandler) _textInputHandler(event);
        break;
    case SDL_WINDOWEVENT:
        // An installed close handler replaces requestClose entirely, so the view stays open unless
        // the handler closes it.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (_closeHandler)
                _closeHandler();
            else
                requestClose();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Ends a left-button touch whose release the window may no longer receive.
            cancelTouch();
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
            if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The design space is letterboxed into the new size, as at start-up.
            if (event.window.data1 > 0 && event.window.data2 > 0) {
                setFrameSizeInternal(float(event.window.data1), float(event.window.data2));
            }
        }
        // The window system may have lost what the window showed.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
            event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            _renderer.invalidate();
        }
        break;
    case SDL_QUIT:
        // A quit request is handled like the window's close button.
        if (_closeHandler)
            _closeHandler();
        else
            requestClose();
        break;
    default: break;
    }
}

void GLView::onMouseButton(int sdlButton, bool pressed, int x, int y)
{
    _cursor = windowToDesign(float(x), float(y));
    // Left, right and middle map to the engine's constants; any other SDL button becomes its
    // number minus one, so button 4 becomes 3.
    int button = sdlButton == SDL_BUTTON_LEFT ? EventMouse::BUTTON_LEFT
        : sdlButton == SDL_BUTTON_RIGHT       ? EventMouse::BUTTON_RIGHT
        : sdlButton == SDL_BUTTON_MIDDLE      ? EventMouse::BUTTON_MIDDLE
                                              : sdlButton - 1;
    if (sdlButton == SDL_BUTTON_LEFT) {
        // The _touchDown checks stop a repeated press from starting a second touch and a release
        // without a press from ending one; the touch goes out before the mouse event.
        if (pressed && !_touchDown) {
            _touchDown = true;
            dispatcher()->dispatchTouch(EventTouch::EventCode::BEGAN, 0, _cursor);
        } else if (!pressed && _touchDown) {
            _touchDown = false;
            dispatcher()->dispatchTouch(EventTouch::EventCode::ENDED, 0, _cursor);
        }
    }
    EventMouse mouse(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    mouse.setCursorPosition(_cursor.x, _cursor.y);
    mouse.setMouseButton(button);
    dispatcher()->dispatchMouse(mouse);
}

void GLView::onMouseMotion(int x, int y)
{
    // _cursor is also set by button events, so the first move after a press reports the press
    // point as the previous location.
    Vec2 previous = _cursor;
    _cursor = windowToDesign(float(x), float(y));
    // Touch moves are sent only while the left button is held.
    if (_touchDown) dispatcher()->dispatchTouch(EventTouch::EventCode::MOVED, 0, _cursor);
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_MOVE);
    mouse.setCursorPosition(_cursor.x, _cursor.y);
    mouse.setPreviousLocation(previous);
    dispatcher()->dispatchMouse(mouse);
}

void GLView::onMouseWheel(float wheelX, float wheelY, bool flipped)
{
    // SDL counts away from the user as positive; the engine reports toward the user positive.
    float sign = flipped ? 1.f : -1.f;
    // The wheel is reported at the last known cursor position, not one from the wheel event;
    // unflipped, wheelY +1 becomes scroll -1.
    EventMouse mouse(EventMouse::MouseEventType::MOUSE_SCROLL);
    mouse.setCursorPosition(_cursor.x, _cursor.y);
    mouse.setScrollData(sign * wheelX, sign * wheelY);
    dispatcher()->dispatchMouse(mouse);
}

void GLView::onKey(int sdlKey, bool pressed, bool repeat)
{
    if (repeat) return; // auto-repeat is not a new press
    KeyCode code = keyCodeFor(SDL_Keycode(sdlKey));
    // Keys with no engine code are dropped.
    if (code == KeyCode::KEY_NONE) return;
    dispatcher()->dispatchKeyboard(code, pressed);
}

void GLView::cancelTouch()
{
    // Without an active touch nothing is sent; a cancel is reported at the last cursor position.
    if (!_touchDown) return;
    _touchDown = false;
    dispatcher()->dispatchTouch(EventTouch::EventCode::CANCELLED, 0, _cursor);
}

} // namespace cocos2d
