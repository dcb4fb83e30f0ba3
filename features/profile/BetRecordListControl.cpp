/*
 * Builds one 700 x 150 row per bet record: a background board and a gain box at depth 0, then the
 * names, result, marker, stake and net gain above them at depth 1. Texts, pictures and positions
 * come from BetRecordRow::of applied to the stored copy, so the row and the list's item describe
 * the same bytes.
 */
#include "features/profile/BetRecordListControl.h"

#include "common/BoundedText.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kBetRecordBrown(108, 49, 10);
const Color3B kBetRecordSmall(141, 93, 44);

// Converts the UTF-16 text for the widget label and applies the colour fully opaque.
Label* betRecordText(const std::u16string& text, float size, const Color3B& colour)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    return label;
}

Label* betRecordNumber(const std::string& text)
{
    // Falls back to a plain 24-point label when the bitmap font label cannot be made, so callers
    // still get a label to place.
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    return label;
}

} // namespace

void BetRecordListControl::addItem(const tagGameBetRecordItem& record)
{
    tagGameBetRecordItem* copy = newItem();
    // When newItem yields nothing, the record is dropped and no row is built.
    if (!copy) return;
    // The record is copied byte for byte into the list's own storage; the row's content is then
    // derived from that copy.
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const BetRecordRow content = BetRecordRow::of(*copy, kRowHeight);
    const float middle = kRowHeight / 2;

    Layout* row = createRow(Size(kRowWidth, kRowHeight), "scale9_button1.png");

    // The board is centred at x 270, under the result picture; the gain box at x 600 holds the
    // caption, the silver icon and the gain number, stacked at 0.8, 0.6 and 0.35 of the height.
    Sprite* board = createFrameSprite("bet_record_list_bg.png");
    board->setPosition(Vec2(270, middle));
    row->addChild(board);
    Scale9Sprite* gainBox = createFrameScale9("scale9_bg3.png");
    gainBox->setContentSize(Size(140, 120));
    gainBox->setPosition(Vec2(600, middle));
    row->addChild(gainBox);

    Label* left = betRecordText(content.leftName, 24, kBetRecordBrown);
    left->setName("LeftName");
    // With the 150 row height the names sit at y 105, the left one at x 120 and the right one at x
    // 420.
    left->setPosition(Vec2(120, 0.7f * kRowHeight));
    row->addChild(left, 1);
    Label* right = betRecordText(content.rightName, 24, kBetRecordBrown);
    right->setName("RightName");
    right->setPosition(Vec2(420, 0.7f * kRowHeight));
    row->addChild(right, 1);
    Label* third = betRecordText(content.thirdText, 14, kBetRecordSmall);
    third->setName("ThirdText");
    third->setPosition(Vec2(600, 0.15f * kRowHeight));
    row->addChild(third, 1);

    Sprite* result = createFrameSprite(content.resultPicture);
    result->setName("Result");
    result->setPosition(Vec2(270, 0.7f * kRowHeight));
    row->addChild(result, 1);
    Sprite* marker = createFrameSprite(content.markerPicture);
    marker->setName("Marker");
    marker->setPosition(Vec2(content.markerX, content.markerY));
    row->addChild(marker, 1);
    Label* stake = betRecordNumber(std::to_string(content.stake));
    stake->setName("Stake");
    stake->setColor(Color3B::YELLOW);
    stake->setScale(0.7f);
    // Anchored on its left edge, so the number grows rightward from stakeX, five units right of
    // the marker's column.
    stake->setAnchorPoint(Vec2(0, 0.5f));
    stake->setPosition(Vec2(content.stakeX, content.stakeY));
    row->addChild(stake, 1);

    Label* caption = betRecordText(u"净收益", 16, kBetRecordBrown);
    caption->setPosition(Vec2(600, 0.8f * kRowHeight));
    row->addChild(caption, 1);
    Sprite* silver = createFrameSprite("silver.png");
    silver->setScale(0.75f);
    silver->setPosition(Vec2(600, 0.6f * kRowHeight));
    row->addChild(silver, 1);
    Label* gain = betRecordNumber(std::to_string(content.gain));
    gain->setName("Gain");
    // A gain of zero is no loss and is drawn green.
    gain->setColor(content.gainIsLoss ? Color3B(230, 40, 40) : Color3B(40, 170, 40));
    gain->setPosition(Vec2(600, 0.35f * kRowHeight));
    row->addChild(gain, 1);

    // Hands the copy and its finished row to the base list.
    ItemListControl::addItem(copy, row);
}
