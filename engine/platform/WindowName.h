#pragma once
// The window's name as the X window system's WM_NAME: SDL stores the UTF-8
// title there typed as Latin-1 (STRING), so a window manager reading WM_NAME
// shows one odd character per byte. The same bytes typed UTF8_STRING read
// right. Elsewhere (another video driver, a build without X11) it does nothing.

#include <string>

struct SDL_Window;

namespace cocos2d {

void setUtf8WindowName(SDL_Window* window, const std::string& utf8Title);

} // namespace cocos2d
