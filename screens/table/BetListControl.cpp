/*
 * Builds one row per stake in a betting detail list and rewrites the amount texts when the masking
 * changes. Each record is copied into an item from newItem and handed with its row to the base
 * list's addItem; setMasked and stakeText find a row's amount label by the name "Bets", so that
 * name ties the three methods together.
 */
#include "screens/table/BetListControl.h"

#include "common/BoundedText.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

std::string BetListControl::amountText(int32_t amount) const
{
    // While masked every amount reads "***"; the list starts masked.
    return _masked ? std::string("***") : std::to_string(amount);
}

void BetListControl::addItem(const tagUserBetsItem& record)
{
    tagUserBetsItem* copy = newItem();
    // Without an item from newItem the stake is dropped with no row.
    if (!copy) return;
    // A byte copy of the packed 28-byte record.
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);

    auto* row = Layout::create();
    row->setContentSize(Size(kRowWidth, kRowHeight));
    Button* background = createFramedButton("popup_menu_bg.png");
    background->setScale9Enabled(true);
    background->setContentSize(Size(kRowWidth * 0.95f, kRowHeight * 0.95f));
    background->setName("Background");
    background->setPosition(Vec2(kRowWidth / 2, kRowHeight / 2));
    row->addChild(background);

    Sprite* silver = createFrameSprite("silver.png");
    silver->setScale(0.4f);
    silver->setAnchorPoint(Vec2(1, 0.5f));
    silver->setPosition(Vec2(90, 0.29f * kRowHeight));
    row->addChild(silver);

    // The nickname is read through boundedText with the array's 11 units as the limit, so a name
    // filling all 11 units is still read within the record.
    Label* nick = createWidgetLabel(toUtf8String(boundedText(copy->nickname, 11)), 16);
    nick->setName("NickName");
    nick->setTextColor(Color4B(_textColour.r, _textColour.g, _textColour.b, 255));
    nick->setPosition(Vec2(100, 0.65f * kRowHeight));
    row->addChild(nick);

    Label* bets = Label::createWithBMFont("num.fnt", amountText(copy->amount));
    // When the bitmap font gives no label a plain one is made; both get the name, scale and colour
    // set below.
    if (!bets) bets = createWidgetLabel(amountText(copy->amount), 24);
    bets->setName("Bets");
    bets->setScale(0.5f);
    bets->setColor(_textColour);
    bets->setAnchorPoint(Vec2(0, 0.5f));
    bets->setPosition(Vec2(100, 0.25f * kRowHeight));
    row->addChild(bets);

    ItemListControl::addItem(copy, row);
}

void BetListControl::setMasked(bool masked)
{
    _masked = masked;
    const auto& rows = getItems();
    // Bounded by both the item count and the row count so neither is read past its end; rows
    // without a "Bets" label are skipped.
    for (int i = 0; i < getItemCount() && i < int(rows.size()); ++i) {
        auto* bets = dynamic_cast<Label*>(rows.at(size_t(i))->getChildByName("Bets"));
        if (bets) bets->setString(amountText(getItem(i)->amount));
    }
}

std::string BetListControl::stakeText(int row) const
{
    const auto& rows = getItems();
    // A row out of range gives an empty string.
    if (row < 0 || row >= int(rows.size())) return {};
    auto* bets = dynamic_cast<Label*>(rows.at(size_t(row))->getChildByName("Bets"));
    return bets ? bets->getString() : std::string();
}
