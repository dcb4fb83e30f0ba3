// Built alone (not in a unity batch): the X11 headers define macros such as
// None, Status and Bool that would reach the files built beside it.

#include "engine/platform/WindowName.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#endif

namespace cocos2d {

#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

// True only for an exact match: type UTF8_STRING, 8-bit items, the same length and nothing left
// unread. The request is in 32-bit units, name.size() / 4 + 2, e.g. 4 units (16 bytes) for a
// 10-byte name, so a longer title shows as longer.
bool hasName(Display* display, Window window, Atom nameAtom, Atom utf8, const std::string& name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, window, nameAtom, 0, long(name.size() / 4 + 2), False, utf8, &type, &format, &count,
                           &after, &value) != Success) {
        return false;
    }
    const bool same = value && type == utf8 && format == 8 && count == name.size() && after == 0 &&
        std::memcmp(value, name.data(), name.size()) == 0;
    // Freed whether or not it matched.
    if (value) XFree(value);
    return same;
}

// A window manager puts its frame between the root and the program's window:
// a few levels down are enough.
Window findNamed(Display* display, Window parent, Atom nameAtom, Atom utf8, const std::string& name, int depth)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // Children come bottom to top in stacking order, so counting down tries the topmost first.
    for (unsigned int i = count; i-- > 0 && !found;) {
        if (hasName(display, children[i], nameAtom, utf8, name)) found = children[i];
    }
    // Goes a level deeper only when no direct child matched; depth 3 from the root reaches
    // great-grandchildren.
    for (unsigned int i = count; depth > 1 && i-- > 0 && !found;) {
        found = findNamed(display, children[i], nameAtom, utf8, name, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

} // namespace
#endif

void setUtf8WindowName(SDL_Window* window, const std::string& utf8Title)
{
#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Does nothing without a window or outside X11.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // WM_NAME is replaced with the title's bytes, typed UTF8_STRING; XFlush sends the request at
    // once.
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()), int(utf8Title.size()));
    XFlush(display);
#else
    (void)window;
    (void)utf8Title;
#endif
}

bool raiseWindowNamed(const std::string& utf8Title)
{
#if defined(QP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    // Opens its own connection, so no SDL window is needed; it is closed on every path once
    // opened.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    const Window root = DefaultRootWindow(display);
    const Window found = findNamed(display, root, nameAtom, utf8, utf8Title, 3);
    if (found) {
        XEvent activate;
        std::memset(&activate, 0, sizeof activate);
        activate.xclient.type = ClientMessage;
        activate.xclient.window = found;
        activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 1; // asked by an application
        activate.xclient.data.l[1] = CurrentTime;
        // The request goes to the root for the window manager; XMapRaised also maps and raises the
        // window directly, and XSync has the server process both before the display closes.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
        XMapRaised(display, found);
        XSync(display, False);
    }
    XCloseDisplay(display);
    // True when a window was found, whether or not the manager honoured the request.
    return found != 0;
#else
    (void)utf8Title;
    return false;
#endif
}

} // namespace cocos2d
