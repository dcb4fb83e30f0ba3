#pragma once
// The table window's player panels as its model refreshes them: each
// chair's name, dan, avatar and voice mark, the sides' scores, the voice
// panel's seats and badge, and the clock area with the status marks. The
// widgets are made on first use and are this view's.

#include "screens/table/ITablePlayersView.h"

#include <array>
#include <functional>
#include <utility>

namespace cocos2d {
class Label;
class Ref;
class Sprite;
namespace ui {
class Button;
class LoadingBar;
} // namespace ui
} // namespace cocos2d
class TableLayer;

class TablePlayersView final : public ITablePlayersView {
public:
    // `onFrameClick`: an avatar frame was clicked (the window's buttons).
    TablePlayersView(TableLayer& table, std::function<void(cocos2d::Ref*)> onFrameClick)
        : _table(table), _onFrameClick(std::move(onFrameClick))
    {
    }

    void refreshPlayerPanels() override;
    void setStatusMark(int side, const char* frameName) override;
    void refreshClocks(const TableClockDisplay& display) override;

    // The player panels per chair (null before the first refresh).
    cocos2d::Label* nicknameLabel(int chair) const { return _talkNames[size_t(chair) & 3]; }
    cocos2d::Sprite* avatarSprite(int chair) const;
    cocos2d::ui::Button* avatarFrame(int chair) const { return _talkFrames[size_t(chair) & 3]; }
    cocos2d::Sprite* danBadge(int chair) const { return _talkDans[size_t(chair) & 3]; }
    cocos2d::Sprite* voiceMark(int chair) const { return _talkVoiceMarks[size_t(chair) & 3]; }
    cocos2d::Label* scoreLabel(int side) const { return _talkScores[size_t(side) & 1]; }
    // The enlarged chat covers the plates: their avatar frames, the only
    // controls on them, go out of sight with them and come back after.
    void setFramesShown(bool shown);
    // The chair of that avatar frame; -1 for any other sender.
    int frameChair(const cocos2d::Ref* sender) const;
    // The clock area, made on first use (null before).
    cocos2d::Label* clockLabel(int side) const { return _clockLabels[side & 1]; }
    cocos2d::Label* reconnectLabel(int side) const { return _reconnectLabels[side & 1]; }
    cocos2d::Sprite* turnMarker() const { return _turnMarker; }
    cocos2d::Sprite* statusMarkSprite(int side) const { return _statusSprites[side & 1]; }

private:
    // The voice marks, the voice panel's seats and the voice button's badge.
    void refreshVoicePanel();

    TableLayer& _table;
    std::function<void(cocos2d::Ref*)> _onFrameClick;
    std::array<cocos2d::Label*, 4> _talkNames{};
    std::array<cocos2d::Sprite*, 4> _talkDans{};
    std::array<cocos2d::Sprite*, 4> _talkAvatars{};
    std::array<cocos2d::ui::Button*, 4> _talkFrames{};
    bool _framesShown = true;
    std::array<cocos2d::Sprite*, 4> _talkVoiceMarks{};
    std::array<cocos2d::Label*, 2> _talkScores{};
    cocos2d::Label* _clockLabels[2] = {};
    cocos2d::Label* _reconnectLabels[2] = {};
    cocos2d::Sprite* _turnMarker = nullptr;
    cocos2d::ui::LoadingBar* _perMoveBars[2] = {};
    cocos2d::Label* _perMoveCaptions[2] = {};
    cocos2d::Sprite* _statusSprites[2] = {};
};
