/*
 * Lists the picture names the table screen looks up, each with a pixel size and one flat colour.
 * Registers them as generated frames, so the screen's tests and benchmark can build it without the
 * program's sheets. registerTableScreenFrames walks the array once and passes each entry to
 * qptest::addFrame. Board pictures come from BoardFrames. The screen test's SetUp calls both after
 * starting the engine harness and before any window is built.
 */
#pragma once
// Pictures made on the spot under the names the table screen asks for, for
// its tests and its benchmark; the board's own come from BoardFrames.

#include "tests/support/TestFrames.h"

namespace tabletest {

// One generated picture: the frame name the screen asks for, its width and height in pixels, and
// the single colour that fills it.
struct ScreenFrame {
    const char* name;
    int w, h;
    cocos2d::Color4B colour;
};

inline const ScreenFrame kScreenFrames[] = {
    {"scale9_panel_bg3.png", 64, 64, cocos2d::Color4B(236, 214, 170, 255)},
    {"panel_bg2.png", 320, 180, cocos2d::Color4B(226, 200, 150, 255)},
    {"scale9_panel_bg2.png", 64, 64, cocos2d::Color4B(200, 160, 110, 255)},
    {"scale9_button_deep.png", 64, 64, cocos2d::Color4B(120, 80, 50, 255)},
    {"scale9_bg3.png", 64, 64, cocos2d::Color4B(250, 242, 224, 255)},
    {"button_list.png", 32, 32, cocos2d::Color4B(122, 62, 18, 255)},
    {"room_play.png", 90, 80, cocos2d::Color4B(217, 130, 43, 255)},
    {"table_bet.png", 90, 80, cocos2d::Color4B(217, 165, 33, 255)},
    {"button_notice_flag.png", 20, 20, cocos2d::Color4B(220, 40, 40, 255)},
    {"room_user.png", 90, 80, cocos2d::Color4B(58, 127, 200, 255)},
    {"table_voice.png", 90, 80, cocos2d::Color4B(71, 168, 58, 255)},
    {"room_exit.png", 90, 80, cocos2d::Color4B(208, 69, 42, 255)},
    {"scale9_text_bg1.png", 64, 48, cocos2d::Color4B(255, 250, 236, 255)},
    {"scale9_text_bg2.png", 64, 48, cocos2d::Color4B(246, 234, 210, 255)},
    {"chat_expression.png", 48, 48, cocos2d::Color4B(242, 196, 54, 255)},
    {"chat_send.png", 96, 48, cocos2d::Color4B(244, 210, 122, 255)},
    {"chat_channel.png", 64, 48, cocos2d::Color4B(244, 210, 122, 255)},
    {"view_first.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_previous_fast.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_previous.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_next.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_next_fast.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_last.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_stone_number.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"view_analyse.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"black_white_mode.png", 50, 50, cocos2d::Color4B(90, 90, 90, 255)},
    {"black_white_mode_selected.png", 50, 50, cocos2d::Color4B(242, 164, 54, 255)},
    {"black_mode.png", 50, 50, cocos2d::Color4B(30, 30, 30, 255)},
    {"black_mode_selected.png", 50, 50, cocos2d::Color4B(242, 164, 54, 255)},
    {"white_mode.png", 50, 50, cocos2d::Color4B(240, 240, 240, 255)},
    {"white_mode_selected.png", 50, 50, cocos2d::Color4B(242, 164, 54, 255)},
    {"flag_mode.png", 50, 50, cocos2d::Color4B(58, 127, 200, 255)},
    {"flag_mode_selected.png", 50, 50, cocos2d::Color4B(242, 164, 54, 255)},
    {"panel_hide.png", 40, 80, cocos2d::Color4B(160, 100, 46, 255)},
    {"std_btn_2x.png", 140, 60, cocos2d::Color4B(217, 130, 43, 255)},
    {"std_btn_4x.png", 260, 60, cocos2d::Color4B(217, 130, 43, 255)},
    {"table_share.png", 70, 70, cocos2d::Color4B(58, 127, 200, 255)},
    {"table_save.png", 70, 70, cocos2d::Color4B(71, 168, 58, 255)},
    {"table_lock.png", 70, 70, cocos2d::Color4B(217, 165, 33, 255)},
    {"plaza_guide.png", 70, 70, cocos2d::Color4B(160, 100, 200, 255)},
    {"slider_track.png", 100, 12, cocos2d::Color4B(200, 170, 120, 255)},
    {"slider_ball.png", 24, 24, cocos2d::Color4B(122, 62, 18, 255)},
    {"slider_progress.png", 100, 12, cocos2d::Color4B(217, 130, 43, 255)},
    {"to.png", 60, 40, cocos2d::Color4B(122, 62, 18, 255)},
    {"avatar_none.png", 80, 80, cocos2d::Color4B(170, 170, 170, 255)},
    {"avatar_frame.png", 90, 90, cocos2d::Color4B(150, 110, 60, 120)},
    {"chat_voice.png", 24, 24, cocos2d::Color4B(71, 168, 58, 255)},
    {"image_system.png", 26, 26, cocos2d::Color4B(60, 120, 200, 255)},
    {"image_prompt.png", 26, 26, cocos2d::Color4B(230, 150, 40, 255)},
    {"chat_bg.png", 30, 30, cocos2d::Color4B(255, 250, 235, 255)},
    {"chat_arrow.png", 20, 20, cocos2d::Color4B(255, 250, 235, 255)},
    {"scale9_button1.png", 64, 64, cocos2d::Color4B(245, 235, 210, 255)},
    {"scale9_button2.png", 64, 64, cocos2d::Color4B(235, 215, 180, 255)},
    {"device_pc.png", 24, 24, cocos2d::Color4B(90, 90, 90, 255)},
    {"device_mobile.png", 24, 24, cocos2d::Color4B(90, 90, 90, 255)},
    {"blank.png", 8, 8, cocos2d::Color4B(0, 0, 0, 0)},
};

// Adds every entry in array order through qptest::addFrame. Call it after the engine exists, as
// SetUp does, and before any window is built.
inline void registerTableScreenFrames()
{
    for (const ScreenFrame& f : kScreenFrames) qptest::addFrame(f.name, f.w, f.h, f.colour);
}

} // namespace tabletest
