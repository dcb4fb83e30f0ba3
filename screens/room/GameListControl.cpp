/*
 * Draws the room's table entries as rows of a scrolling list and maps touches on their tables and
 * chairs back to table and chair numbers. Each row is an empty Layout whose user data points at
 * its entry. The named widgets that actually draw a row come from a pool: onItemsShown takes them
 * back from rows that left the view and lends them to rows coming in. The model calls buildRow,
 * refreshRow and removeAllRows. The destructor unregisters from the model unless detachModel ran
 * first.
 */
#include "screens/room/GameListControl.h"

#include "common/IClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <cmath>
#include <memory>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Brown used for the match-only text and for player names that are not highlighted.
const Color4B kNormalColor(108, 49, 10, 255);
const Color4B kHighlightColor(234, 0, 0, 255);
// The table number's column: centred at 35, left of the mode picture. Five
// digits of "num.fnt" are 85 wide and would run past the list's left edge.
constexpr float kIndexWidest = 64;

// Modes 0 to 7 index this table, and 7 is the mode drawn at double height with four chairs. Any
// mode from 8 up shows nothing.
const char* modeFrame(uint8_t mode)
{
    static const char* const frames[] = {"game_mode_live.png",  "game_mode_puzzle.png", "game_mode_betting.png",
                                         "game_mode_match.png", "game_mode_teach.png",  "game_mode_rated.png",
                                         "game_mode_free.png",  "game_mode_doubles.png"};
    return mode < 8 ? frames[mode] : "blank.png";
}

// A status above 4 has no picture of its own: blank on a new row, "free"
// once the row is redrawn.
const char* statusFrame(uint8_t status, bool newRow)
{
    switch (status) {
    case 1: return "game_status_on_going.png";
    case 2: return "game_status_analyse.png";
    case 3: return "game_status_over.png";
    case 0:
    case 4: return "blank.png";
    default: return newRow ? "blank.png" : "game_status_free.png";
    }
}

// The used table for every status but idle (4); a new row keeps the free
// one for status 0 too.
const char* tableFrame(uint8_t status, bool newRow)
{
    const bool free = status == 4 || (status == 0 && newRow);
    return free ? "game_list_table_free.png" : "game_list_table_used.png";
}

// A null user, such as a hidden or empty chair, shows the empty picture. Member level 1 and any
// level above it get their own frames, and any other level gets the plain frame.
const char* avatarFrameFor(const IClientUserItem* user)
{
    if (!user) return "avatar_none.png";
    if (user->MemberLevel() == 1) return "avatar_frame_vip1.png";
    return user->MemberLevel() > 1 ? "avatar_frame_vip2.png" : "avatar_frame.png";
}

// A cached uploaded face over the stock one; a miss has asked for it already.
void showCustomFace(Sprite* avatar, IClientUserItem* user)
{
    const uint32_t version = user->CustomFaceVersion();
    if (version == 0) return;
    ResourceManager::getInstance()->showCustomFace(avatar, user->UserId(), version);
}

// The bitmap number font, or the widget font while it is missing.
Label* numberLabel(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 24);
}

// The cast is unchecked, so the name must belong to a child of type T. A missing name yields
// whatever getChildByName returns, and only BackButton is tested for that.
template <typename T>
T* child(Node* row, const std::string& name)
{
    return static_cast<T*>(row->getChildByName(name));
}

} // namespace

// Spare widgets were retained when they entered the pool, so they are released here. Lent widgets
// are children of their rows and go with them.
GameListControl::~GameListControl()
{
    if (_modelAlive) _model.setView(nullptr);
    for (Layout* widgets : _spareWidgets) widgets->release();
}

void GameListControl::detachModel()
{
    // Without this, lendRowWidgets would read an entry through a row's user data after the model
    // freed it. Rows already holding widgets keep them.
    _modelAlive = false;
    // The entries go with the model: no row may lend its widgets to one.
    for (Widget* row : getItems()) row->setUserData(nullptr);
}

void GameListControl::buildRow(tagGameListItem& item)
{
    // The row starts with no children. Its widgets arrive only when onItemsShown finds it in view.
    auto* row = Layout::create();
    row->setUserData(&item);
    item.row = row;
    ++rowCounter;
    pushBackCustomItem(row);
    // A four-player row is redrawn at once: it shows what a redrawn row does.
    drawRow(item, item.displayedState.mode != 7);
}

// The widget set is the only child this control adds to a row, so it is taken as child 0.
Layout* GameListControl::rowWidgets(const tagGameListItem& item)
{
    auto* row = static_cast<Layout*>(item.row);
    if (!item.rowBuilt || !row || row->getChildren().empty()) return nullptr;
    return static_cast<Layout*>(row->getChildren().at(0));
}

// The count includes widgets already lent, so repeated calls only top up. For example, a 600-high
// view gives ceil(7.5) + 1 = 9 sets.
void GameListControl::prepareRowWidgets(float viewHeight)
{
    // A row half in view at each end.
    const size_t shown = size_t(std::ceil(viewHeight / kRowHeight)) + 1;
    while (_rowWidgetsMade < shown) {
        Layout* widgets = makeRowWidgets();
        // Spares have no parent, so this retain is what keeps them alive in the pool.
        widgets->retain();
        _spareWidgets.push_back(widgets);
    }
}

// The returned set is autoreleased. The caller must retain it or add it to a row within the frame.
Layout* GameListControl::makeRowWidgets()
{
    ++_rowWidgetsMade;
    auto* row = Layout::create();
    auto* back = Button::create(getFrameName("scale9_bg1.png"), getFrameName("scale9_button_deep.png"), "",
                                Widget::TextureResType::PLIST);
    back->setName("BackButton");
    back->setScale9Enabled(true);
    back->setSwallowTouches(false);
    row->addChild(back);

    Label* match = createWidgetLabel("", 12);
    match->setTextColor(kNormalColor);
    match->setName("MatchOnly");
    row->addChild(match);
    Label* index = numberLabel("");
    index->setName("Index");
    row->addChild(index);
    Sprite* mode = createFrameSprite("blank.png");
    mode->setName("GameMode");
    row->addChild(mode);
    Sprite* status = createFrameSprite("blank.png");
    status->setName("GameStatus");
    row->addChild(status);

    auto* table = Button::create(getFrameName("game_list_table_free.png"), "", "", Widget::TextureResType::PLIST);
    table->setName("Table");
    table->setZoomScale(-0.1f);
    table->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType event) { onCellTouched(sender, int(event), false); });
    row->addChild(table);
    Sprite* locker = createFrameSprite("table_locker.png");
    locker->setName("Locker");
    row->addChild(locker);

    // Even chairs sit on the table's left and odd ones on its right, so their anchors and name
    // alignment face the table. Chairs 0 and 1 are the upper pair on a four-player row.
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        const bool left = k % 2 == 0;
        auto* chair = Button::create(getFrameName("game_list_chair.png"), "", "", Widget::TextureResType::PLIST);
        chair->setName("Chair" + n);
        chair->setZoomScale(-0.1f);
        chair->setAnchorPoint(Vec2(left ? 1.0f : 0.0f, 0.5f));
        chair->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType event) { onCellTouched(sender, int(event), true); });
        row->addChild(chair);
        Sprite* bg = createFrameSprite("avatar_bg.png");
        bg->setName("AvartaBG" + n);
        bg->setScale(0.58f);
        row->addChild(bg);
        Sprite* avatar = createFrameSprite("avatar_none.png");
        avatar->setName("Avatar" + n);
        avatar->setScale(0.6f);
        row->addChild(avatar);
        Sprite* frame = createFrameSprite("avatar_none.png");
        frame->setName("AvatarFrame" + n);
        frame->setScale(0.6f);
        row->addChild(frame);
        Label* name = createWidgetLabel("", 20);
        name->setName("Player" + n);
        name->setDimensions(220, 22);
        name->setHorizontalAlignment(left ? TextHAlignment::RIGHT : TextHAlignment::LEFT);
        name->setAnchorPoint(Vec2(left ? 1.0f : 0.0f, 0.5f));
        row->addChild(name);
        Sprite* dan = createFrameSprite("blank.png");
        dan->setName("Dan" + n);
        dan->setScale(0.75f);
        dan->setAnchorPoint(Vec2(left ? 1.0f : 0.0f, 0.5f));
        row->addChild(dan);
    }
    Sprite* players = createFrameSprite("players.png");
    players->setName("UserCountImage");
    players->setScale(0.65f);
    players->setFlippedX(true);
    row->addChild(players);
    Label* count = numberLabel("");
    count->setName("UserCount");
    count->setScale(0.65f);
    row->addChild(count);
    return row;
}

void GameListControl::onItemsShown(ssize_t begin, ssize_t end)
{
    // Rows that left the view give their widgets back first, so the rows
    // coming in take those.
    for (size_t i = 0; i < _lentTo.size();) {
        Widget* row = _lentTo[i];
        if (!row->isCulled() && row->getParent() == _innerContainer) {
            ++i;
            continue;
        }
        takeRowWidgetsBack(row);
        _lentTo[i] = _lentTo.back();
        _lentTo.pop_back();
    }
    for (ssize_t i = begin; i < end; ++i) {
        Widget* row = getItem(i);
        // Rows with no entry, which is every row after detachModel, and rows already holding
        // widgets are skipped.
        if (row && row->getChildren().empty() && row->getUserData()) lendRowWidgets(row);
    }
}

void GameListControl::takeRowWidgetsBack(Widget* row)
{
    if (row->getChildren().empty()) return;
    auto* widgets = static_cast<Layout*>(row->getChildren().at(0));
    // Retaining before removing keeps the set alive once the row drops it. Passing false to
    // removeChild skips cleanup of the set.
    widgets->retain();
    row->removeChild(widgets, false);
    _spareWidgets.push_back(widgets);
}

void GameListControl::lendRowWidgets(Widget* row)
{
    Layout* widgets = nullptr;
    // A fresh set is autoreleased, so the row becomes its only owner. A pooled set gains the row's
    // reference in addChild, and release then drops the pool's reference, which leaves the same
    // single owner.
    if (_spareWidgets.empty()) {
        widgets = makeRowWidgets();
        row->addChild(widgets);
    } else {
        widgets = _spareWidgets.back();
        _spareWidgets.pop_back();
        row->addChild(widgets);
        widgets->release();
    }
    _lentTo.push_back(row);
    const auto& item = *static_cast<const tagGameListItem*>(row->getUserData());
    auto* match = child<Label>(widgets, "MatchOnly");
    match->setString(item.displayedState.matchOnly == 1 ? "比赛专用" : "");
    match->setVisible(item.displayedState.matchOnly == 1);
    auto* index = child<Label>(widgets, "Index");
    index->setString(std::to_string(item.tableId + 1));
    const float width = index->getContentSize().width;
    // A label 85 wide is scaled by 64 / 85, about 0.75. Narrower labels keep scale 1.
    index->setScale(width > kIndexWidest ? kIndexWidest / width : 1.0f);
    auto* table = child<Button>(widgets, "Table");
    // onCellTouched reads these tags back. Table 5's chair 3 gets tag 5 * 4 + 3 = 23.
    table->setTag(item.tableId);
    // A reused button may still carry the pressed look of the row it drew before.
    table->setHighlighted(false);
    for (int k = 0; k < 4; ++k) {
        auto* chair = child<Button>(widgets, "Chair" + std::to_string(k));
        chair->setTag(item.tableId * 4 + k);
        chair->setHighlighted(false);
    }
    // The row's tag keeps whether it was last drawn as a new row.
    drawWidgets(widgets, item, row->getTag() == 1);
}

// A refresh always draws the redrawn variant, and that choice is stored in the row's tag for later
// lending.
void GameListControl::refreshRow(tagGameListItem& item)
{
    drawRow(item, false);
}

void GameListControl::drawRow(tagGameListItem& item, bool newRow)
{
    auto* row = static_cast<Layout*>(item.row);
    if (!row) return;
    // The height is set even when the row holds no widgets, so the list lays out rows out of view
    // at their right size.
    const float h = item.displayedState.mode == 7 ? 2 * kRowHeight : kRowHeight;
    row->setContentSize(Size(kRowWidth, h));
    // lendRowWidgets reads this tag back, so a row coming back into view is drawn in the variant
    // it last had.
    row->setTag(newRow ? 1 : 0);
    if (Layout* widgets = rowWidgets(item)) drawWidgets(widgets, item, newRow);
}

void GameListControl::drawWidgets(Layout* row, const tagGameListItem& item, bool newRow)
{
    const TableStatusBlock& state = item.displayedState;
    const bool four = state.mode == 7;
    const float w = kRowWidth, h = four ? 2 * kRowHeight : kRowHeight;
    // With a width of 960, the table centre is 550. Chairs and names sit at 550 ± 135, that is 415
    // or 685, and avatars at 550 ± 90, that is 460 or 640.
    const float cx = w / 2 + 70;
    row->setContentSize(Size(w, h));
    if (auto* back = child<Button>(row, "BackButton")) {
        back->setContentSize(Size(w, h));
        back->setPosition(Vec2(w / 2, h / 2));
    }
    child<Node>(row, "MatchOnly")->setPosition(Vec2(35, 0.2f * h));
    child<Node>(row, "Index")->setPosition(Vec2(35, h / 2));
    auto* mode = child<Sprite>(row, "GameMode");
    mode->setSpriteFrame(getFrameName(modeFrame(state.mode)));
    mode->setPosition(Vec2(110, h / 2));
    auto* status = child<Sprite>(row, "GameStatus");
    status->setSpriteFrame(getFrameName(statusFrame(state.status, newRow)));
    status->setPosition(Vec2(160, h / 2));
    auto* table = child<Button>(row, "Table");
    table->loadTextureNormal(getFrameName(tableFrame(state.status, newRow)), Widget::TextureResType::PLIST);
    table->setPosition(Vec2(cx, h / 2));
    auto* locker = child<Sprite>(row, "Locker");
    locker->setPosition(Vec2(cx, h / 2));
    locker->setVisible(state.locked != 0);

    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        const bool left = k % 2 == 0;
        const bool shown = k < 2 || four;
        const float dx = left ? -1.0f : 1.0f;
        float y = h / 2, nameY = 0.65f * h, danY = 0.3f * h;
        // A four-player row is 160 high. The upper pair sits at y 120 with the name at 136 and the
        // dan at 108. The lower pair sits at y 40 with the name at 56 and the dan at 28. A
        // two-player row, 80 high, uses y 40, with the name at 52 and the dan at 24.
        if (four) {
            const bool upper = k < 2;
            y = upper ? h / 2 + 40 : h / 2 - 40;
            nameY = upper ? h / 2 + 56 : h / 2 - 24;
            danY = upper ? h / 2 + 28 : h / 2 - 52;
        }
        const GameListModel::ChairContent content = GameListModel::chairContent(item, k);
        // Chairs 2 and 3 of a two-player row get no user, so their avatar and frame fall back to
        // the empty picture even though they are hidden.
        IClientUserItem* user = shown ? item.displayedUsers[k] : nullptr;
        auto* chair = child<Button>(row, "Chair" + n);
        chair->setPosition(Vec2(cx + dx * 135, y));
        chair->setVisible(shown && content.buttonShown);
        child<Sprite>(row, "AvartaBG" + n)->setPosition(Vec2(cx + dx * 90, shown ? y : h / 2));
        child<Sprite>(row, "AvartaBG" + n)->setVisible(shown);
        auto* avatar = child<Sprite>(row, "Avatar" + n);
        avatar->setSpriteFrame(
            getFrameName(user ? ResourceManager::getAvatarImageName(user->FaceId()) : std::string("avatar_none.png")));
        if (user) showCustomFace(avatar, user);
        avatar->setPosition(Vec2(cx + dx * 90, y));
        avatar->setVisible(shown);
        auto* frame = child<Sprite>(row, "AvatarFrame" + n);
        frame->setSpriteFrame(getFrameName(avatarFrameFor(user)));
        frame->setPosition(Vec2(cx + dx * 90, y));
        frame->setVisible(shown);
        auto* name = child<Label>(row, "Player" + n);
        // The colour is still set for hidden chairs. Only their text is emptied.
        name->setString(shown ? toUtf8String(content.name) : "");
        name->setTextColor(content.highlighted ? kHighlightColor : kNormalColor);
        name->setPosition(Vec2(cx + dx * 135, nameY));
        auto* dan = child<Sprite>(row, "Dan" + n);
        // A seated player always shows one (dan 0 shows the first dan); a
        // finished game's player only with a stored dan.
        const bool danShown = shown && (content.seated || content.dan != 0);
        // The dan sprite is never made invisible. A dan that should not show gets the blank frame
        // instead.
        dan->setSpriteFrame(
            getFrameName(danShown ? ResourceManager::getDanImageName(content.dan) : std::string("blank.png")));
        dan->setPosition(Vec2(cx + dx * 135, danY));
    }
    auto* players = child<Sprite>(row, "UserCountImage");
    // The player icon sits 12 above the centre and the count 18 below it. A count of 0 hides the
    // icon and empties the label.
    players->setPosition(Vec2(920, h / 2 + 12));
    players->setVisible(state.userCount != 0);
    auto* count = child<Label>(row, "UserCount");
    count->setString(state.userCount ? std::to_string(state.userCount) : "");
    count->setPosition(Vec2(920, h / 2 - 18));
}

void GameListControl::removeAllRows()
{
    // Widget sets go back to the pool before the rows are removed, so they outlive the rows. This
    // clearing of the rows is also why _lentTo can be emptied.
    for (Widget* row : _lentTo) takeRowWidgetsBack(row);
    _lentTo.clear();
    removeAllItems();
    rowCounter = 0;
}

void GameListControl::onCellTouched(Ref* sender, int event, bool chair)
{
    // Only a finished touch counts, and only while a listener is set.
    if (event != int(Widget::TouchEventType::ENDED) || !onTableClicked) return;
    const int tag = static_cast<Node*>(sender)->getTag();
    // The chair flag chooses how the tag is decoded: the table's tag is the table id, and a
    // chair's tag is table * 4 + chair.
    const GameListModel::Touch touch = chair ? GameListModel::chairTouch(tag) : GameListModel::tableTouch(tag);
    onTableClicked(touch.tableId, touch.chair);
}
