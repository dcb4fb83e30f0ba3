#pragma once
// The board widget every game is shown and clicked on. It draws the main
// board (or, in trial mode, the trial board) of its ChessBoardModel, turns
// left clicks into cells - reported at once (direct mode) or after OK on two
// confirm buttons (confirm mode) - and reports right-button releases over
// it; of several boards on top of each other only the top-most visible one
// answers. Trial mode places alternating stones locally and tells the owner
// nothing.
//
// Owners place stones by writing model().cells (index x * 15 + y) and
// model().lastMoveX/lastMoveY, then calling setMoveCount or redraw. An owner
// that keeps the game itself hands it in as the cell source
// (model().setCellSource) instead and redraws after changing it; the trial
// board, the counters and the hover cell stay the widget's.
//
// Locking. boardMutex is a plain, non-recursive mutex guarding the cells, the
// counters and the display maps. clear, setBoard, setAlterations,
// setMoveCount, setTrialMode and redraw take it and release it before they
// redraw; no operation calls another while holding it. Owners never see the
// mutex itself: direct writes to model() take no lock (everything runs on the
// UI thread), and an owner that wants the writes guarded uses editCells. On
// the thread inside editCells the locking operations run without locking
// again and a redraw waits until editCells has released the mutex, so no
// sequence of public calls can deadlock the board against itself.

#include "engine/base/Ref.h"
#include "engine/ui/UILayout.h"
#include "game/board/ChessBoardModel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

class IChessBoardController;

namespace cocos2d {
class DrawNode;
class EventListenerMouse;
class EventMouse;
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace cocos2d

// The nodes drawn for one cell; either may be null.
struct tagStoneDisplay {
    cocos2d::Sprite* stone = nullptr;
    cocos2d::Label* label = nullptr;
};

class ChessBoard : public cocos2d::ui::Layout {
public:
    CREATE_FUNC(ChessBoard)
    ChessBoard();
    ~ChessBoard() override;

    // --- owner-set state ------------------------------------------------------
    IChessBoardController* controller = nullptr;
    bool showNumbers; // from "HideStoneIndex" (negated) at construction
    bool directClick; // from "DirectClickStone" at construction
    cocos2d::Size boardSize{720, 720};
    cocos2d::Vec2 origin;

    ChessBoardModel& model() { return _model; }
    const ChessBoardModel& model() const { return _model; }
    // s: the board is 720 s square; sets boardSize too. Before the first redraw.
    // (Node::setScale still scales the widget as a whole.)
    void setBoardScale(float s);

    // Runs edit(model()) holding boardMutex; see the header comment.
    template <class Edit>
    void editCells(Edit&& edit)
    {
        underBoardLock([&] { edit(_model); });
        runPendingRedraw();
    }

    // --- board content ----------------------------------------------------------
    void clear();
    void setBoard(const uint8_t colours[kBoardCells], const uint8_t numbers[kBoardCells]);
    // Takes effect at the next redraw.
    void setAlterations(const ChessBoardModel::AlterationList& alterations);
    void setMoveCount(uint8_t n);
    void takeBackOne();
    void setTrialMode(bool on);
    void trialBackOne();
    void setShowNumbers(bool on);
    // 0 also drops a pending confirm cell, its buttons and the hover stone.
    void setClickMask(uint8_t mask);
    bool canClick(uint8_t x, uint8_t y) const { return _model.canClick(x, y); }
    void cellFromPoint(const cocos2d::Vec2& boardPoint, uint8_t& x, uint8_t& y) const;
    uint8_t checkFive(uint8_t x, uint8_t y) const { return _model.checkFive(x, y); }

    // --- drawing and markers ------------------------------------------------------
    void redraw();
    void showFiveLine(bool show, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
    void showForbiddenPoint(bool show, uint8_t x, uint8_t y);
    // 0 none; 1..5 a translucent square of 2n - 1 cells around (7, 7).
    void showMoveRegion(uint32_t n);
    void showClickEffect(uint8_t x, uint8_t y);
    // Kind 4 is a teaching game.
    void playStartAnimation(uint8_t kind);
    void showFiveRing(uint8_t x, uint8_t y);
    void setCaption(const std::string& utf8);

    // Centre of a cell in the board's node space (origin included).
    cocos2d::Vec2 cellPosition(int x, int y) const;

    // Owners hide these (and clear the region) directly when a game moves on;
    // null until first shown.
    cocos2d::Node* getFiveLineNode() const { return fiveLineNode; }
    cocos2d::Sprite* getForbiddenSprite() const { return forbiddenSprite; }
    cocos2d::DrawNode* getMoveRegionNode() const { return moveRegionNode; }
    cocos2d::ui::Button* getOkButton() const { return okButton; }
    cocos2d::ui::Button* getCancelButton() const { return cancelButton; }
    cocos2d::Node* getStoneLayer() const { return stoneLayer; }
    cocos2d::Node* getNumberLayer() const { return numberLayer; }
    cocos2d::Label* getCaptionLabel() const { return captionLabel; }
    cocos2d::Label* getTrialLabel() const { return trialLabel; }
    cocos2d::Sprite* getBackgroundSprite() const { return backgroundSprite; }
    cocos2d::Sprite* getStartBanner() const { return startBanner; }
    const std::array<cocos2d::Sprite*, 5>& getFiveLineRings() const { return fiveLineRings; }
    // The display entry of a main-board (or, in trial mode, trial-board) cell; null when none.
    const tagStoneDisplay* stoneDisplayAt(int x, int y) const;
    const tagStoneDisplay* alterationDisplayAt(int x, int y) const;

    bool init() override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;

private:
    using CellKey = std::pair<uint8_t, uint8_t>;
    using DisplayMap = std::map<CellKey, tagStoneDisplay>;

    template <class Fn>
    void underBoardLock(Fn&& fn)
    {
        if (boardLockHolder.load() == std::this_thread::get_id()) {
            fn();
            return;
        }
        std::lock_guard<std::mutex> guard(boardMutex);
        boardLockHolder.store(std::this_thread::get_id());
        struct Release {
            std::atomic<std::thread::id>& holder;
            ~Release() { holder.store(std::thread::id()); }
        } release{boardLockHolder};
        fn();
    }
    bool insideBoardLock() const { return boardLockHolder.load() == std::this_thread::get_id(); }
    void runPendingRedraw();

    void redrawPass();
    void drawAlternatives();
    void drawCell(int x, int y, DisplayMap& displays);
    cocos2d::Sprite* createStoneSprite(int x, int y, const CellLook& look);
    cocos2d::Label* createNumberLabel(int x, int y, const CellLook& look);
    static void removeDisplay(tagStoneDisplay& display);
    static void removeDisplays(DisplayMap& displays);
    void removeAllDisplays();

    cocos2d::Vec2 boardPointOf(const cocos2d::Vec2& worldPoint) const;
    void onMouseUp(cocos2d::EventMouse* event);
    void onHitButton(cocos2d::Ref* sender, int touchType);
    void handleTrialClick(const cocos2d::Vec2& boardPoint, bool testAcceptance);
    void showHitSprite(uint8_t x, uint8_t y);
    void removeHitSprite();
    void hideConfirmButtons();
    void showConfirmButtons(const cocos2d::Vec2& touch);
    void report(uint8_t x, uint8_t y);

    ChessBoardModel _model;

    std::mutex boardMutex;
    std::atomic<std::thread::id> boardLockHolder{};
    bool redrawPending = false;

    DisplayMap stoneDisplays, trialDisplays, alterationDisplays;

    cocos2d::Sprite* backgroundSprite = nullptr;
    cocos2d::Node* stoneLayer = nullptr;
    cocos2d::Node* numberLayer = nullptr;
    cocos2d::ui::Button* okButton = nullptr;
    cocos2d::ui::Button* cancelButton = nullptr;
    cocos2d::Label* captionLabel = nullptr;
    cocos2d::Label* trialLabel = nullptr;
    cocos2d::Node* fiveLineNode = nullptr;
    std::array<cocos2d::Sprite*, 5> fiveLineRings{};
    cocos2d::Sprite* forbiddenSprite = nullptr;
    cocos2d::DrawNode* moveRegionNode = nullptr;
    cocos2d::Sprite* startBanner = nullptr;
    cocos2d::Sprite* startBlackStone = nullptr;
    cocos2d::Sprite* startWhiteStone = nullptr;
    cocos2d::EventListenerMouse* mouseListener = nullptr;
};
