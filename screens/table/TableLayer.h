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
    void onBoardClick(uint8_t x, uint8_t y) override {}
    void onBoardRightClick(uint8_t x, uint8_t y) override {}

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

    // ITableClock
    uint32_t wallSeconds() const override;
    uint32_t nowMilliseconds() const override;

    std::unique_ptr<TableModel> _model;
};
