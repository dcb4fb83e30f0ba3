#pragma once
// The puzzle event "妙手解谜" (plaza panel 13): the event's state and start
// time, joining, the rules page, the player's score and time, the ranking
// with its prizes, the award, and the event board. It sees every plaza
// main 10 message after the institute and takes subs 530..538.

#include "common/PlazaRequestSender.h"
#include "features/institute/PuzzleAiWorker.h"
#include "features/institute/PuzzleMatchRecords.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <string>

class AboveLayer;
class AwardPanel;
class PopupLayer;
class PuzzleMatchBoard;
class TextListControl;

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ListView;
} // namespace ui
} // namespace cocos2d

class PuzzleMatchPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(PuzzleMatchPanel)
    PuzzleMatchPanel();

    // Plaza main 10, after InstitutePanel::onJourneyMessage: false when the
    // body does not fit the sub (nothing changes), true otherwise.
    virtual bool onPuzzleMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size);

    void show(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void onTimer(float seconds) override;

    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    // Monotonic milliseconds of the join guard; tests hand in their own.
    void setClock(PuzzleClock clock) { _clock = std::move(clock); }

    void queryMatchInfo();
    void onJoinButton();
    void onRankingButton();
    void onAwardButton();
    void refreshView();

    const tagPuzzleMatchInfo& matchInfo() const { return _info; }
    const tagPuzzleMatchResult& myResult() const { return _record; }
    PuzzleMatchBoard* getEventBoard() const { return _eventBoard; }
    cocos2d::ui::Button* getJoinButton() const { return _joinButton; }
    cocos2d::ui::Button* getRankingButton() const { return _rankingButton; }
    cocos2d::ui::Button* getAwardButton() const { return _awardButton; }
    cocos2d::Label* getStartTimeLabel() const { return _startTimeLabel; }
    cocos2d::Label* getScoreLabel() const { return _scoreLabel; }
    cocos2d::Label* getTimeLabel() const { return _timeLabel; }
    AboveLayer* getPrizeLayer() const { return _prizeLayer; }
    TextListControl* getIntroList() const { return _introList; }
    cocos2d::ui::ListView* getPrizeList() const { return _prizeList; }

protected:
    void initUI() override;

private:
    void loadIntroduction();
    void buildPrizeLayer();
    void addRankRow(const tagPuzzleMatchRankItem& item, size_t row);
    void onAward(const tagPuzzleMatchAward& award);
    void sendPlayerRequest(uint16_t sub);
    void submitResult(uint16_t score, uint16_t timeUsed);
    void message(const std::u16string& title, const std::u16string& text);
    void toast(const std::u16string& text);
    static cocos2d::ui::Button* panelButton(const std::string& frame, const std::string& title);

    tagPuzzleMatchInfo _info{};
    tagPuzzleMatchResult _record{};
    tagPuzzleMatchQuestionSet _questions{};
    int64_t _lastJoinSeconds = -1;
    PuzzleClock _clock;
    AwardPanel* _awardPanel = nullptr;
    float _panelLeft = 0, _panelBottom = 0;

    cocos2d::Sprite* _statusSprite = nullptr;
    cocos2d::Sprite* _ongoingSprite = nullptr;
    cocos2d::ui::Button* _rankingButton = nullptr;
    cocos2d::ui::Button* _joinButton = nullptr;
    cocos2d::ui::Button* _awardButton = nullptr;
    cocos2d::Label* _startTimeLabel = nullptr;
    cocos2d::Label* _scoreLabel = nullptr;
    cocos2d::Label* _timeLabel = nullptr;
    TextListControl* _introList = nullptr;
    AboveLayer* _prizeLayer = nullptr;
    cocos2d::ui::ListView* _prizeList = nullptr;
    PuzzleMatchBoard* _eventBoard = nullptr;
};
