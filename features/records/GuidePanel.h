#pragma once
// The guide (plaza panel 10, full screen): the basic tutorial of numbered
// positions, the eight rule pages and the server's lectures (plaza main 13
// sub 383). While the user default "GuideDone" is false the tutorial is
// pending: a welcome overlay greets the player, the other tabs are hidden,
// a hint points at the next button, and leaving asks whether to skip.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/records/GuideTutorial.h"
#include "game/board/IChessBoardController.h"
#include "game/rules/CGameLogic.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>

class ChessBoard;
class LectureListControl;
class PopupLayer;
class TextListControl;
namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
} // namespace ui
} // namespace cocos2d

class GuidePanel : public DelayInitLayer, public PlazaRequestSender, public IChessBoardController {
public:
    static constexpr const char* kGuideDoneKey = GuideTutorial::kGuideDoneKey;
    enum Tab { kBasicTab = 0, kRulesTab = 1, kAdvancedTab = 2 };
    static constexpr int kFirstRulePage = 14;
    static constexpr int kRuleButtons = 8;

    CREATE_FUNC(GuidePanel)

    // Plaza main 13 sub 383: whole 226-byte lectures; false for any other
    // length, which keeps the rows. No lecture keeps them too.
    virtual bool onLectureList(const uint8_t* data, uint16_t size);
    // Plaza main 13 sub 383 {user id, 10}: the lectures, as the advanced tab asks.
    void requestLectures();
    // Reads "GuideDone"; called whenever the plaza enters the scene. Once
    // built: back on the basic page, the overlay shown while pending.
    void refreshGuideState();

    void show(bool visible) override;
    void onButton(cocos2d::Ref* sender);
    // A touch that ends outside the frame acts as the close button.
    void onOutsideTouch();
    bool loadLevel(int index);
    void clearLevel();
    bool loadRulePage(unsigned page);
    void updateGuideHints();
    void onBoardClick(uint8_t, uint8_t) override {}
    void onBoardRightClick(uint8_t, uint8_t) override {}

    const GuideTutorial& tutorial() const { return _tutorial; }
    LectureListControl* getLectureList() const { return _lectureList; }
    TextListControl* getRulesList() const { return _rulesList; }
    cocos2d::ui::Button* getTab(int tab) const { return tab >= 0 && tab < 3 ? _tabs[tab] : nullptr; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getNextButton() const { return _nextButton; }
    cocos2d::ui::Button* getOkButton() const { return _okButton; }
    cocos2d::ui::Button* getSkipButton() const { return _skipButton; }
    cocos2d::ui::Button* getRuleButton(int i) const { return i >= 0 && i < kRuleButtons ? _ruleButtons[i] : nullptr; }
    cocos2d::Node* getWelcomeOverlay() const { return _overlay; }
    cocos2d::Sprite* getTeacher() const { return _teacher; }
    cocos2d::Node* getPage(int tab) const { return tab >= 0 && tab < 3 ? _pages[tab] : nullptr; }
    cocos2d::Sprite* getRope() const { return _rope; }
    cocos2d::Sprite* getRulesPicture() const { return _rulesPicture; }
    cocos2d::Label* getPageLabel() const { return _pageLabel; }
    cocos2d::Label* getLevelTitle() const { return _levelTitle; }
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    ChessBoard* getBoard() const { return _board; }

protected:
    void initUI() override;

private:
    void switchPage(int tab, const char* title);
    void askSkip();
    cocos2d::ui::Button* wireGuideButton(cocos2d::ui::Button* button);

    GuideTutorial _tutorial;
    CGameLogic _game;
    unsigned _rulePage = 0;
    LectureListControl* _lectureList = nullptr;
    TextListControl* _rulesList = nullptr;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _tabs[3] = {};
    cocos2d::Node* _pages[3] = {};
    cocos2d::Sprite* _rope = nullptr;
    cocos2d::Node* _overlay = nullptr;
    cocos2d::Sprite* _teacher = nullptr;
    cocos2d::ui::Button* _okButton = nullptr;
    cocos2d::ui::Button* _skipButton = nullptr;
    cocos2d::ui::Button* _previousButton = nullptr;
    cocos2d::ui::Button* _nextButton = nullptr;
    cocos2d::Label* _pageLabel = nullptr;
    cocos2d::Label* _levelTitle = nullptr;
    cocos2d::Label* _levelText = nullptr;
    ChessBoard* _board = nullptr;
    cocos2d::ui::Button* _ruleButtons[kRuleButtons] = {};
    cocos2d::Sprite* _rulesPicture = nullptr;
};
