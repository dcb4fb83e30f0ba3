/*
 * Sets up the chat widget tests. ChatTest builds on WidgetTest, registers solid-colour frames
 * under the names the chat view looks up, then puts a scratch resource folder first in the file
 * search. chatResourceFolder rewrites the emoticon table on every call but writes each of the 45
 * GIFs only when it is missing, all in one folder for the whole program. searchChatResources
 * clears the expression manager after adding the folder, so the table is loaded from that folder.
 */
#pragma once
// A headless engine with the chat view's pictures made on the spot, a
// resource folder holding an emoticon table ("e<i>x" is emoticon i) and
// small animated emoticons 000.gif .. 044.gif.

#include "GifWriter.h"

#include "tests/widgets/WidgetFixture.h"
#include "widgets/CExpressionManager.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <fstream>

namespace chattest {

inline std::string chatResourceFolder()
{
    // One folder for the whole test program, removed when it ends.
    static const qptest::ScratchFolder scratch("qp-chat-resources");
    const std::filesystem::path dir = scratch.path();
    // The table is truncated and rewritten on each call, 45 lines ending in CR LF, one for each
    // GIF from 000 to 044.
    std::ofstream ini((dir / "expression.ini").string(), std::ios::binary);
    for (int i = 0; i < 45; ++i) ini << "NB0001e" << i << "x\r\n";
    for (int i = 0; i < 45; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.gif", i);
        std::string path = (dir / name).string();
        // An existing GIF is kept, so repeated calls from each test's SetUp only rewrite the
        // table.
        if (std::filesystem::exists(path)) continue;
        // Emoticons 0 to 39 are 32 pixels square, and 40 to 44 are 44.
        int side = i < 40 ? 32 : 44;
        GifFrameDesc face = solidFrame(side, side, 1, 20);
        // For side 32 the second frame is 16 by 16, with 8 and 8 as its last two arguments. Its
        // colour index cycles through 0, 1 and 2 with i.
        GifFrameDesc blink = solidFrame(side / 2, side / 2, uint8_t(i % 3), 20, 0, side / 4, side / 4);
        std::vector<GifColorType> palette = {{250, 200, 40}, {255, 220, 90}, {200, 60, 40}, {60, 40, 20}};
        writeGif(path, side, side, {face, blink}, palette);
    }
    return dir.string();
}

// The chat's resource folder searched first and its emoticon table read
// anew from it.
inline void searchChatResources()
{
    // true places the folder at the front of the search paths, so its files win over any other
    // folder's of the same name.
    cocos2d::FileUtils::getInstance()->addSearchPath(chatResourceFolder(), true);
    CExpressionManager::getInstance()->clear();
}

class ChatTest : public widgettest::WidgetTest {
protected:
    void SetUp() override
    {
        widgettest::WidgetTest::SetUp();
        using cocos2d::Color4B;
        using widgettest::addFrame;
        // Each name the chat view asks for is registered as a plain rectangle of the given size
        // and colour. The avatar frames use alpha 120, so they are drawn half transparent.
        addFrame("image_system.png", 26, 26, Color4B(60, 120, 200, 255));
        addFrame("image_prompt.png", 26, 26, Color4B(230, 150, 40, 255));
        addFrame("image_trumpet.png", 30, 26, Color4B(220, 60, 60, 255));
        addFrame("image_typhon.png", 34, 30, Color4B(200, 30, 30, 255));
        addFrame("channel_comment.png", 30, 24, Color4B(80, 160, 80, 255));
        addFrame("chat_bg.png", 30, 30, Color4B(255, 250, 235, 255));
        addFrame("chat_arrow.png", 20, 20, Color4B(255, 250, 235, 255));
        addFrame("avatar_none.png", 80, 80, Color4B(170, 170, 170, 255));
        addFrame("avatar_frame.png", 90, 90, Color4B(150, 110, 60, 120));
        addFrame("avatar_frame_vip1.png", 110, 90, Color4B(230, 180, 40, 120));
        addFrame("avatar_frame_vip2.png", 110, 90, Color4B(200, 40, 200, 120));
        addFrame("game_title_3.png", 140, 40, Color4B(120, 60, 160, 255));
        addFrame("game_title_18.png", 140, 40, Color4B(200, 120, 20, 255));
        addFrame("scale9_bg_light_deepedge.png", 40, 40, Color4B(245, 235, 210, 255));
        addFrame("expression_set1.png", 576, 360, Color4B(250, 240, 200, 255));
        addFrame("expression_set2.png", 576, 360, Color4B(240, 220, 250, 255));
        addFrame("std_tag_normal.png", 100, 40, Color4B(200, 170, 120, 255));
        addFrame("std_tag_selected.png", 100, 40, Color4B(240, 210, 150, 255));
        // Stores the folder for the tests. The following call reaches chatResourceFolder again,
        // which rewrites only the table.
        folder = chatResourceFolder();
        searchChatResources();
    }

    std::string folder;
};

} // namespace chattest
