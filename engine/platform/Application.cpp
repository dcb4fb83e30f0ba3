#include "engine/platform/Application.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace cocos2d {

namespace {

Application* g_application = nullptr;
volatile std::sig_atomic_t g_terminateRequested = 0;

void onTerminateSignal(int)
{
    g_terminateRequested = 1;
}

} // namespace

Application* Application::getInstance()
{
    return g_application;
}

Application::Application()
{
    g_application = this;
}

Application::~Application()
{
    if (g_application == this) g_application = nullptr;
}

void Application::requestTerminate()
{
    g_terminateRequested = 1;
}

void Application::setAnimationInterval(float interval)
{
    Director::getInstance()->setAnimationInterval(interval);
}

int Application::run()
{
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return 1;
    view->retain();
    using Clock = std::chrono::steady_clock;
    bool endRequested = false;
    while (!view->windowShouldClose()) {
        auto frameStart = Clock::now();
        if (g_terminateRequested && !endRequested) {
            g_terminateRequested = 0;
            endRequested = true;
            director->end();
        }
        director->mainLoop();
        if (endRequested && !director->isEnding()) break; // the end has been carried out
        auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        auto elapsed = Clock::now() - frameStart;
        if (elapsed < interval) std::this_thread::sleep_for(interval - elapsed);
    }
    // Closed by the window: scenes still get their exit and cleanup.
    if (director->getOpenGLView()) {
        director->end();
        director->mainLoop();
    }
    view->release();
    return 0;
}

bool Application::openURL(const std::string& url)
{
    // A leading '-' would be read as an option by xdg-open.
    if (url.empty() || url[0] == '-') return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Detach through a second fork so the browser never becomes our zombie.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace cocos2d
