#include "engine/platform/Application.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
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
    // Installed before launching, so a request to end during start-up also
    // ends at the first frame rather than killing the process.
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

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
    // The pipe closes on a successful exec; a failed exec writes its errno into it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // Detach through a second fork so the browser never becomes our zombie.
        close(report[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int execError = 0;
    ssize_t got;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (got > 0) {
        std::fprintf(stderr, "cocos2d: cannot start xdg-open (errno %d)\n", execError);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace cocos2d
