#pragma once
// The offline game screen: the board, the status column, the settings
// overlay and the result popup around an OfflineGameController, which keeps
// the game. Reached from the login scene before login and from the plaza's
// room chooser after it.

#include "engine/base/Ref.h"
#include "game/board/IChessBoardController.h"
#include "screens/offline/IOfflineGameView.h"
#include "screens/offline/OfflineGameController.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <memory>
#include <new>

class AboveLayer;
class AwardPanel;
class ChessBoard;

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace cocos2d

class SingleLayer : public DelayInitLayer, public IChessBoardController, public IOfflineGameView {
public:
    enum ButtonTag {
        kNewGameButton = 1,
        kUndoButton,
        kSwapButton,
        kSettingsButton,
        kBackButton,
        kModeButton,
        kLevelButton,
        kRuleButton,
        kOkButton,
        kCancelButton,
    };

    // Menu and button texts of the choices.
    static const char* modeText(int mode);
    static const char* levelMenuText(int level);
    static const char* levelText(int level);
    static const char* ruleText(int rule);

    CREATE_FUNC(SingleLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Board settings changed elsewhere ("HideStoneIndex", "DirectClickStone").
    void applySettings();

    void onButton(int tag);
    void onModeMenu(int tag);
    void onLevelMenu(int tag);
    void onRuleMenu(int tag);
    // The player confirmed giving up.
    void onBack();
    // The Back button's question while a game runs; false when none runs.
    bool askToGiveUp();

    // IChessBoardController
    void onBoardClick(uint8_t x, uint8_t y) override;
    void onBoardRightClick(uint8_t x, uint8_t y) override {}

    // Set by the owner: back to its own form when the screen goes away before
    // login, and the settings panel of the scene the screen sits in.
    std::function<void()> onLeave;
    std::function<void()> openSettings;

    OfflineGameController& controller() { return *_controller; }
    ChessBoard* getBoard() const { return _board; }
    AwardPanel* getResultPanel() const { return _resultPanel; }
    AboveLayer* getSettingsOverlay() const { return _overlay; }
    cocos2d::ui::Button* getButton(int tag) const;
    cocos2d::Label* getStatusLabel() const { return _statusLabel; }
    cocos2d::Label* getThinkingLabel() const { return _thinkingLabel; }
    cocos2d::Label* getClockLabel() const { return _clockLabel; }

protected:
    void initUI() override;

private:
    // IOfflineGameView
    void startBoard() override;
    void drawStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void takeBackStone(bool withSound) override;
    void clearBoard() override;
    void setClickMask(uint8_t mask) override;
    void showFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override;
    void showForbiddenPoint(uint8_t x, uint8_t y) override;
    void showTitle(const std::string& status, const std::string& caption) override;
    void showResult(GameResult result) override;
    void showToast(const std::u16string& text, float seconds) override;
    void playSound(uint16_t index) override;
    void leaveScreen() override;

    void buildBackground(float h);
    void buildBoard(float h);
    void buildColumn(float h);
    void buildOverlay(float h);
    cocos2d::ui::Button* makeButton(const std::string& frame, const std::string& title, float titleSize, int tag);
    void openMenu(int tag);
    void refreshIndicators();

    std::unique_ptr<OfflineGameController> _controller;
    ChessBoard* _board = nullptr;
    AwardPanel* _resultPanel = nullptr;
    AboveLayer* _overlay = nullptr;
    cocos2d::Label* _statusLabel = nullptr;
    cocos2d::Label* _thinkingLabel = nullptr;
    cocos2d::Sprite* _clockIcon = nullptr;
    cocos2d::Label* _clockLabel = nullptr;
    cocos2d::ui::Button* _buttons[kCancelButton + 1] = {};
    bool _giveUpQuestionOpen = false;
};
