/*
 * Builds and drives the rows of the collective games list. addItem copies a game record under
 * listMutex, builds a row around it and hands both to ItemListControl::addItem. The row's widgets
 * carry names ("Button", "Play0", "Play1", "TimeLeft") that showRowState, updateTimeLeft and
 * onRowButton later look up. Selection only toggles the background's enabled state and the hidden
 * play button. onRowButton turns the play button's tag and name into a controller call.
 */
#include "features/institute/InstituteGameListControl.h"

#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/institute/InstituteRules.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <mutex>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color4B kGameListBrown(108, 49, 10, 255);

Label* gameListNumber(const std::string& text)
{
    // Falls back to a 24-point widget label when the bitmap font cannot be made, so the row still
    // gets its number without num.fnt.
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 24);
}

void placeGameSprite(Node* row, const std::string& frame, const Vec2& at, float scale)
{
    Sprite* sprite = createFrameSprite(frame);
    sprite->setScale(scale);
    sprite->setPosition(at);
    row->addChild(sprite);
}

} // namespace

void InstituteGameListControl::addItem(const tagInstituteGameItem& game, bool ownGame, int ownSide)
{
    // The lock covers the copy, the row building and the hand-over to the base list, so the record
    // and its row go in together.
    std::lock_guard<std::mutex> lock(listMutex);
    tagInstituteGameItem* copy = newItem();
    // With no record slot nothing is added and no row is built.
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &game, sizeof game);
    const float h = kRowHeight;

    auto* row = Layout::create();
    row->setContentSize(Size(kRowWidth, h));
    // Rows alternate between two backgrounds by the parity of rowCounter. The name "Button" is
    // what showRowState looks up to disable it on selection.
    Button* background = createButton(rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png",
                                      "scale9_button6.png", "scale9_button6.png");
    background->setScale9Enabled(true);
    background->setContentSize(Size(kRowWidth, h));
    background->setName("Button");
    background->setPosition(Vec2(kRowWidth / 2, h / 2));
    row->addChild(background);
    auto* inner = createFrameScale9("scale9_bg3.png");
    // A 520 x 150 panel centred in the 560 x 180 row leaves 20 px on each side and 15 px above and
    // below.
    inner->setContentSize(Size(520, 150));
    inner->setPosition(Vec2(kRowWidth / 2, h / 2));
    row->addChild(inner);

    const institute::GameRowPictures pictures = institute::gameRowPictures(copy->state, copy->sideToMove);
    const uint32_t sects[2] = {copy->sectA, copy->sectB};
    const uint32_t participants[2] = {copy->participantsA, copy->participantsB};
    // Side 0 sits left and side 1 right: names and stones at x 150 and 410, and logo, player icon
    // and count at x 60 and 500.
    for (int side = 0; side < 2; ++side) {
        Label* name = createWidgetLabel(toUtf8String(ResourceManager::getInstituteName(int(sects[side]))), 24);
        name->setName(side == 0 ? "SectA" : "SectB");
        name->setTextColor(Color4B(255, 255, 0, 255));
        name->enableOutline(kGameListBrown, 2);
        name->setPosition(Vec2(150 + 260 * side, 0.7f * h));
        row->addChild(name);
        placeGameSprite(row, ResourceManager::getSocietyLogoName(sects[side]), Vec2(60 + 440 * side, 0.64f * h), 0.75f);
        placeGameSprite(row, "players.png", Vec2(60 + 440 * side, 0.32f * h), 0.45f);
        Label* count = gameListNumber(std::to_string(participants[side]));
        count->setScale(0.5f);
        count->setPosition(Vec2(60 + 440 * side, 0.2f * h));
        row->addChild(count);
        Sprite* stone = createFrameSprite(pictures.stone[side]);
        stone->setName(side == 0 ? "Stone0" : "Stone1");
        stone->setPosition(Vec2(150 + 260 * side, 0.45f * h));
        row->addChild(stone);
    }
    Sprite* badge = createFrameSprite(pictures.badge);
    badge->setName("Result");
    badge->setScale(1.25f);
    badge->setPosition(Vec2(280, 0.7f * h));
    row->addChild(badge);

    // Only running games show the side-to-move label and arrow.
    const bool running = institute::gameIsRunning(copy->state);
    if (running) {
        Label* toMove = createWidgetLabel("行棋方", 16);
        toMove->setTextColor(Color4B(7, 148, 0, 255));
        // The green is too light for 16 px on the row's pale panel: a dark rim.
        toMove->enableOutline(Color4B(0, 0, 0, 255), 2);
        toMove->setPosition(Vec2(280, 0.45f * h));
        row->addChild(toMove);
        Sprite* arrow = createFrameSprite("to.png");
        arrow->setName("ToMove");
        arrow->setScale(0.35f);
        const bool blackToMove = copy->sideToMove == 0;
        // Black to move (sideToMove 0) puts the arrow flipped at x 240, left of the label toward
        // side 0's column. White to move puts it unflipped at x 320.
        arrow->setFlippedX(blackToMove);
        arrow->setPosition(Vec2(blackToMove ? 240 : 320, 0.45f * h));
        row->addChild(arrow);
    }
    // The play button goes only into rows that showsPlayButton allows, and it starts hidden until
    // selectRow shows it.
    if (institute::showsPlayButton(ownGame, copy->state, copy->sideToMove, ownSide)) {
        Button* play = createButton("std_btn_4x_deep.png", "", "");
        // Name and tag carry the own side and that side's sect id, which onRowButton turns into
        // onPlay(tag, side). For example, own side 1 with sectB 7 gives "Play1" and tag 7.
        play->setName(ownSide == 0 ? "Play0" : "Play1");
        play->setTag(int(sects[ownSide == 0 ? 0 : 1]));
        play->setScale(0.45f);
        play->setPosition(Vec2(ownSide == 0 ? 150 : 410, 0.2f * h));
        play->setPressedActionEnabled(true);
        play->setZoomScale(-0.1f);
        play->setTitleFontName(kWidgetFont);
        play->setTitleFontSize(36);
        play->setTitleColor(Color3B(108, 49, 10));
        play->setTitleText("出谋划策");
        // Brown on the orange button reads only with a light rim.
        if (Label* title = play->getTitleRenderer()) title->enableOutline(Color4B(255, 236, 200, 255), 2);
        play->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onRowButton(sender, type); });
        play->setVisible(false);
        row->addChild(play);
    }
    Sprite* corner = createFrameSprite(pictures.corner);
    corner->setName("Corner");
    corner->setScale(0.5f);
    corner->setAnchorPoint(Vec2(0, 1));
    corner->setPosition(Vec2(0, h));
    row->addChild(corner);
    // Starts empty; updateTimeLeft fills it.
    Label* timeLeft = gameListNumber("");
    timeLeft->setName("TimeLeft");
    timeLeft->setScale(0.5f);
    timeLeft->setPosition(Vec2(280, 0.32f * h));
    row->addChild(timeLeft);

    ItemListControl::addItem(copy, row);
}

void InstituteGameListControl::showRowState(int row, bool selected)
{
    // The record check comes first, so a row index past the list never reaches the ListView
    // lookup.
    Widget* item = getItem(row) ? ListView::getItem(ssize_t(row)) : nullptr;
    if (!item) return;
    if (auto* background = dynamic_cast<Button*>(item->getChildByName("Button"))) background->setEnabled(!selected);
    for (const char* name : {"Play0", "Play1"})
        if (Node* play = item->getChildByName(name)) play->setVisible(selected);
}

void InstituteGameListControl::selectRow(int row)
{
    if (row < 0 || row >= int(getItems().size())) return;
    // Every row is redrawn, so selecting one row deselects the previous one.
    for (int i = 0; i < int(getItems().size()); ++i) showRowState(i, i == row);
    selectedRow = row;
}

void InstituteGameListControl::resetSelection()
{
    for (int i = 0; i < int(getItems().size()); ++i) showRowState(i, false);
    selectedRow = kNoSelection;
}

void InstituteGameListControl::updateTimeLeft(uint16_t seconds)
{
    // A hidden list skips the relabelling.
    if (!isVisible()) return;
    // The loop is bounded by both the record count and the widget count, so neither is indexed
    // past the other.
    for (int i = 0; i < int(getItems().size()) && i < getItemCount(); ++i) {
        auto* label = dynamic_cast<Label*>(ListView::getItem(ssize_t(i))->getChildByName("TimeLeft"));
        if (label) label->setString(institute::timeLeftText(seconds, institute::gameIsRunning(getItem(i)->state)));
    }
}

void InstituteGameListControl::onRowButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a finished touch with a controller set does anything. The widget's name picks the call
    // and its tag is passed as the id; unknown names are ignored.
    if (type != Widget::TouchEventType::ENDED || !_controller) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const uint32_t tag = uint32_t(widget->getTag());
    const std::string& name = widget->getName();
    if (name == "ShowBet") {
        _controller->onShowBet(tag);
    } else if (name == "Play0") {
        _controller->onPlay(tag, 0);
    } else if (name == "Play1") {
        _controller->onPlay(tag, 1);
    }
}
