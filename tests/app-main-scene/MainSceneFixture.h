#pragma once
// A headless engine with GameGlobal, a user data folder of its own and the
// sprite frames the main scene and the user lists ask for, made on the spot
// in plain colours.

#include "common/DesignSpace.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/GameGlobal.h"
#include "tests/server/ClosedPort.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "tests/support/UnreachableLogin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <functional>
#include <string>

namespace mainscene {

using qptest::addFrame;

// Frames text is drawn on take the colour of the generated frame's middle.
inline void addSceneFrames()
{
    using cocos2d::Color4B;
    addFrame("scale9_panel_bg2.png", 60, 60, Color4B(255, 251, 242, 255));
    addFrame("scale9_text_bg3.png", 30, 30, Color4B(255, 244, 220, 255));
    addFrame("scale9_bg3.png", 30, 30, Color4B(255, 250, 240, 255));
    addFrame("std_button_yes.png", 120, 50, Color4B(60, 170, 60, 255));
    addFrame("std_button_yes_selected.png", 120, 50, Color4B(30, 120, 30, 255));
    addFrame("std_button_no.png", 120, 50, Color4B(190, 60, 50, 255));
    addFrame("std_button_no_selected.png", 120, 50, Color4B(130, 40, 30, 255));
    addFrame("popup_menu_bg.png", 40, 40, Color4B(90, 60, 30, 230));
    addFrame("blank.png", 2, 2, Color4B(0, 0, 0, 0));
    addFrame("scale9_button1.png", 64, 48, Color4B(251, 241, 221, 255));
    addFrame("scale9_button2.png", 64, 48, Color4B(248, 239, 220, 255));
    addFrame("scale9_button_deep.png", 64, 48, Color4B(226, 200, 154, 255));
    for (int i = 0; i < 6; ++i) {
        addFrame("avatar_boy_" + std::to_string(i) + ".png", 96, 96, Color4B(90, 150, uint8_t(120 + 20 * i), 255));
        addFrame("avatar_girl_" + std::to_string(i) + ".png", 96, 96, Color4B(220, uint8_t(100 + 20 * i), 150, 255));
    }
    for (int i = 1; i <= 9; ++i)
        addFrame("dan_" + std::to_string(i) + ".png", 64, 40, Color4B(uint8_t(40 * i % 255), 120, 200, 255));
    addFrame("avatar_frame.png", 112, 112, Color4B(154, 94, 44, 90));
    addFrame("avatar_frame_vip1.png", 112, 112, Color4B(201, 210, 220, 90));
    addFrame("avatar_frame_vip2.png", 112, 112, Color4B(240, 192, 64, 90));
    addFrame("vip_flag_1.png", 48, 32, Color4B(224, 123, 36, 255));
    addFrame("vip_flag_2.png", 48, 32, Color4B(208, 69, 42, 255));
    addFrame("vip_flag_3.png", 48, 32, Color4B(155, 47, 174, 255));
    addFrame("relationship_friend.png", 28, 28, Color4B(58, 170, 74, 255));
    addFrame("relationship_detest.png", 28, 28, Color4B(138, 138, 138, 255));
    addFrame("device_mobile.png", 24, 32, Color4B(90, 111, 132, 255));
    addFrame("device_pc.png", 32, 28, Color4B(90, 111, 132, 255));
    addFrame("std_btn_8x.png", 380, 70, Color4B(184, 100, 42, 255));
    addFrame("std_btn_8x_light.png", 380, 70, Color4B(240, 168, 72, 255));
    const char* buildings[] = {"map_game.png",    "map_puzzle.png", "map_match.png",
                               "map_society.png", "map_arena.png",  "map_collection.png"};
    for (int i = 0; i < 6; ++i) addFrame(buildings[i], 240, 200, Color4B(uint8_t(120 + 20 * i), 70, 50, 255));
}

// Set by ScratchRoot.cpp for the whole test program; the death-test
// processes inherit it, so their folders go when the parent ends.
inline constexpr const char* kScratchVariable = "QP_APP_MAIN_SCENE_SCRATCH";

inline std::string makeTempFolder(const char* prefix)
{
    const char* root = std::getenv(kScratchVariable);
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/" + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

inline void removeTree(const std::string& root)
{
    nftw(
        root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

class MainSceneTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight);
        applyDesignSpace(float(windowWidth), float(windowHeight));
        folder = makeTempFolder("qp-main-scene");
        ASSERT_FALSE(folder.empty());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder);
        addSceneFrames();
        // A returning player: the guide does not open over the map.
        cocos2d::UserDefault::getInstance()->setBoolForKey("GuideDone", true);
        global = GameGlobal::getInstance();
        ASSERT_TRUE(loginHost.ok());
        qptest::useUnreachableLogin(global, loginHost);
        // Nothing on this machine answers for the plaza unless a test serves it.
        global->plazaPort = closedPlaza.port();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        applyDesignSpace(1280, 720);
        GameGlobal::destroyInstance();
        cocos2d::UserDefault::destroyInstance();
        if (!folder.empty()) removeTree(folder);
    }

    // Frames of 0.04 s covering the given seconds: for what this thread does
    // on the screen's clock (a slide, a fade), never for another thread.
    void wait(float seconds) { engine->step(int(seconds / 0.04f + 0.5f)); }

    // Waits for what the loopback servers and the client's threads answer,
    // through the one helper: each ends on its answer.
    bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    void settleFor(std::chrono::milliseconds duration) { qptest::settleFor(duration); }
    bool stepUntil(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::stepUntil(done, site);
    }
    bool stepUntil(const std::function<bool()>& done, float dt, const qptest::WaitSite& site = {})
    {
        return qptest::stepUntil(done, dt, site);
    }

    // Frames of 0.04 s back to back until `done`, at most `seconds` of the
    // screen's time: for what this thread alone does on its clock (a popup
    // that closes itself), where the bound is the screen's own.
    bool stepFramesUntil(const std::function<bool()>& done, float seconds)
    {
        for (int frame = int(seconds / 0.04f + 0.5f); !done(); --frame) {
            if (frame == 0) return false;
            engine->step(1);
        }
        return true;
    }

    // The window, as the player sized it; the design space follows it.
    int windowWidth = 1280, windowHeight = 720;
    qptest::UnreachableLoginHost loginHost;
    ClosedPort closedPlaza;
    GameGlobal* global = nullptr;
    std::string folder;
};

} // namespace mainscene
