/*
 * Builds the rows of the society event list and keeps their avatars current. addItem copies the
 * event record, draws its row and stores both at the top or the end. The item array is kept in row
 * order, so index i of items matches widget i, and updateAvatar relies on that match.
 */
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyListRows.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace societyrows;

bool SocietyEventListControl::addItem(const tagRTSocietyEventInfo& record, bool toTop)
{
    // A record with an overlong text is refused before any storage is taken.
    if (record.textLength > kSocietyEventMaxText) return false;
    tagRTSocietyEventInfo* item = copyOfSocietyRecord(record);
    if (!item) return false;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    if (Widget* background = row->getChildByName<Widget*>("Button")) background->setOpacity(20);
    const tagSocietyChatSender sender = item->sender;
    Sprite* avatar = addSocietySprite(row, "avatar_none.png", 0.5f, {40, 0.5f}, "Avatar");
    showAvatar(avatar, sender.userId, sender.faceId, sender.customFaceVersion);
    addSocietySprite(row, societyAvatarFrame(sender.memberLevel), 0.5f, {40, 0.5f});
    const SocietyRoleLook role = societyRoleLook(sender.role);
    setSocietyTextColor(addSocietyLabel(row, toUtf8String(role.text), 16, Color4B(role.r, role.g, role.b, 255),
                                        {80, 0.7f, Vec2(0, 0.5f)}, "Role"),
                        Color4B(role.r, role.g, role.b, 255));
    addSocietyLabel(row, toUtf8String(boundedText(sender.nickname, 11)), 16, kSocietyBrown, {140, 0.7f, Vec2(0, 0.5f)},
                    "NickName");
    addSocietyLabel(row, toUtf8String(societyEventTime(item->hour, item->minute)), 16, kSocietyLightBrown,
                    {730, 0.7f, Vec2(1, 0.5f)}, "Time");
    // Kinds 1 and 2 have their own icons, and every other kind shares the third.
    const char* icon = item->kind == 1 ? "image_play_game.png"
        : item->kind == 2              ? "match_table_game.png"
                                       : "image_typhon.png";
    addSocietySprite(row, icon, 0.6f, {80, 0.3f});
    std::u16string text = boundedText(item->text, item->textLength);
    // A kind 2 event without text still gets a fixed caption.
    if (item->kind == 2 && text.empty()) text = u"分享了棋谱";
    addSocietyLabel(row, toUtf8String(text), 16, kSocietyBrown, {130, 0.3f, Vec2(0, 0.5f)}, "Text");

    // The record and the row are added by hand so that both can go to index 0 together.
    items.Add(item);
    ++rowCounter;
    if (toTop) {
        tagRTSocietyEventInfo** data = items.GetData();
        // After Add, the new pointer is last, and rotating by one brings it to the front: [a, b,
        // c, d] becomes [d, a, b, c], matching the row inserted at 0.
        std::rotate(data, data + items.GetSize() - 1, data + items.GetSize());
        insertCustomItem(row, 0);
    } else {
        pushBackCustomItem(row);
    }
    return true;
}

void SocietyEventListControl::updateAvatar(uint32_t userId, uint32_t faceVersion)
{
    // The loop is bounded by both counts, so a record without a widget is never used to reach a
    // row.
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        tagRTSocietyEventInfo* item = getItem(i);
        if (item->sender.userId != userId) continue;
        // The record's face version is written back, so the record matches the picture now shown.
        tagSocietyChatSender sender = item->sender;
        sender.customFaceVersion = faceVersion;
        item->sender = sender;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, sender.faceId, faceVersion);
        // Only the first row of the sender.
        return;
    }
}
