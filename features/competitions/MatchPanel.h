#pragma once
// The tournaments (plaza panel 7): the lists by type, the chosen
// tournament's details and players, its bracket, and the guessing on a
// championship (plaza main 9, and main 15 except sub 100). The data and its
// rules live in MatchModel; this panel applies the replies to the player's
// record, sends the requests and draws the home page, the list page with
// the detail pane and the players window, and the bracket page with the
// guessing window.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/competitions/IMatchListController.h"
#include "features/competitions/MatchModel.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

class AboveLayer;
class AwardPanel;
class ButtonEx;
class MatchListControl;
class MatchPlayerListControl;
class PopupLayer;
class PopupMessage;
class TextListControl;

namespace cocos2d {
class DrawNode;
class Event;
class Label;
class Node;
class Sprite;
class Touch;
namespace ui {
class Button;
class CheckBox;
class Text;
} // namespace ui
} // namespace cocos2d

class MatchPanel : public DelayInitLayer,
                   public PlazaRequestSender,
                   public IMatchListController,
                   public ICustomFaceObserver {
public:
    static constexpr int kMessageZ = 90;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint32_t kFlowerItem = 61;
    static constexpr uint32_t kArenaPointsItem = 0x02010003;
    static constexpr uint32_t kSilverItem = 0x01010002;
    static constexpr int kHomePage = 0;
    static constexpr int kListPage = 1;
    static constexpr int kBracketPage = 2;
    static constexpr int kSocietyChallengePage = 3;
    static constexpr int kSocietyExchangePage = 4;

    // The six type cards of the home page.
    enum TypeCard { kChampionshipCard, kBlitzCard, kPuzzleCard, kChallengeCard, kExchangeCard, kCustomCard };

    CREATE_FUNC(MatchPanel)
    MatchPanel();
    ~MatchPanel() override;

    // Plaza main 9: false, and nothing changed, for a size that does not fit or an unknown sub.
    virtual bool onMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 15 except sub 100.
    virtual bool onMatchGuessMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // The failure text of a body of at least 4 bytes ("操作失败" when empty),
    // in a message box; always true.
    bool showFailureText(const uint8_t* data, uint16_t size);
    static PopupMessage* createFailurePopup(const uint8_t* data, uint16_t size, const std::u16string& fallback);

    // Forgets the chosen tournament; called whenever the plaza enters the scene.
    void resetMatchData();
    // Empties the three lists and asks for the tournaments (9/311).
    void showAndQueryMatches();
    // The championship list page, for the arena.
    void showChampionshipList();

    void show(bool visible) override;
    // 0 home, 1 the current type's list, 2 the bracket; nothing before the build.
    void showPage(int page);
    void animateTypeButtons();
    // The rules of a type from "introduction_<page>.csv"; false without the file.
    bool loadTypeRules(int page);
    // Redraws the detail pane and the bracket page's buttons.
    void refreshMatchDetail();

    // The knockout view of the current group or the final, from the bracket data.
    void refreshBracket();
    // The guessing window's numbers and its usable controls, for the current group.
    void refreshGuessing();
    void refreshBetControls();
    void flyChipCoin(int chip);
    void flyStakeCoin(uint8_t side);

    void enterMatchRoom(uint32_t matchId, uint8_t type) override;
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }

    const MatchModel& model() const { return _model; }
    MatchModel& model() { return _model; }
    // The list of type 1, 2 or 8; null for other types and before the build.
    MatchListControl* listOfType(uint8_t type) const;
    // The first list row of that match in the championship, blitz and custom lists.
    const tagMatchListItem* findMatch(uint32_t matchId) const;

    // Widgets, for the screen tests; null before the build.
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getListBackButton() const { return _listBackButton; }
    cocos2d::ui::Button* getBracketBackButton() const { return _bracketBackButton; }
    ButtonEx* getTypeCard(int card) const { return _typeCards[size_t(card)]; }
    AboveLayer* getListPage() const { return _listPage; }
    AboveLayer* getDetailPane() const { return _detailPane; }
    AboveLayer* getPlayersWindow() const { return _playersWindow; }
    AboveLayer* getBracketPage() const { return _bracketPage; }
    AboveLayer* getGuessingWindow() const { return _guessingWindow; }
    TextListControl* getRulesList() const { return _rulesList; }
    MatchPlayerListControl* getPlayerList() const { return _playerList; }
    enum DetailButton { kSignUpButton, kEnterButton, kRecordsButton, kDetailsButton, kPlayersButton };
    cocos2d::ui::Button* getDetailButton(int which) const { return _detailButtons[size_t(which)]; }
    enum DetailLabel { kNameLabel, kDescriptionLabel, kTimeLabel, kFeeLabel, kConditionLabel };
    cocos2d::Node* getDetailLabel(int which) const { return _detailLabels[size_t(which)]; }
    cocos2d::ui::Button* getPlayersCloseButton() const { return _playersCloseButton; }
    cocos2d::ui::Button* getGroupTab(int group) const { return _groupTabs[size_t(group)]; }
    cocos2d::ui::Button* getRewardButton() const { return _rewardButton; }
    cocos2d::ui::Button* getGuessButton() const { return _guessButton; }
    cocos2d::ui::Button* getHelpButton() const { return _helpButton; }
    cocos2d::ui::Button* getChampionFrame() const { return _championFrame; }
    cocos2d::Sprite* getChampionTitle() const { return _championTitle; }
    cocos2d::ui::Button* getTopFourFrame(int i) const { return _topFour[size_t(i)].frame; }
    cocos2d::ui::Button* getTopFourFlower(int i) const { return _topFour[size_t(i)].flower; }
    cocos2d::ui::Button* getTopEightFrame(int i) const { return _topEight[size_t(i)].frame; }
    cocos2d::ui::Button* getTopEightFlower(int i) const { return _topEight[size_t(i)].flower; }
    cocos2d::Node* getGuessWidget(int i) const { return _guessWidgets[size_t(i)]; }
    cocos2d::ui::Button* getGuessCloseButton() const { return _guessCloseButton; }

    // The handlers the widgets report to.
    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onFlowerButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onMatchListEvent(cocos2d::Ref* list, int eventType);
    void onGuessSideChanged(cocos2d::Ref* sender, int eventType);
    // The password prompt's result with the text it took.
    void onSignUpPassword(int result, const std::u16string& password);

    // Guessing window widgets by role, for the screen tests.
    enum GuessWidget {
        kLeftTotal = 0,
        kRightTotal = 1,
        kLeftOdds = 2,
        kRightOdds = 3,
        kLeftGuessed = 4,
        kRightGuessed = 5,
        kOwnSilver = 6,
        kStakeLabel = 7,
        kLeftBox = 8,
        kRightBox = 9,
        kSubmitButton = 10,
        kGuessRewardButton = 11,
        kFirstChip = 12,
        kClearButton = 17,
        kLeftBar = 18,
        kRightBar = 19,
        kStatusStamp = 20,
    };
    cocos2d::ui::Button* getGameButton(int game) const { return _gameButtons[size_t(game)]; }
    cocos2d::Node* getRoundBox(int box) const { return _roundBoxes[size_t(box)]; }
    cocos2d::Label* getRoundLabel(int box) const { return _roundLabels[size_t(box)]; }
    cocos2d::DrawNode* getLineNode() const { return _lineNode; }
    cocos2d::Sprite* getViewBackground() const { return _viewBackground; }

protected:
    void initUI() override;

private:
    struct BracketSlotWidgets {
        cocos2d::Label* name = nullptr;
        cocos2d::Sprite* avatar = nullptr;
        cocos2d::ui::Button* frame = nullptr;
        cocos2d::ui::Button* flower = nullptr;
        cocos2d::Label* count = nullptr;
    };

    // Replies.
    bool onMatchList(const uint8_t* data, uint16_t size);
    bool onMatchDetail(const uint8_t* data, uint16_t size);
    bool onMatchPlayers(const uint8_t* data, uint16_t size);
    bool onSignUpResult(const uint8_t* data, uint16_t size);
    bool onQuitResult();
    bool onMatchBracket(const uint8_t* data, uint16_t size);
    bool onBracketChanged(const uint8_t* data, uint16_t size);
    bool onRewardResult(const uint8_t* data, uint16_t size);
    bool onFlowerResult(const uint8_t* data, uint16_t size);
    bool onStakeAccepted(const uint8_t* data, uint16_t size);
    bool onWinningsPaid(const uint8_t* data, uint16_t size);

    // Requests.
    void sendMatchQuery(uint16_t mainCommand, uint16_t sub, uint32_t matchId);
    // 9/312, the players emptied, 9/313.
    void queryMatch(uint32_t matchId);

    void queueMessage(const std::u16string& text);
    void toast(const std::u16string& text);
    void showAward(uint32_t type, uint32_t firstItem, int64_t firstCount, uint32_t secondItem, int64_t secondCount);

    // Screen.
    void openTypeList(uint8_t type, int rulesPage);
    void setTitle(const std::u16string& title);
    void buildFrame();
    void buildHomePage();
    void buildListPage();
    void buildDetailPane();
    void buildPlayersWindow();
    void buildBracketPage();
    void buildGuessingWindow();
    cocos2d::ui::Button* wireButton(cocos2d::ui::Button* button);
    void chooseGroupTab(int group);

    // Sign-up: the password prompt, the fee question, the request.
    void signUp();
    void signUpWith(uint32_t matchId, int32_t fee, const std::u16string* password);
    void sendSignUp(uint32_t matchId, const std::u16string* password);
    // Guessing buttons.
    bool onGuessButton(cocos2d::Ref* sender);
    void fillBracketSlot(BracketSlotWidgets& widgets, int slot, int frameZ);
    void emptyBracketSlot(BracketSlotWidgets& widgets, bool shown);
    void showSlotFace(cocos2d::Sprite* avatar, int slot);

    MatchModel _model;
    AwardPanel* _awardPanel = nullptr;

    float _left = 0, _right = 0, _top = 0, _bottom = 0;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _listBackButton = nullptr;
    cocos2d::ui::Button* _bracketBackButton = nullptr;
    std::array<ButtonEx*, 6> _typeCards{};
    AboveLayer* _listPage = nullptr;
    AboveLayer* _detailPane = nullptr;
    AboveLayer* _playersWindow = nullptr;
    AboveLayer* _bracketPage = nullptr;
    AboveLayer* _guessingWindow = nullptr;
    MatchListControl* _championshipList = nullptr;
    MatchListControl* _blitzList = nullptr;
    MatchListControl* _customList = nullptr;
    MatchPlayerListControl* _playerList = nullptr;
    TextListControl* _rulesList = nullptr;
    std::array<cocos2d::ui::Button*, 5> _detailButtons{};
    std::array<cocos2d::Node*, 5> _detailLabels{};
    cocos2d::ui::Button* _playersCloseButton = nullptr;
    cocos2d::ui::Button* _helpButton = nullptr;
    cocos2d::Sprite* _championTitle = nullptr;
    cocos2d::Sprite* _championShine = nullptr;
    cocos2d::Sprite* _championAvatar = nullptr;
    cocos2d::ui::Button* _championFrame = nullptr;
    cocos2d::ui::Button* _rewardButton = nullptr;
    cocos2d::ui::Button* _guessButton = nullptr;
    cocos2d::Node* _effectNode = nullptr;
    std::array<BracketSlotWidgets, 4> _topFour{};
    std::array<BracketSlotWidgets, 8> _topEight{};
    std::array<cocos2d::ui::Button*, 5> _groupTabs{};
    cocos2d::Label* _guessTitle = nullptr;
    cocos2d::ui::Button* _guessCloseButton = nullptr;
    std::array<cocos2d::Node*, 21> _guessWidgets{};
    // Built on the first bracket refresh.
    cocos2d::DrawNode* _lineNode = nullptr;
    cocos2d::Sprite* _viewBackground = nullptr;
    std::array<cocos2d::Node*, 5> _roundBoxes{};
    std::array<cocos2d::Label*, 5> _roundLabels{};
    std::array<cocos2d::ui::Button*, 32> _gameButtons{};
};
