// The window's side of the moves and clocks: the board operations go to the
// board widget (once the screen has made it), the clock area and the status
// marks are made here on first use.

#include "screens/table/TableLayer.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SoundPlayer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Repeat.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILoadingBar.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableBoardDrawing.h"
#include "screens/table/TableClocks.h"
#include "widgets/AwardPanel.h"

#include <cstring>

using namespace cocos2d;

namespace {
// Over the player plates, under the slide-in panels (z 4) that open over them.
constexpr int kClockAreaZ = 3;
} // namespace

void TableLayer::setBoardWidget(ChessBoard* board)
{
    _board = board;
    if (_board) _board->controller = this;
}

void TableLayer::playSound(uint16_t index)
{
    playSoundEffect(index);
}

void TableLayer::setStatusMark(int side, const char* frameName)
{
    Sprite*& sprite = _statusSprites[side & 1];
    if (!sprite) {
        sprite = Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) return;
        sprite->setScale(1.6f);
        sprite->setPosition(Vec2(150, float(designHeight) - ((side & 1) ? 180 : 55)));
        addChild(sprite, kClockAreaZ);
    } else {
        sprite->setSpriteFrame(frameName);
    }
}

void TableLayer::refreshClocks(const TableClockDisplay& display)
{
    const float top = float(designHeight);
    static const float kClockBelowTop[2] = {115, 240};
    for (int c = 0; c < 2; ++c) {
        if (!_clockLabels[c]) {
            _clockLabels[c] = Label::createWithBMFont("num.fnt", "");
            _reconnectLabels[c] = Label::createWithBMFont("num.fnt", "");
            if (!_clockLabels[c] || !_reconnectLabels[c]) return;
            _clockLabels[c]->setAnchorPoint(Vec2(0, 0.5f));
            _clockLabels[c]->setPosition(Vec2(260, top - kClockBelowTop[c]));
            addChild(_clockLabels[c], kClockAreaZ);
            _reconnectLabels[c]->setScale(0.75f);
            _reconnectLabels[c]->setAnchorPoint(Vec2(1, 0.5f));
            _reconnectLabels[c]->setPosition(Vec2(545, top - kClockBelowTop[c]));
            _reconnectLabels[c]->setVisible(false);
            addChild(_reconnectLabels[c], kClockAreaZ);
        }
        _clockLabels[c]->setVisible(display.clocksShown);
        if (!display.clocksShown) continue;
        _clockLabels[c]->setString(display.clockText[c]);
        if (display.reconnect[c] == TableClockDisplay::kShow) {
            _reconnectLabels[c]->setString(display.reconnectText[c]);
            _reconnectLabels[c]->setVisible(true);
        } else if (display.reconnect[c] == TableClockDisplay::kHide) {
            _reconnectLabels[c]->setVisible(false);
        }
    }

    if (display.clocksShown) {
        if (!_turnMarker) {
            _turnMarker = Sprite::createWithSpriteFrameName("current_chair.png");
            if (_turnMarker) {
                _turnMarker->setAnchorPoint(Vec2(0, 0.5f));
                addChild(_turnMarker, kClockAreaZ);
            }
        }
        if (_turnMarker) {
            float x = 0;
            float below = 0;
            tableclock::turnMarkerPlace(display.markerChair, x, below);
            _turnMarker->setVisible(display.markerShown);
            if (display.markerShown) _turnMarker->setPosition(Vec2(x, x >= 100000 ? 100000 : top - below));
        }
    }

    // Hidden again when a later rule block turns the per-move limit off.
    static const float kBarBelowTop[2] = {135, 260};
    static const float kCaptionBelowTop[2] = {130, 255};
    for (int c = 0; c < 2; ++c) {
        if (!display.perMoveBars) {
            if (_perMoveBars[c]) _perMoveBars[c]->setVisible(false);
            if (_perMoveCaptions[c]) _perMoveCaptions[c]->setVisible(false);
            continue;
        }
        if (!_perMoveBars[c]) {
            _perMoveBars[c] =
                ui::LoadingBar::create("blue_slider_progress.png", ui::Widget::TextureResType::PLIST, 100);
            _perMoveCaptions[c] = Label::createWithTTF("步时", "zhunyuan.ttf", 16);
            if (!_perMoveBars[c] || !_perMoveCaptions[c]) return;
            _perMoveBars[c]->setAnchorPoint(Vec2(0, 0.5f));
            _perMoveBars[c]->setScale(1.65f, 0.4f);
            _perMoveBars[c]->setPosition(Vec2(170, top - kBarBelowTop[c]));
            addChild(_perMoveBars[c], kClockAreaZ);
            _perMoveCaptions[c]->setTextColor(Color4B(255, 0, 0, 255));
            _perMoveCaptions[c]->setPosition(Vec2(150, top - kCaptionBelowTop[c]));
            addChild(_perMoveCaptions[c], kClockAreaZ);
        }
        _perMoveBars[c]->setVisible(display.barShown[c]);
        _perMoveCaptions[c]->setVisible(display.barShown[c]);
        if (!display.barShown[c]) continue;
        _perMoveBars[c]->setPercent(display.barPercent[c]);
        _perMoveCaptions[c]->stopAllActions();
        if (display.pulse[c]) {
            _perMoveCaptions[c]->setScale(1.0f);
            _perMoveCaptions[c]->runAction(
                Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.4f), ScaleTo::create(0.1f, 1.0f)), 3));
        }
    }
}
