/*
 * Builds the on-screen rows of a tournament's player list and keeps their avatars current. addItem
 * copies the received record into storage that the list itself hands out, builds a layout row over
 * it (button, name and society labels, dan badge, optional blinking member flag, avatar with a
 * frame above it) and registers the copy and the row together with ItemListControl. updateAvatar
 * later finds rows by user id and redraws only their avatar sprite. It relies on the row keeping
 * the child named "Avatar" that addItem creates.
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

void MatchPlayerListControl::addItem(const tagMatchPlayerListItem& record)
{
    // The copy comes from the list's own storage, so when newItem gives none the record is dropped
    // and no row is built.
    tagMatchPlayerListItem* copy = newItem();
    if (!copy) return;
    // A raw byte copy works because the record is a packed struct of integers and UTF-16 arrays
    // with no pointers.
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const float h = kRowHeight;

    auto* row = ui::Layout::create();
    row->setContentSize(Size(kRowWidth, h));
    row->addChild(matchRowButton(kRowWidth, h, rowCounter, "scale9_button_deep.png", ""));
    // Eleven UTF-16 units are read from each field's offset, matching the nickname and society
    // array lengths.
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchPlayerListItem, nickname), 11), 20, kRowNameBrown,
                  Vec2(200, 0.6f * h), "NickName");
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchPlayerListItem, societyName), 11), 16, kRowInfoBrown,
                  Vec2(200, 0.25f * h), "Society");

    Sprite* dan = createFrameSprite(ResourceManager::getDanImageName(copy->dan));
    dan->setAnchorPoint(Vec2(0, 0.5f));
    dan->setPosition(Vec2(130, 0.5f * h));
    dan->setName("Dan");
    row->addChild(dan, 1);

    const std::string flagName = matchtext::memberFlagName(copy->memberLevel);
    if (!flagName.empty()) {
        Sprite* flag = createFrameSprite(flagName);
        flag->setScale(0.6f);
        flag->setName("MemberFlag");
        if (BlinkNode* shine = BlinkNode::create(flag)) {
            shine->setPosition(Vec2(35, 0.5f * h));
            shine->setName("Member");
            row->addChild(shine, 1);
        }
    }

    // The avatar sits at z 1 and the frame at z 2 at the same point and scale, so the frame is
    // drawn over the picture.
    Sprite* avatar = createFrameSprite(ResourceManager::getAvatarImageName(copy->faceId));
    avatar->setScale(0.5f);
    avatar->setPosition(Vec2(90, 0.5f * h));
    avatar->setName("Avatar");
    row->addChild(avatar, 1);
    // The stored record's custom face version is used here; updateAvatar passes a newer one for
    // the same row.
    showAvatar(avatar, copy->userId, copy->faceId, copy->customFaceVersion);

    Sprite* frame = createFrameSprite(matchtext::avatarFrameName(copy->memberLevel));
    frame->setScale(0.5f);
    frame->setPosition(Vec2(90, 0.5f * h));
    frame->setName("AvatarFrame");
    row->addChild(frame, 2);
    ItemListControl::addItem(copy, row);
}

// The second argument is ignored; the stored faceId is kept and only the face version changes.
void MatchPlayerListControl::updateAvatar(uint32_t userId, uint32_t, uint32_t faceVersion)
{
    // Both bounds are checked so a stored record with no matching row is never reached through
    // getItems().
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        const tagMatchPlayerListItem* item = getItem(i);
        // Every row with a matching id is updated, not just the first.
        if (item->userId != userId) continue;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, item->faceId, faceVersion);
    }
}
