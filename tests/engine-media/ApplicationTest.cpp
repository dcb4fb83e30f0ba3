// The application loop on a real (dummy-driver) window: it runs until the
// director ends or a termination request arrives, and refuses unsafe URLs.

#include "engine/platform/Application.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "tests/support/AnswerWait.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace cocos2d;

namespace {

class TestApp : public Application {
public:
    enum class Ending { DIRECTOR_END, TERMINATE_REQUEST, WINDOW_CLOSED, LAUNCH_FAILS };
    explicit TestApp(Ending ending) : _ending(ending) {}

    void initGLContextAttrs() override { GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

    bool applicationDidFinishLaunching() override
    {
        // Returns before any window or scene exists; run reports this as exit code 1.
        if (_ending == Ending::LAUNCH_FAILS) return false;
        auto* view = GLViewImpl::createWithRect("青枰弈苑 ", Rect(0, 0, 320, 200), 1.0f, false);
        if (!view) return false;
        // Kept as SDL reports it, so the test can compare the non-ASCII title with the one passed
        // in.
        title = SDL_GetWindowTitle(view->getSDLWindow());
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(320, 200, ResolutionPolicy::SHOW_ALL);
        // A 1 ms interval lets frames follow each other with little wait.
        director->setAnimationInterval(0.001f);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255), 320, 200));
        scene->schedule(
            [this](float) {
                // The first two calls only count; from the third on each call triggers the chosen
                // ending, so frames may pass 3 before run returns.
                if (++frames < 3) return;
                if (_ending == Ending::DIRECTOR_END)
                    Director::getInstance()->end();
                else if (_ending == Ending::TERMINATE_REQUEST)
                    requestTerminate();
                else
                    static_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView())->injectCloseRequest();
            },
            "finish");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounded; }

    int frames = 0;
    int backgrounded = 0;
    std::string title;

private:
    Ending _ending;
};

TEST(Application, RunsUntilTheDirectorEndsOrTheWindowCloses)
{
    // Picks SDL's dummy video driver unless the environment already names one (overwrite flag 0).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (auto ending :
         {TestApp::Ending::DIRECTOR_END, TestApp::Ending::TERMINATE_REQUEST, TestApp::Ending::WINDOW_CLOSED}) {
        SCOPED_TRACE(int(ending));
        TestApp app(ending);
        // Constructing an Application registers it as the single instance.
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        EXPECT_GE(app.frames, 3);
        EXPECT_EQ(app.title, "青枰弈苑 ");
        // After run returns, the director has let go of its scene and its view.
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
        EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    }
}

TEST(Application, FailedLaunchGivesExitCodeOne)
{
    TestApp app(TestApp::Ending::LAUNCH_FAILS);
    EXPECT_EQ(app.run(), 1);
}

TEST(Application, OpenUrlRefusesWhatXdgOpenWouldTakeAsAnOption)
{
    // run is never called here; openURL needs no window.
    TestApp app(TestApp::Ending::LAUNCH_FAILS);
    EXPECT_FALSE(app.openURL(""));
    EXPECT_FALSE(app.openURL("--help"));
}

TEST(Application, OpenUrlPassesTheAddressAsOneArgument)
{
    // A stand-in xdg-open on PATH records its arguments.
    char folder[] = "/tmp/qp-openurl-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string dir = folder, log = dir + "/args";
    FILE* script = std::fopen((dir + "/xdg-open").c_str(), "w");
    ASSERT_NE(script, nullptr);
    // The script writes the argument count, then each argument, each followed by '|'; %% becomes a
    // single % in the file, and the log path is written in single quotes.
    std::fprintf(script, "#!/bin/sh\nprintf '%%s|' \"$#\" \"$@\" > '%s'\n", log.c_str());
    std::fclose(script);
    chmod((dir + "/xdg-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Putting the folder first on PATH makes openURL find this script.
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    TestApp app(TestApp::Ending::LAUNCH_FAILS);
    // The address holds shell characters such as $(), & and ;, and the expected record "1|url|"
    // shows it arrived as one unchanged argument.
    const std::string url = "http://example.invalid/pay?a=1&b=$(touch /tmp/qp-pwned); echo";
    EXPECT_TRUE(app.openURL(url));
    std::string recorded;
    // The launcher is a child process: a busy machine may be slow to run it.
    qptest::waitWithoutFrames([&] {
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char buffer[512] = {};
            // Reads at most 511 bytes, leaving room for the zeroed terminator.
            size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
            std::fclose(f);
            recorded.assign(buffer, n);
        }
        return !recorded.empty();
    });
    EXPECT_EQ(recorded, "1|" + url + "|");

    setenv("PATH", "/nonexistent-folder", 1);
    EXPECT_FALSE(app.openURL("http://example.invalid/")) << "a missing xdg-open is a failure";
    // Restores PATH before cleanup so later tests see the original.
    setenv("PATH", oldPath.c_str(), 1);
    std::remove(log.c_str());
    std::remove((dir + "/xdg-open").c_str());
    rmdir(folder);
}

} // namespace
