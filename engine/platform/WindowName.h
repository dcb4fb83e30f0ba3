#pragma once
// The window's name as the X window system's WM_NAME: SDL stores the UTF-8
// title there typed as Latin-1 (STRING), so a window manager reading WM_NAME
// shows one odd character per byte. The same bytes typed UTF8_STRING read
// right. Elsewhere (another video driver, a build without X11) these do nothing.

#include <string>

struct SDL_Window;

namespace cocos2d {

void setUtf8WindowName(SDL_Window* window, const std::string& utf8Title);

// Asks that the top-level window of another program named utf8Title (its
// _NET_WM_NAME) be shown and raised: activated through the window manager,
// and raised directly where none runs. False when no such window is found.
bool raiseWindowNamed(const std::string& utf8Title);

} // namespace cocos2d
