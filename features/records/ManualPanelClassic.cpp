// The records panel's classic tab: the series column, the sets of the
// chosen series and the games of a set, replayed with their description.
// Files are read by their whole relative path (ClassicRecords).

#include "features/records/ManualPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIScrollView.h"
#include "game/board/ChessBoard.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Dark brown is used for set names and player names, light brown for the type description and each
// set's info line.
const Color4B kClassicDarkBrown(108, 49, 10, 255);
const Color4B kClassicLightBrown(141, 93, 44, 255);

Label* classicLabel(const std::string& text, float size, const Color4B& colour)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(colour);
    return label;
}

// Maps a game's result byte to its picture: 0 win, 1 lose, 2 draw. Any other value shows the none
// picture.
const char* classicResultPicture(uint8_t result)
{
    switch (result) {
    case 0: return "game_result_win.png";
    case 1: return "game_result_lose.png";
    case 2: return "game_result_draw.png";
    default: return "game_result_none.png";
    }
}

} // namespace

// Loads the match types into _matchTypes and builds the classic view: a scrolling column with one
// button per type, the description box and the set list. It also hooks selection on _gameList,
// which must already exist here since it is dereferenced.
void ManualPanel::buildClassicContent()
{
    classic::loadMatchTypes(_matchTypes);
    const float count = float(_matchTypes.size());
    ScrollView* types = ScrollView::create();
    types->setDirection(ScrollView::Direction::VERTICAL);
    types->setBounceEnabled(true);
    types->setScrollBarEnabled(false);
    types->setContentSize(Size(360, 560));
    // The inner height gives each type 80 units plus 20 spare. Seven types need 580, more than the
    // 560 shown, so the column scrolls; fewer types fit without scrolling.
    types->setInnerContainerSize(Size(360, 80 * count + 20));
    types->setAnchorPoint(Vec2::ZERO);
    types->setPosition(Vec2(100, 60));
    _classicView->addChild(types, 1);
    for (size_t i = 0; i < _matchTypes.size(); ++i) {
        const classic::MatchType& type = _matchTypes[i];
        Button* button = createButton("std_btn_6x_light.png", "std_btn_6x.png", "std_btn_6x.png");
        // The tag carries the type id so getMatchTypeButton can find the button again.
        button->setTag(type.type);
        button->setAnchorPoint(Vec2(0, 0.5f));
        // Buttons run top to bottom in list order: with three types, i = 0, 1, 2 gives y 210, 130,
        // 50 inside an inner height of 260.
        button->setPosition(Vec2(40, (count - float(i)) * 80 - 30));
        button->setZoomScale(0.01f);
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(24);
        button->setTitleColor(Color3B(108, 49, 10));
        button->setTitleText(type.name);
        rimButtonTitle(button);
        if (classic::membersOnly(type.type)) {
            Sprite* flag = createFrameSprite("flag_vip_only.png");
            flag->setName("MembersOnly");
            flag->setAnchorPoint(Vec2(1, 1));
            flag->setPosition(Vec2(281, 70));
            button->addChild(flag, 1);
        }
        // The id is copied into the listener, so a press carries it even if _matchTypes is
        // reloaded later.
        const uint16_t id = type.type;
        button->addTouchEventListener([this, id](Ref*, Widget::TouchEventType event) {
            if (event == Widget::TouchEventType::ENDED) showMatchSets(id);
        });
        types->addChild(button);
        // _typeButtons is filled in the same order as _matchTypes, and showMatchSets pairs them by
        // index.
        _typeButtons.push_back(button);
    }
    // The first type becomes the current one. With no types, _matchType keeps its earlier value.
    // No sets are listed until showMatchSets runs.
    if (!_matchTypes.empty()) _matchType = _matchTypes.front().type;

    Scale9Sprite* descriptionBack = createFrameScale9("scale9_text_bg1.png");
    descriptionBack->setContentSize(Size(640, 160));
    descriptionBack->setAnchorPoint(Vec2(0.5f, 1));
    descriptionBack->setPosition(Vec2(860, 630));
    _classicView->addChild(descriptionBack, 1);
    _typeDescription = classicLabel("", 20, kClassicLightBrown);
    _typeDescription->setDimensions(600, 120);
    _typeDescription->setAnchorPoint(Vec2(0.5f, 1));
    _typeDescription->setPosition(Vec2(860, 610));
    _classicView->addChild(_typeDescription, 2);

    _setList = ListView::create();
    _setList->setName("LocalManualSetList");
    _setList->setDirection(ScrollView::Direction::VERTICAL);
    _setList->setBounceEnabled(true);
    _setList->setScrollBarEnabled(false);
    _setList->setContentSize(Size(600, 360));
    _setList->setAnchorPoint(Vec2(0.5f, 0));
    _setList->setPosition(Vec2(860, 70));
    // Picking a set row passes its index on. onMatchSetPicked checks membership before it checks
    // the index.
    _setList->addEventListener([this](Ref*, ListView::EventType event) {
        if (event == ListView::EventType::ON_SELECTED_ITEM_END) onMatchSetPicked(int(_setList->getCurSelectedIndex()));
    });
    _classicView->addChild(_setList, 2);
    _gameList->addEventListener([this](Ref*, ListView::EventType event) {
        if (event != ListView::EventType::ON_SELECTED_ITEM_END) return;
        // The index is checked against _games, so a negative index or a row beyond the loaded
        // games loads nothing.
        const ssize_t row = _gameList->getCurSelectedIndex();
        if (row >= 0 && size_t(row) < _games.size()) loadMatchGame(_games[size_t(row)]);
    });
}

Button* ManualPanel::getMatchTypeButton(uint16_t type) const
{
    for (Button* button : _typeButtons)
        if (button->getTag() == type) return button;
    return nullptr;
}

void ManualPanel::showMatchSets(uint16_t type)
{
    if (!_setList) return;
    _matchType = type;
    for (size_t i = 0; i < _typeButtons.size(); ++i) {
        // Buttons and types are paired by index, so both vectors must keep the order and length
        // buildClassicContent gave them. The chosen type's button is disabled and every other one
        // enabled, and the chosen type's info fills the description.
        const bool chosen = _matchTypes[i].type == type;
        setWidgetEnabled(_typeButtons[i], !chosen);
        if (chosen) _typeDescription->setString(_matchTypes[i].info);
    }
    // Old rows go before _sets is replaced, so row n of the list matches _sets[n].
    _setList->removeAllItems();
    _sets = classic::loadMatchSets(type);
    for (const classic::MatchSet& set : _sets) {
        const float w = 600, h = 90;
        auto* row = Layout::create();
        row->setContentSize(Size(w, h));
        row->setTouchEnabled(true);
        Button* background = createButton("scale9_button1.png", "scale9_button_deep.png", "");
        background->setScale9Enabled(true);
        background->setContentSize(Size(w, h));
        background->setPosition(Vec2(w / 2, h / 2));
        // The background lets the touch through to the row Layout, which is the item the list
        // selects.
        background->setSwallowTouches(false);
        row->addChild(background);
        Label* name = classicLabel(set.name, 24, kClassicDarkBrown);
        name->setName("MatchName");
        // The name sits at 65% of the row height (58.5), above the info at 25% (22.5), both
        // centred on x 300, half the row width.
        name->setPosition(Vec2(300, 0.65f * h));
        row->addChild(name, 1);
        Label* info = classicLabel(set.info, 16, kClassicLightBrown);
        info->setPosition(Vec2(300, 0.25f * h));
        row->addChild(info, 1);
        _setList->pushBackCustomItem(row);
    }
}

void ManualPanel::onMatchSetPicked(int row)
{
    // Without a global user instance, the member level is taken as 0.
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    // The membership question comes before the row check. When classic::asksForMembership says so,
    // no set opens, and only a yes in the popup leads to the store goods.
    if (classic::asksForMembership(_matchType, user ? user->memberLevel : 0)) {
        PopupMessage* box = PopupMessage::create(u"消息", classic::kMembershipQuestion, 2, 60);
        if (!box) return;
        box->setCallback([this](int result) {
            if (result != PopupMessage::kResultYes) return;
            if (IPlazaRequester* plaza = getRequester()) plaza->openStoreGoods();
        });
        addChild(box, 1000);
        return;
    }
    if (row < 0 || size_t(row) >= _sets.size()) return;
    // The game list is filled before showClassicGame switches the view. showGameSet's result is
    // not checked, so an empty set still switches.
    showGameSet(_sets[size_t(row)]);
    showClassicGame();
}

// Refills _gameList from classic::loadGameSet, one row per game, and returns whether any game was
// loaded.
bool ManualPanel::showGameSet(const classic::MatchSet& set)
{
    _gameList->removeAllItems();
    _games = classic::loadGameSet(set);
    int counter = 0;
    for (const classic::MatchGame& game : _games) {
        const float w = 520, h = 75;
        auto* row = Layout::create();
        row->setContentSize(Size(w, h));
        row->setTouchEnabled(true);
        // Backgrounds alternate by row: rows 0, 2 and 4 use scale9_button1, and rows 1 and 3 use
        // scale9_button2.
        Button* background = createButton(counter++ % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png",
                                          "scale9_button_deep.png", "");
        background->setScale9Enabled(true);
        background->setContentSize(Size(w, h));
        background->setPosition(Vec2(w / 2, h / 2));
        background->setSwallowTouches(false);
        row->addChild(background);
        // Left to right in the 520-wide row: black stone at 30, black name starting at 50, result
        // at 260, white name ending at 470, white stone at 490.
        Sprite* black = createFrameSprite("black_stone.png");
        black->setScale(0.5f);
        black->setPosition(Vec2(30, h / 2));
        row->addChild(black, 1);
        Label* blackName = classicLabel(game.black, 20, kClassicDarkBrown);
        blackName->setAnchorPoint(Vec2(0, 0.5f));
        blackName->setPosition(Vec2(50, h / 2));
        row->addChild(blackName, 1);
        Sprite* result = createFrameSprite(classicResultPicture(game.result));
        result->setName("Result");
        result->setPosition(Vec2(260, h / 2));
        row->addChild(result, 1);
        Label* whiteName = classicLabel(game.white, 20, kClassicDarkBrown);
        whiteName->setAnchorPoint(Vec2(1, 0.5f));
        whiteName->setPosition(Vec2(470, h / 2));
        row->addChild(whiteName, 1);
        Sprite* white = createFrameSprite("white_stone.png");
        white->setScale(0.5f);
        white->setPosition(Vec2(490, h / 2));
        row->addChild(white, 1);
        _gameList->pushBackCustomItem(row);
    }
    return !_games.empty();
}

// Resets the view and leaves analysis mode first, so a record that fails to load leaves the view
// reset and returns false. Otherwise it replays the file's stones in file order and shows the
// game's description.
bool ManualPanel::loadMatchGame(const classic::MatchGame& game)
{
    resetView();
    setAnalyseMode(false);
    const std::optional<CmRecordFile> file = classic::loadGameRecords(game);
    if (!file) return false;
    CGameLogic::MoveList moves;
    for (const tagStoneInfo& record : file->records) moves.Add(record);
    replayMoves(moves);
    // A classic game is no online record: it can be neither saved nor shared.
    _selectedRecord = 0;
    _infoText = classic::describe(game);
    _info->setString(_infoText);
    return true;
}
