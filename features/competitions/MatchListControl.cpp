/*
 * Appends tournament rows and refreshes them in place. Each row is a layout holding a background
 * button, text labels and sprites, each given a name. The update path later finds the status
 * sprite and the player count again by those names. addItem keeps its own copy of each record, and
 * updateItem overwrites that copy when the same match arrives again.
 */
#include "features/competitions/MatchListControl.h"
#include "features/competitions/MatchListRows.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/competitions/MatchListText.h"
#include "widgets/BlinkNode.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <memory>

using namespace cocos2d;
using namespace matchrows;

void MatchListControl::addItem(const tagMatchListItem& record)
{
    // A null slot from newItem means the record is dropped and no row is built.
    tagMatchListItem* copy = newItem();
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const float h = kRowHeight;

    auto* row = ui::Layout::create();
    row->setContentSize(Size(kRowWidth, h));
    // The background alternates between two frames by the parity of rowCounter, so neighbouring
    // rows differ.
    row->addChild(matchRowButton(kRowWidth, h, rowCounter, "scale9_button3.png", "scale9_button3.png"));

    Sprite* icon = createFrameSprite("match_icon.png");
    icon->setPosition(Vec2(140, 0.6f * h));
    row->addChild(icon, 1);
    // Text fields are read by their offset in the copied record with an explicit bound, not as
    // terminated strings.
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchListItem, name), 13), 24, kRowNameBrown, Vec2(200, 0.75f * h),
                  "MatchName");
    matchRowLabel(row, u"举办房间:" + fieldText(*copy, offsetof(tagMatchListItem, roomName), 16), 20, kRowInfoBrown,
                  Vec2(200, 0.45f * h), "RoomServerName");

    // The name set here is what updateItem looks up to swap the frame.
    Sprite* status = createFrameSprite(matchtext::statusFrameName(copy->state));
    status->setAnchorPoint(Vec2(0, 1));
    status->setPosition(Vec2(0, h));
    status->setName("MatchStatus");
    row->addChild(status, 1);

    Sprite* players = createFrameSprite("players.png");
    players->setScale(0.6f);
    players->setAnchorPoint(Vec2(1, 0.5f));
    players->setPosition(Vec2(135, 0.2f * h));
    row->addChild(players, 1);
    // The bitmap-font number falls back to a plain label when the font cannot be created.
    Label* count = matchNumberLabel(std::to_string(copy->players));
    count->setScale(0.7f);
    count->setAnchorPoint(Vec2(0, 0.5f));
    count->setPosition(Vec2(140, 0.2f * h - 2));
    count->setName("MatchPlayers");
    row->addChild(count, 1);

    matchRowLabel(row, matchtext::ruleAndTimeText(*copy), 20, kRowInfoBrown, Vec2(200, 0.3f * h), "Rule");
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchListItem, startTime), 32), 20, kRowInfoBrown,
                  Vec2(200, 0.15f * h), "Time");
    ItemListControl::addItem(copy, row);
}

void MatchListControl::updateItem(const tagMatchListItem& record)
{
    // The match id is the key. An id that is not listed returns before anything is written.
    const int index = indexOf(record.matchId);
    if (index < 0) return;
    tagMatchListItem* item = getItem(index);
    // The whole stored record is replaced, including fields whose labels are not redrawn below.
    std::memcpy(static_cast<void*>(item), &record, sizeof record);
    // The record and row sequences are checked apart, so a record without a row still takes the
    // new data.
    if (index >= int(getItems().size())) return;
    Widget* row = getItems().at(size_t(index));
    if (auto* status = dynamic_cast<Sprite*>(row->getChildByName("MatchStatus")))
        status->setSpriteFrame(ResourceManager::getFrameName(matchtext::statusFrameName(item->state)));
    if (auto* count = dynamic_cast<Label*>(row->getChildByName("MatchPlayers")))
        count->setString(std::to_string(item->players));
}
