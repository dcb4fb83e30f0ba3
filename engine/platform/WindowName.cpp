// Built alone (not in a unity batch): the X11 headers define macros such as
// None, Status and Bool that would reach the files built beside it.

#include "engine/platform/WindowName.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace cocos2d {

void setUtf8WindowName(SDL_Window* window, const std::string& utf8Title)
{
#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()), int(utf8Title.size()));
    XFlush(display);
#else
    (void)window;
    (void)utf8Title;
#endif
}

} // namespace cocos2d
