#pragma once
// The window of one game table, as the room opens it: a layer that hosts the
// table's model, forwards the engine's events to it and draws what the model
// asks for. The room reaches it through ITableWindow; the screen itself is
// built by the table screen.

#include "common/ITableWindow.h"
#include "engine/2d/Layer.h"
#include "game/board/IChessBoardController.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableModel.h"

#include <memory>

// moves and clocks
class AwardPanel;
class ChessBoard;
namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class LoadingBar;
}
} // namespace cocos2d

class TableLayer : public cocos2d::Layer,
                   public ITableWindow,
                   public IChessBoardController,
                   private ITableView,
                   private ITableClock {
public:
    static TableLayer* create();
    ~TableLayer() override;

    bool init() override;

    // ITableWindow
    cocos2d::Node* windowNode() override { return this; }
    void setRoom(ITableRoom* room) override { _model->setRoom(room); }
    void setTableId(uint16_t tableId) override { _model->setTableId(tableId); }
    uint16_t getTableId() const override { return _model->getTableId(); }
    void setTitle(const std::u16string& title, const std::u16string& serverName) override;
    void setRoomRules(const TableRuleBlock& rules) override { _model->setRoomRules(rules); }
    bool onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size) override;
    bool sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size) override;
    void hideSlidePanels() override {}
    void setVoiceState(const uint8_t* block) override { _model->setVoiceState(block); }

    bool onGameFrameMessage(uint16_t tableId, const uint8_t* message, size_t size);
    bool sendGameCommand(uint16_t sub) { return _model->sendGameCommand(sub); }
    bool sendReady(const void* data, size_t size) { return _model->sendReady(data, size); }
    uint16_t getMyChairId() const { return _model->getMyChairId(); }
    bool isLookerOn() const { return _model->isLookerOn(); }
    void activateIfHidden() { _model->activateIfHidden(); }
    void resetGameState() { _model->resetGameState(); }

    // IChessBoardController: the board's clicks reach the game features.
    void onBoardClick(uint8_t x, uint8_t y) override { _model->onBoardClick(x, y); }
    void onBoardRightClick(uint8_t x, uint8_t y) override { _model->onBoardRightClick(x, y); }

    TableModel& model() { return *_model; }
    const TableModel& model() const { return *_model; }

protected:
    TableLayer();

private:
    // ITableView
    bool isWindowShown() const override;
    void logRefusal(uint16_t main, uint16_t sub, size_t size) override;
    void addSystemLine(const std::u16string& text) override {}
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override {}
    void addUserEntered(IClientUserItem* user) override {}
    void addUserLeft(IClientUserItem* user) override {}
    void addUserOffline(IClientUserItem* user) override {}
    void addUserBack(IClientUserItem* user) override {}
    void showToast(const std::u16string& text) override;
    void setButtonEnabled(TableButton button, bool enabled) override {}
    void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) override {}
    void addUserRow(IClientUserItem* user) override {}
    void removeUserRow(IClientUserItem* user) override {}
    void updateUserRow(IClientUserItem* user) override {}
    void refreshPlayerPanels() override {}
    void setBetStage(uint8_t stage) override {}

    // moves and clocks
public:
    // The table tick, scheduled every second while the window shows.
    void onTick(float dt) { _model->onTick(dt); }
    // The board the screen made; its clicks come here.
    void setBoardWidget(ChessBoard* board);
    ChessBoard* boardWidget() const { return _board; }
    // The clock area, made on first use (null before).
    cocos2d::Label* clockLabel(int side) const { return _clockLabels[side & 1]; }
    cocos2d::Label* reconnectLabel(int side) const { return _reconnectLabels[side & 1]; }
    cocos2d::Sprite* turnMarker() const { return _turnMarker; }
    cocos2d::Sprite* statusMarkSprite(int side) const { return _statusSprites[side & 1]; }

private:
    void boardClear() override;
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardRebuild(const TableBoardCells& cells) override;
    void boardSetMoveCount(uint8_t count) override;
    void boardSetClickMask(uint8_t mask) override;
    void boardSetTrialMode(bool on) override;
    bool boardInTrialMode() const override;
    void boardTrialBackOne() override;
    void boardHideMarks() override;
    void boardPlayStartAnimation(uint8_t mode) override;
    void boardHideOffers() override;
    void playSound(uint16_t index) override;
    void setButtonShown(TableButton button, bool shown) override {}
    void showStepBackButton(bool shown) override {}
    void showWagerAward(int32_t silver) override;
    void resetBetPanel() override {}
    void tickBetPanel() override {}
    void showLectureToolbar(bool lecture) override {}
    void setStatusMark(int side, const char* frameName) override;
    void refreshClocks(const TableClockDisplay& display) override;

    ChessBoard* _board = nullptr;
    cocos2d::Label* _clockLabels[2] = {};
    cocos2d::Label* _reconnectLabels[2] = {};
    cocos2d::Sprite* _turnMarker = nullptr;
    cocos2d::ui::LoadingBar* _perMoveBars[2] = {};
    cocos2d::Label* _perMoveCaptions[2] = {};
    cocos2d::Sprite* _statusSprites[2] = {};
    AwardPanel* _awardPanel = nullptr;

    // ITableClock
    uint32_t wallSeconds() const override;
    uint32_t nowMilliseconds() const override;

    std::unique_ptr<TableModel> _model;
};
