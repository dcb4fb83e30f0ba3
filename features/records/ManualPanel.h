#pragma once
// The game-record panel (plaza panel 2): one game replayed step by step on a
// board of its own, with analysis by trial stones, the move-number switch
// "HideStoneIndex", and saving and sharing of the online record on the
// board. Its step and guard decisions live in ManualReplay; this class is
// their view. The record lists come with the online and classic records.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/records/ClassicRecords.h"
#include "features/records/ManualListControl.h"
#include "features/records/ManualRecords.h"
#include "features/records/ManualReplay.h"
#include "game/board/IChessBoardController.h"
#include "game/rules/CGameLogic.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

class AwardPanel;
class ChessBoard;
class PopupLayer;
class ISaveFileChooser;
namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class ListView;
} // namespace ui
} // namespace cocos2d

class ManualPanel : public DelayInitLayer, public PlazaRequestSender, public IChessBoardController {
public:
    static constexpr const char* kHideStoneIndexKey = "HideStoneIndex";

    enum ButtonId {
        kClose,
        kGameTab,
        kClassicTab,
        kBack,
        kMyRecords,
        kShare,
        kSave,
        kFirst,
        kBackFive,
        kPrevious,
        kNext,
        kForwardFive,
        kLast,
        kStoneNumbers,
        kAnalyse,
        kButtonCount
    };

    CREATE_FUNC(ManualPanel)
    ManualPanel();
    ~ManualPanel() override;

    void show(bool visible) override;

    // Plaza main 6; false for a refused size or record.
    virtual bool onManualMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // A player's records: the own ones at once, another's after a question.
    void queryUserManuals(uint32_t userId);
    // The question's yes: a new list of that player's records.
    void requestOtherUserManuals(uint32_t userId);
    void queryMatchManuals(uint32_t matchId);
    void queryMatchRoundManuals(uint32_t matchId, uint32_t key);
    // A record shared as a link: replayed, never saved or shared again.
    void querySocietyManuals(uint32_t recordId);
    // A row picked in the online list asks for its record.
    void onRecordSelected(int row);
    // Empties the game, the board, the online list and the info text; the
    // plaza calls it on every entry, so nothing happens before the build.
    void resetView();
    // Reads "HideStoneIndex" into the board's move numbers.
    void applyHideStoneIndex();
    void setAnalyseMode(bool on);

    // Puts a game's moves on the board, all shown; recordId is the online
    // record (0 for a classic game, which cannot be saved or shared).
    void loadGame(const CGameLogic::MoveList& moves, uint32_t recordId);

    // The classic game view: the replay board with the set's game list and
    // the back button; nothing there can be saved or shared.
    void showClassicGame();

    // The button's action, as a touch ending on it runs it.
    void onButton(int id);

    // The save dialog; the desktop's or the in-game one unless one is handed in.
    void setSaveFileChooser(ISaveFileChooser* chooser) { _chooser = chooser; }

    void onBoardClick(uint8_t x, uint8_t y) override {}
    void onBoardRightClick(uint8_t x, uint8_t y) override {}

    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }

    // For the screen: the parts a player sees.
    ChessBoard* getBoard() const { return _board; }
    cocos2d::ui::Button* getButton(int id) const { return id >= 0 && id < kButtonCount ? _buttons[id] : nullptr; }
    cocos2d::Label* getTitleLabel() const { return _title; }
    cocos2d::Node* getReplayView() const { return _replayView; }
    cocos2d::Node* getRecordBar() const { return _recordBar; }
    // "manual_search.png" with "棋谱记录", over the online list while it has no rows.
    cocos2d::Sprite* getEmptyListPicture() const { return _emptyListPicture; }
    ManualListControl* getOnlineList() const { return _onlineList; }
    cocos2d::ui::ListView* getGameList() const { return _gameList; }
    const CGameLogic& getGame() const { return _game; }
    const ManualReplay& getReplay() const { return _replay; }
    uint32_t getSelectedRecord() const { return _selectedRecord; }
    ManualViewState getViewState() const { return _viewState; }
    const std::string& getInfoText() const { return _infoText; }

protected:
    void initUI() override;

private:
    cocos2d::ui::Button* makeButton(int id, const std::string& frame, const std::string& title = {});
    void buildReplayView();
    void buildRecordBar();
    void buildClassicView();
    void showOwnRecords();
    void showClassicSets();
    void clearGameAndBoard();
    void step(ReplayButton button);
    void toggleStoneNumbers();
    void shareRecord();
    void saveRecord();
    void toast(const char16_t* text);
    void clearOnlineList();
    void refreshEmptyListPicture();
    void replayMoves(const CGameLogic::MoveList& moves);
    bool onRecordList(const uint8_t* data, uint16_t size);
    bool onQueryResult(const uint8_t* data, uint16_t size);
    bool onRecord(const uint8_t* data, uint16_t size);
    bool onFailure(const uint8_t* data, uint16_t size);

    ChessBoard* _board = nullptr;
    cocos2d::Label* _title = nullptr;
    cocos2d::Label* _info = nullptr;
    cocos2d::Node* _replayView = nullptr;
    cocos2d::Node* _recordBar = nullptr;
    cocos2d::Sprite* _emptyListPicture = nullptr;
    cocos2d::Node* _classicView = nullptr;
    ManualListControl* _onlineList = nullptr;
    cocos2d::ui::ListView* _gameList = nullptr;
    std::array<cocos2d::ui::Button*, kButtonCount> _buttons{};

    CGameLogic _game;
    ManualReplay _replay;
    uint32_t _selectedRecord = 0;

    // --- Classic records: the series column, the set list and the set's games ---
public:
    // The series buttons, the description and the set list, built once.
    void buildClassicContent();
    // The sets of a series, last table row first; the series' button shows it chosen.
    void showMatchSets(uint16_t type);
    // A set row: the member question for series 4..8 without membership, else its games.
    void onMatchSetPicked(int row);
    bool showGameSet(const classic::MatchSet& set);
    // A game row: its records on the board and its four-line description.
    bool loadMatchGame(const classic::MatchGame& game);
    cocos2d::ui::Button* getMatchTypeButton(uint16_t type) const;
    cocos2d::ui::ListView* getSetList() const { return _setList; }
    cocos2d::Label* getTypeDescription() const { return _typeDescription; }
    const std::vector<classic::MatchSet>& getShownSets() const { return _sets; }
    const std::vector<classic::MatchGame>& getShownGames() const { return _games; }

private:
    std::vector<classic::MatchType> _matchTypes;
    std::vector<cocos2d::ui::Button*> _typeButtons;
    std::vector<classic::MatchSet> _sets;
    std::vector<classic::MatchGame> _games;
    cocos2d::ui::ListView* _setList = nullptr;
    cocos2d::Label* _typeDescription = nullptr;
    uint16_t _matchType = 1;
    // --- end of classic records ---
    ManualViewState _viewState = ManualViewState::OwnRecords;
    std::string _infoText;
    AwardPanel* _awardPanel = nullptr;

    ISaveFileChooser* _chooser = nullptr;
    std::unique_ptr<ISaveFileChooser> _ownChooser;
    // The name chosen last time, offered by the next save while the program runs.
    std::string _lastSaveName;
};
