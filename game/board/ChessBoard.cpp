/*
 * Shows a board model's stones, numbers, letters and alternative moves as sprites and labels,
 * keeping one display per occupied cell in three maps (game stones, trial stones, alternatives) so
 * that a redraw updates existing nodes instead of rebuilding them. Content setters change the
 * model inside underBoardLock and then call redraw, which only sets a flag while the lock is held.
 * redrawPass then walks every cell, and drawCell creates, updates, hides or drops that cell's
 * display. Touches map to cells through the model. In direct-click mode a release reports the cell
 * at once; otherwise a hover sprite and ok/cancel buttons appear, and ok reports. Trial mode
 * places stones in the model instead of reporting them. Markers and one-shot animations are
 * created lazily and layered by z order.
 */
#include "game/board/ChessBoard.h"

#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "game/board/IChessBoardController.h"
#include "widgets/FrameAnimation.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cmath>

using namespace cocos2d;

namespace {

// Sound table entries.
constexpr uint16_t kSoundMove = 16;
constexpr uint16_t kSoundBack = 17;
constexpr uint16_t kSoundInvitation = 11;
constexpr uint16_t kSoundGameStart = 13;
// The game kind that gets the teaching banner and the invitation sound in playStartAnimation.
constexpr uint8_t kTeachingGame = 4;

// Children of the board by z order.
constexpr int kZBackground = 20;
constexpr int kZEffects = 21;
constexpr int kZStones = 30;
constexpr int kZNumbers = 40;
constexpr int kZMarkers = 50;
// The hover sprite sits above markers and below the confirm buttons.
constexpr int kZHitSprite = 51;
constexpr int kZTop = 90;
// Inside the two layers.
constexpr int kZStoneSprite = 30;
// Letters drawn by drawCell also use kZLabel, but on stoneLayer.
constexpr int kZLabel = 40;

// Nodes are found again by these names: the hover sprite is removed by name, and a stone named
// Focus is the one currently showing the last-move image.
const char* const kHitSpriteName = "HitSprite";
const char* const kFocusName = "Focus";
const Color3B kTextBrown(108, 49, 10);

// Keeps the board referenced for one scope, so handlers that may release it finish on a live
// object; the pointer must not be null.
struct ScopedRetain {
    explicit ScopedRetain(Ref* ref) : ref(ref) { ref->retain(); }
    ~ScopedRetain() { ref->release(); }
    Ref* ref;
};

Color4B numberColour(uint8_t stoneColour)
{
    // White numbers on black stones, black numbers on any other colour.
    return stoneColour == kStoneBlack ? Color4B::WHITE : Color4B::BLACK;
}

Sprite* frameSprite(const char* name)
{
    return createFrameSprite(name);
}

} // namespace

// Both options are read once, at construction; HideStoneIndex is inverted into showNumbers.
ChessBoard::ChessBoard()
    : showNumbers(!UserDefault::getInstance()->getBoolForKey("HideStoneIndex")),
      directClick(UserDefault::getInstance()->getBoolForKey("DirectClickStone"))
{
}

ChessBoard::~ChessBoard()
{
    // The listener was retained in init, so it is removed and released here; if init never ran,
    // the pointer stays null and this is skipped.
    if (mouseListener) {
        _eventDispatcher->removeEventListener(mouseListener);
        mouseListener->release();
    }
}

bool ChessBoard::init()
{
    if (!Layout::init()) return false;

    // Retained so the board can remove and release the listener itself in the destructor.
    mouseListener = EventListenerMouse::create();
    mouseListener->retain();
    mouseListener->onMouseUp = [this](EventMouse* event) { onMouseUp(event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(mouseListener, this);
    setTouchEnabled(true);

    backgroundSprite = frameSprite("chessboard.png");
    backgroundSprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(backgroundSprite, kZBackground);

    auto makeButton = [this](const char* frame) {
        auto* button =
            ui::Button::create(ResourceManager::getFrameName(frame), "", "", ui::Widget::TextureResType::PLIST);
        // A negative zoom scale makes a pressed button shrink slightly instead of growing.
        button->setZoomScale(-0.1f);
        button->setPressedActionEnabled(true);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Both buttons start hidden; showConfirmButtons shows and enables them, and
        // hideConfirmButtons undoes that.
        button->setVisible(false);
        button->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onHitButton(sender, int(type)); });
        addChild(button, kZTop);
        return button;
    };
    okButton = makeButton("board_hit_ok.png");
    cancelButton = makeButton("board_hit_cancel.png");

    // Stones and alternative stones go on stoneLayer, numbers and alternative labels on
    // numberLayer, so hiding numberLayer in redrawPass hides every number at once.
    stoneLayer = Node::create();
    addChild(stoneLayer, kZStones);
    numberLayer = Node::create();
    addChild(numberLayer, kZNumbers);
    return true;
}

void ChessBoard::setBoardScale(float s)
{
    _model.scale = s;
    // boardSize follows the scale and places the start animation.
    boardSize = Size(ChessBoardModel::kBoardUnits * s, ChessBoardModel::kBoardUnits * s);
}

Vec2 ChessBoard::cellPosition(int x, int y) const
{
    // The model gives the cell centre relative to the board's corner; adding origin puts it in
    // node space.
    BoardPoint p = _model.cellCentre(x, y);
    return origin + Vec2(p.x, p.y);
}

void ChessBoard::cellFromPoint(const Vec2& boardPoint, uint8_t& x, uint8_t& y) const
{
    _model.cellFromPoint({boardPoint.x, boardPoint.y}, x, y);
}

// --- board content ---------------------------------------------------------------

void ChessBoard::runPendingRedraw()
{
    // Does nothing unless a redraw was asked for inside the lock and the lock has since been left.
    if (redrawPending && !insideBoardLock()) {
        redrawPending = false;
        redraw();
    }
}

void ChessBoard::removeDisplay(tagStoneDisplay& display)
{
    if (display.stone) display.stone->removeFromParent();
    if (display.label) display.label->removeFromParent();
    // Resetting the entry clears both pointers, so a removed node is not used again through it.
    display = tagStoneDisplay{};
}

void ChessBoard::removeDisplays(DisplayMap& displays)
{
    for (auto& entry : displays) removeDisplay(entry.second);
    displays.clear();
}

void ChessBoard::removeAllDisplays()
{
    removeDisplays(stoneDisplays);
    removeDisplays(trialDisplays);
    removeDisplays(alterationDisplays);
}

void ChessBoard::clear()
{
    underBoardLock([this] {
        _model.clear();
        // Model and maps change inside the lock, so a redraw asked for meanwhile is only flagged;
        // both layers are then emptied outright and rebuilt from the model by the redraw below.
        removeAllDisplays();
    });
    stoneLayer->removeAllChildren();
    numberLayer->removeAllChildren();
    if (captionLabel) captionLabel->setString("");
    redraw();
    if (fiveLineNode) fiveLineNode->setVisible(false);
    if (forbiddenSprite) forbiddenSprite->setVisible(false);
    if (moveRegionNode) moveRegionNode->clear();
    // Removes any pending choice, so an ok press cannot report a cell after the board is cleared.
    hideConfirmButtons();
    removeHitSprite();
}

void ChessBoard::setBoard(const uint8_t colours[kBoardCells], const uint8_t numbers[kBoardCells])
{
    underBoardLock([&] {
        _model.setBoard(colours, numbers);
        removeAllDisplays();
    });
    stoneLayer->removeAllChildren();
    numberLayer->removeAllChildren();
    redraw();
}

void ChessBoard::setAlterations(const ChessBoardModel::AlterationList& alterations)
{
    underBoardLock([&] {
        _model.alterations = alterations;
        // Only the alternative displays are dropped; the new list appears at the next redraw,
        // which this method does not request.
        removeDisplays(alterationDisplays);
    });
}

void ChessBoard::setMoveCount(uint8_t n)
{
    underBoardLock([&] { _model.moveCount = n; });
    redraw();
}

void ChessBoard::takeBackOne()
{
    // Redraws only when the model actually stepped back.
    if (_model.takeBackOne()) redraw();
}

void ChessBoard::setTrialMode(bool on)
{
    // Asking for the current state changes nothing.
    if (on == _model.trialMode) return;
    if (on) {
        _model.enterTrial();
        if (!trialLabel) {
            const float s = _model.scale;
            trialLabel = createWidgetLabel("分析试下", 24 * s);
            trialLabel->enableOutline(Color4B(kTextBrown, 255), int(std::trunc(2 * s)));
            trialLabel->setPosition(origin + Vec2(360 * s, 25 * s));
            addChild(trialLabel, kZEffects);
        }
        trialLabel->setVisible(true);
        // The background is greyed while in trial mode and set back to white on leaving.
        backgroundSprite->setColor(Color3B(212, 212, 212));
    } else {
        // The model hands back the click mask to restore; a zero mask also clears the hover cell,
        // buttons and hover sprite through setClickMask.
        setClickMask(_model.leaveTrial());
        if (trialLabel) trialLabel->setVisible(false);
        backgroundSprite->setColor(Color3B::WHITE);
    }
    // Trial and game stones share both layers, so all maps are dropped and both layers emptied;
    // the redraw rebuilds only the map for the new mode.
    underBoardLock([this] { removeAllDisplays(); });
    stoneLayer->removeAllChildren();
    numberLayer->removeAllChildren();
    redraw();
}

void ChessBoard::trialBackOne()
{
    if (!_model.trialBackOne()) return;
    redraw();
    // The sound plays only when a trial stone was actually taken back.
    playSoundEffect(kSoundBack);
}

void ChessBoard::setShowNumbers(bool on)
{
    if (on == showNumbers) return;
    showNumbers = on;
    redraw();
}

void ChessBoard::setClickMask(uint8_t mask)
{
    if (mask == _model.clickMask) return;
    _model.clickMask = mask;
    // A non-zero mask is only stored; zero also forgets the hover cell and removes the buttons and
    // hover sprite, so nothing can be confirmed while clicks are off.
    if (mask != 0) return;
    _model.hoverX = _model.hoverY = kNoCell;
    hideConfirmButtons();
    removeHitSprite();
}

// --- drawing pass ------------------------------------------------------------------

void ChessBoard::redraw()
{
    // Inside the lock the pass is only flagged, and runPendingRedraw carries it out after the lock
    // is left.
    if (insideBoardLock()) {
        redrawPending = true;
        return;
    }
    underBoardLock([this] { redrawPass(); });
}

void ChessBoard::redrawPass()
{
    numberLayer->setVisible(showNumbers);
    backgroundSprite->setScale(_model.scale);
    backgroundSprite->setPosition(origin);
    drawAlternatives();
    // Only the current mode's map is walked, so every cell that became empty loses its display in
    // that map.
    DisplayMap& displays = _model.trialMode ? trialDisplays : stoneDisplays;
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) drawCell(x, y, displays);
    }
}

void ChessBoard::drawAlternatives()
{
    // Alternative displays are hidden rather than removed, so showing alternatives again reuses
    // them.
    if (!_model.alternativesShown()) {
        for (auto& entry : alterationDisplays) {
            if (entry.second.stone) entry.second.stone->setVisible(false);
            if (entry.second.label) entry.second.label->setVisible(false);
        }
        return;
    }
    const float s = _model.scale;
    // A cell with no display gets one labelled with its index in the list; an existing display at
    // that cell is only shown again, with its label unchanged.
    for (int i = 0; i < _model.alterations.GetSize(); ++i) {
        const tagAlterationInfo& cell = *_model.alterations.GetAt(i);
        if (!onBoard(cell.x, cell.y)) continue;
        auto it = alterationDisplays.find({cell.x, cell.y});
        if (it != alterationDisplays.end()) {
            if (it->second.stone) it->second.stone->setVisible(true);
            if (it->second.label) it->second.label->setVisible(true);
            continue;
        }
        tagStoneDisplay display;
        display.stone = frameSprite("alteration_stone.png");
        display.stone->setScale(0.75f * s);
        display.stone->setPosition(cellPosition(cell.x, cell.y));
        stoneLayer->addChild(display.stone, kZStoneSprite);
        display.label = createWidgetLabel(ChessBoardModel::alternativeText(i), 24 * s);
        display.label->setTextColor(Color4B::WHITE);
        display.label->setPosition(cellPosition(cell.x, cell.y));
        numberLayer->addChild(display.label, kZLabel);
        alterationDisplays[{cell.x, cell.y}] = display;
    }
}

Sprite* ChessBoard::createStoneSprite(int x, int y, const CellLook& look)
{
    // The last-move flag picks the highlighted image and names the sprite Focus, which drawCell
    // later compares when the last move changes.
    Sprite* stone = frameSprite(ChessBoardModel::stoneImage(look.colour, look.lastMove));
    stone->setScale(0.75f * _model.scale);
    stone->setPosition(cellPosition(x, y));
    if (look.lastMove) stone->setName(kFocusName);
    stoneLayer->addChild(stone, kZStoneSprite);
    return stone;
}

Label* ChessBoard::createNumberLabel(int x, int y, const CellLook& look)
{
    Label* label = createWidgetLabel(look.text, 24 * _model.scale);
    label->setTextColor(numberColour(look.colour));
    label->setPosition(cellPosition(x, y));
    numberLayer->addChild(label, kZLabel);
    return label;
}

void ChessBoard::drawCell(int x, int y, DisplayMap& displays)
{
    const CellLook look = _model.cellLook(x, y);
    const CellKey key{uint8_t(x), uint8_t(y)};
    auto it = displays.find(key);

    // A cell that became empty loses its nodes and its map entry.
    if (look.kind == CellLook::kNothing) {
        if (it != displays.end()) {
            removeDisplay(it->second);
            displays.erase(it);
        }
        return;
    }

    // Letters are red, sit on stoneLayer, and hide any stone already shown in that cell.
    if (look.kind == CellLook::kLetter) {
        auto createLetter = [&] {
            Label* label = createWidgetLabel(look.text, 24 * _model.scale);
            label->setTextColor(Color4B::RED);
            label->setPosition(cellPosition(x, y));
            stoneLayer->addChild(label, kZLabel);
            return label;
        };
        if (it == displays.end()) {
            displays[key].label = createLetter();
            return;
        }
        tagStoneDisplay& display = it->second;
        if (display.label) {
            display.label->setTextColor(Color4B::RED);
            display.label->setString(look.text);
            display.label->setVisible(true);
        } else {
            display.label = createLetter();
        }
        if (display.stone) display.stone->setVisible(false);
        return;
    }

    // A stone above the count, or the fifth stone while its alternatives show.
    if (!look.visible && (it != displays.end() || look.replacedByAlternatives)) {
        // Nodes are kept so that a later redraw shows them again; a cell with no display that is
        // not replaced by alternatives falls through and is created hidden.
        if (it != displays.end()) {
            if (it->second.stone) it->second.stone->setVisible(false);
            if (it->second.label) it->second.label->setVisible(false);
        }
        return;
    }

    if (it == displays.end()) {
        tagStoneDisplay display;
        display.stone = createStoneSprite(x, y, look);
        if (showNumbers) display.label = createNumberLabel(x, y, look);
        // A stone above the count with no display yet is built hidden, so a later redraw only has
        // to show it.
        if (!look.visible) {
            display.stone->setVisible(false);
            if (display.label) display.label->setVisible(false);
        }
        displays[key] = display;
        return;
    }

    tagStoneDisplay& display = it->second;
    if (!display.stone) {
        display.stone = createStoneSprite(x, y, look);
    } else if (!_model.trialMode) {
        const bool isLastCell = x == _model.lastMoveX && y == _model.lastMoveY;
        const bool focused = display.stone->getName() == kFocusName;
        if (focused != isLastCell) {
            display.stone->setName(isLastCell ? kFocusName : "NotFocus");
            display.stone->setSpriteFrame(
                ResourceManager::getFrameName(ChessBoardModel::stoneImage(look.colour, look.lastMove)));
        }
    }
    // Numbers are created lazily: a stone drawn while numbers were off gets its label on the first
    // redraw with them on.
    if (showNumbers) {
        if (display.label) {
            display.label->setString(look.text);
            display.label->setTextColor(numberColour(look.colour));
            display.label->setVisible(true);
        } else {
            display.label = createNumberLabel(x, y, look);
        }
    } else if (display.label) {
        display.label->setVisible(false);
    }
    // Shown last, which undoes any earlier hide from a letter or from the count.
    display.stone->setVisible(true);
}

const tagStoneDisplay* ChessBoard::stoneDisplayAt(int x, int y) const
{
    // The pointer refers into the current mode's map and stays valid only until that map changes.
    const DisplayMap& displays = _model.trialMode ? trialDisplays : stoneDisplays;
    auto it = displays.find({uint8_t(x), uint8_t(y)});
    return it == displays.end() ? nullptr : &it->second;
}

const tagStoneDisplay* ChessBoard::alterationDisplayAt(int x, int y) const
{
    auto it = alterationDisplays.find({uint8_t(x), uint8_t(y)});
    return it == alterationDisplays.end() ? nullptr : &it->second;
}

// --- markers and animations ------------------------------------------------------------

void ChessBoard::showFiveLine(bool show, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    // In trial mode the line is hidden whatever show says.
    if (!show || _model.trialMode) {
        if (fiveLineNode) fiveLineNode->setVisible(false);
        return;
    }
    if (!fiveLineNode) {
        fiveLineNode = Node::create();
        fiveLineNode->setName("DrawFive");
        addChild(fiveLineNode, kZMarkers);
        // The rings are made once, one per slot of fiveLineRings, and scaled for the scale at that
        // moment.
        for (Sprite*& ring : fiveLineRings) {
            ring = frameSprite("five_line_ring.png");
            ring->setScale(0.7f * _model.scale);
            fiveLineNode->addChild(ring);
        }
    }
    fiveLineNode->setVisible(true);
    const Vec2 a = cellPosition(x1, y1);
    const Vec2 b = cellPosition(x2, y2);
    for (size_t j = 0; j < fiveLineRings.size(); ++j) {
        Sprite* ring = fiveLineRings[j];
        // Running actions are stopped first so repeated calls don't stack pulse actions.
        ring->stopAllActions();
        ring->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(0.7f, 50), FadeTo::create(0.7f, 255), nullptr)));
        // Ring j sits at fraction j/4 of the way from the first cell to the second: j=0 on the
        // first cell, j=2 halfway, j=4 on the second.
        ring->setPosition(a + (b - a) * (0.25f * float(j)));
    }
}

void ChessBoard::showForbiddenPoint(bool show, uint8_t x, uint8_t y)
{
    if (!show || _model.trialMode) {
        if (forbiddenSprite) forbiddenSprite->setVisible(false);
        return;
    }
    if (!forbiddenSprite) {
        forbiddenSprite = frameSprite("forbidden_point.png");
        forbiddenSprite->setName("ForbiddenPoint");
        addChild(forbiddenSprite, kZMarkers);
    }
    forbiddenSprite->setVisible(true);
    forbiddenSprite->setPosition(cellPosition(x, y));
}

void ChessBoard::showMoveRegion(uint32_t n)
{
    // n = 0 only clears the region and creates nothing.
    if (n == 0) {
        if (moveRegionNode) moveRegionNode->clear();
        return;
    }
    if (!moveRegionNode) {
        moveRegionNode = DrawNode::create();
        moveRegionNode->setLineWidth(2);
        moveRegionNode->setName("MoveRegion");
        addChild(moveRegionNode, kZEffects);
    }
    moveRegionNode->clear();
    BoardPoint from, to;
    // A region the model rejects leaves the node empty.
    if (!_model.moveRegionRect(n, from, to)) return;
    moveRegionNode->setLineWidth(5);
    moveRegionNode->drawSolidRect(origin + Vec2(from.x, from.y), origin + Vec2(to.x, to.y), Color4F(0, 1, 0, 0.2f));
}

void ChessBoard::showClickEffect(uint8_t x, uint8_t y)
{
    Sprite* effect = frameSprite("click_effect.png");
    effect->setPosition(cellPosition(x, y));
    addChild(effect, kZEffects);
    // Grows to three times its size over 0.7 s, fades during the last 0.2 s, then removes itself,
    // so each call leaves no node behind.
    effect->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.7f, 3.0f),
                      Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.2f), nullptr), nullptr),
        RemoveSelf::create(), nullptr));
}

void ChessBoard::showFiveRing(uint8_t x, uint8_t y)
{
    Sprite* ring = frameSprite("five_line_ring.png");
    ring->setPosition(cellPosition(x, y));
    addChild(ring, kZTop);
    // Pulses twice between scale 0.5 and 0.8 over 1.6 s, then removes itself.
    ring->runAction(Sequence::create(ScaleTo::create(0.4f, 0.5f), ScaleTo::create(0.4f, 0.8f),
                                     ScaleTo::create(0.4f, 0.5f), ScaleTo::create(0.4f, 0.8f), RemoveSelf::create(),
                                     nullptr));
}

void ChessBoard::playStartAnimation(uint8_t kind)
{
    // The three sprites are built once; later calls stop their running actions so a restart
    // doesn't overlap the previous run.
    if (!startBanner) {
        startBanner = frameSprite("game_start_bg.png");
        startBlackStone = frameSprite("game_start_black_stone.png");
        startWhiteStone = frameSprite("game_start_white_stone.png");
        addChild(startBanner, kZTop);
        addChild(startBlackStone, kZTop);
        addChild(startWhiteStone, kZTop);
    } else {
        startBanner->stopAllActions();
        startBlackStone->stopAllActions();
        startWhiteStone->stopAllActions();
    }
    // Centred across and 65% up: a 720 by 720 board gives (360, 468).
    const Vec2 b(0.5f * boardSize.width, 0.65f * boardSize.height);
    startBanner->setPosition(b);
    startBlackStone->setPosition(b + Vec2(135, 30));
    startWhiteStone->setPosition(b + Vec2(-160, -20));
    // Everything starts at scale 0, so nothing shows until its action grows it.
    for (Sprite* sprite : {startBanner, startBlackStone, startWhiteStone}) sprite->setScale(0);

    if (kind == kTeachingGame) {
        startBanner->setSpriteFrame(ResourceManager::getFrameName("game_start_bg_teach.png"));
        playSoundEffect(kSoundInvitation);
    } else {
        startBanner->setSpriteFrame(ResourceManager::getFrameName("game_start_bg.png"));
        playSoundEffect(kSoundGameStart);
    }

    // The banner pops to 1.3, settles at 1.0 after 2.1 s, then moves up to y 3000. The black stone
    // waits 0.5 s and the white 0.6 s at scale 0 before jumping in, so the stones appear after the
    // banner and white appears last.
    startBanner->runAction(Sequence::create(ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.5f, 0.9f),
                                            ScaleTo::create(1.4f, 1.0f), MoveTo::create(1.0f, Vec2(b.x, 3000)),
                                            nullptr));
    startBlackStone->runAction(Sequence::create(ScaleTo::create(0.5f, 0), ScaleTo::create(0.01f, 3.0f),
                                                ScaleTo::create(0.2f, 0.9f), ScaleTo::create(1.1f, 1.0f),
                                                MoveTo::create(1.0f, Vec2(b.x + 135, 3000)), nullptr));
    startWhiteStone->runAction(Sequence::create(ScaleTo::create(0.6f, 0), ScaleTo::create(0.01f, 4.0f),
                                                ScaleTo::create(0.2f, 0.9f), ScaleTo::create(1.1f, 1.0f),
                                                MoveTo::create(1.0f, Vec2(b.x - 160, 3000)), nullptr));
}

void ChessBoard::setCaption(const std::string& utf8)
{
    if (!captionLabel) {
        const float s = _model.scale;
        captionLabel = createWidgetLabel("", 20 * s);
        captionLabel->setTextColor(Color4B(kTextBrown, 255));
        captionLabel->setOpacity(255);
        // The caption box is 700 by 40 board units, scaled, with the text centred both ways.
        captionLabel->setDimensions(700 * s, 40 * s);
        captionLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        captionLabel->setPosition(origin + Vec2(360 * s, 695 * s));
        addChild(captionLabel, kZEffects);
    }
    captionLabel->setString(utf8);
}

// --- input ------------------------------------------------------------------------

Vec2 ChessBoard::boardPointOf(const Vec2& worldPoint) const
{
    // World point to the model's coordinates: node space, less the board's origin.
    return convertToNodeSpace(worldPoint) - origin;
}

void ChessBoard::report(uint8_t x, uint8_t y)
{
    // With no controller set, clicks are dropped.
    if (controller) controller->onBoardClick(x, y);
}

void ChessBoard::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // The hover sprite follows the finger only in direct-click mode while clicks are allowed.
    if (!directClick || _model.clickMask == 0) return;
    cellFromPoint(boardPointOf(touch->getLocation()), _model.hoverX, _model.hoverY);
    showHitSprite(_model.hoverX, _model.hoverY);
}

void ChessBoard::onTouchEnded(Touch* touch, Event* event)
{
    ScopedRetain keep(this); // the owner may drop the board while handling a report
    Layout::onTouchEnded(touch, event);
    const Vec2 p = boardPointOf(touch->getLocation());
    // In direct-click mode a release removes the hover sprite and reports straight away; a release
    // off the board or on a cell canClick refuses reports nothing.
    if (directClick) {
        removeHitSprite();
        if (_model.trialMode) {
            handleTrialClick(p, true);
            return;
        }
        if (_model.clickMask == 0) {
            // With clicks off, a release still reports (kNoCell, kNoCell).
            report(kNoCell, kNoCell);
            return;
        }
        cellFromPoint(p, _model.hoverX, _model.hoverY);
        if (onBoard(_model.hoverX, _model.hoverY) && canClick(_model.hoverX, _model.hoverY))
            report(_model.hoverX, _model.hoverY);
        return;
    }

    if (_model.trialMode) {
        handleTrialClick(p, false);
        return;
    }
    if (_model.clickMask == 0) {
        report(kNoCell, kNoCell);
        return;
    }
    // In two-step mode an accepted cell gets the hover sprite and buttons near the touch; a miss
    // or a refused cell removes both.
    cellFromPoint(p, _model.hoverX, _model.hoverY);
    if (_model.hoverX == kNoCell || !canClick(_model.hoverX, _model.hoverY)) {
        removeHitSprite();
        hideConfirmButtons();
        return;
    }
    showHitSprite(_model.hoverX, _model.hoverY);
    showConfirmButtons(p);
}

void ChessBoard::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    // The window lost the drag (its focus went before the release): the hover
    // stone goes with it, as at a release, and nothing is placed.
    if (directClick) removeHitSprite();
}

void ChessBoard::handleTrialClick(const Vec2& boardPoint, bool testAcceptance)
{
    // Dropping runs even for a click that canClick then refuses, and that click returns without a
    // redraw.
    _model.dropTrialStonesAboveCount();
    uint8_t x = kNoCell, y = kNoCell;
    cellFromPoint(boardPoint, x, y);
    // Only direct-click mode asks canClick; in two-step mode the model alone decides whether a
    // trial stone is placed.
    if (testAcceptance && !canClick(x, y)) return;
    if (_model.placeTrialStone(x, y)) {
        redraw();
        playSoundEffect(kSoundMove);
        showClickEffect(x, y);
        return;
    }
    // Redrawn even when nothing was placed, since stones may have been dropped above.
    redraw();
}

void ChessBoard::onHitButton(Ref* sender, int touchType)
{
    if (touchType != int(ui::Widget::TouchEventType::ENDED)) return;
    ScopedRetain keep(this);
    if (sender == okButton) {
        // The hover cell is checked again because the mask or board may have changed since the
        // buttons appeared.
        if (!canClick(_model.hoverX, _model.hoverY)) return;
        hideConfirmButtons();
        removeHitSprite();
        // In trial mode ok only clears the choice and reports nothing.
        if (!_model.trialMode) report(_model.hoverX, _model.hoverY);
    } else if (sender == cancelButton) {
        hideConfirmButtons();
        removeHitSprite();
    }
}

void ChessBoard::onMouseUp(EventMouse* event)
{
    // Only right-button releases act, and only when a controller is set.
    if (event->getMouseButton() != EventMouse::BUTTON_RIGHT || !controller) return;
    // Only the top-most visible board under the pointer answers: several
    // boards may be open at once (a table and the tables it watches), and a
    // release meant for one must not act on the others.
    const Vec2 world = event->getLocation();
    if (!isVisible() || !isAncestorsVisible() || !isTouchablePoint(world)) return;
    // Stopping propagation keeps any board below from acting on the same release.
    event->stopPropagation();
    ScopedRetain keep(this);
    uint8_t x = kNoCell, y = kNoCell;
    cellFromPoint(boardPointOf(world), x, y);
    // The row goes to the controller flipped: y is sent as kBoardSize-1-y, so row 0 is sent as the
    // last row.
    controller->onBoardRightClick(x, uint8_t(kBoardSize - 1 - y));
}

void ChessBoard::showHitSprite(uint8_t x, uint8_t y)
{
    // At most one hover sprite exists; the old one is removed before the new one is added.
    removeHitSprite();
    Sprite* hit = playFrameAnimation("prehit.plist", "prehit", 0, 0.1f);
    if (!hit) hit = Sprite::create(); // no frames loaded: keep the pending state, draw nothing
    hit->setName(kHitSpriteName);
    hit->setPosition(cellPosition(x, y));
    hit->setScale(_model.scale);
    addChild(hit, kZHitSprite);
}

void ChessBoard::removeHitSprite()
{
    removeChildByName(kHitSpriteName);
}

void ChessBoard::hideConfirmButtons()
{
    for (ui::Button* button : {okButton, cancelButton}) {
        // Disabled as well as hidden, so a hidden button cannot take a touch.
        setWidgetEnabled(button, false);
        button->setVisible(false);
    }
}

void ChessBoard::showConfirmButtons(const Vec2& touch)
{
    // The model chooses where the buttons go relative to the touch, in board coordinates; origin
    // is added to place them.
    const ConfirmButtonPlaces places = _model.confirmButtonPlaces({touch.x, touch.y});
    cancelButton->setPosition(origin + Vec2(places.cancel.x, places.cancel.y));
    okButton->setPosition(origin + Vec2(places.ok.x, places.ok.y));
    for (ui::Button* button : {okButton, cancelButton}) {
        setWidgetEnabled(button, true);
        button->setVisible(true);
    }
}
