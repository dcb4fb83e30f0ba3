#pragma once
// The program's application object: the delegate derives from it, run()
// launches it and drives the director's frame loop until the director ends or
// the process is asked to terminate (SIGTERM/SIGINT end the director cleanly).

#include <string>

namespace cocos2d {

class Application {
public:
    static Application* getInstance();

    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void initGLContextAttrs() {}

    // Exit code: 0 after a normal end, 1 when launching failed.
    int run();

    void setAnimationInterval(float interval);
    // Opens the address in the desktop's browser (xdg-open); the address is
    // handed over as one argument, never through a shell.
    bool openURL(const std::string& url);

    // Async-signal-safe: ends the loop at the next frame.
    static void requestTerminate();

protected:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

} // namespace cocos2d
