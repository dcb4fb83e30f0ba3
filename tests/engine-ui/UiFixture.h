#pragma once
// A headless engine with a running scene, solid-colour sprite frames made on
// the spot, and a log that widget callbacks write into.

#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"

#include <string>
#include <vector>

namespace uitest {

class UiTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }

    // Registers a w x h frame of one colour under name (PLIST lookups) and returns the name.
    static std::string frame(const std::string& name, int w, int h, const cocos2d::Color4B& color)
    {
        qptest::addSolidFrame(name, w, h, color);
        return name;
    }

    void log(const std::string& entry) { events.push_back(entry); }
    std::vector<std::string> takeEvents()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    // A drag in steps with a frame between moves, so scroll views see time pass.
    void drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to, int steps = 5)
    {
        engine->press(from);
        for (int i = 1; i <= steps; ++i) {
            engine->moveTo(from + (to - from) * (float(i) / float(steps)));
            engine->step(1);
        }
        engine->release(to);
    }

    cocos2d::Scene* scene = nullptr;
    std::vector<std::string> events;
};

inline const char* touchName(int type)
{
    static const char* const names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
    return type >= 0 && type < 4 ? names[type] : "?";
}

} // namespace uitest
