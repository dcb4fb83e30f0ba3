/*
 * Builds the rows of the society exchange-match list and renames societies in rows already shown.
 * Each record is copied and drawn as one row, with the two societies on either side of a centred
 * status, and is stored with its row at the end. updateSocietyName walks items and widgets by the
 * same index.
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

void SocietyExchangeListControl::addItem(const tagSocietyExchangeListItemEx& record)
{
    tagSocietyExchangeListItemEx* item = copyOfSocietyRecord(record);
    if (!item) return;
    const uint32_t ownSociety = societyOwnSocietyId();
    // A row is the player's own when their society, if they have one, is either side; society id 0
    // never matches.
    const bool own = ownSociety != 0 && (item->sideA == ownSociety || item->sideB == ownSociety);
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    const SocietyTextStyle status = exchangeStatusStyle(item->status);
    Label* statusLabel = addSocietyLabel(row, toUtf8String(status.text), 20, status.color, {360, 0.65f}, "Status");
    outlineSocietyStatus(statusLabel, status.color);
    // A logo of -1 draws no sprite, and other values are cast to unsigned for the name lookup.
    if (item->logoA != -1)
        addSocietySprite(row, ResourceManager::getSocietyLogoName(unsigned(item->logoA)), 0.5f, {260, 0.5f});
    if (item->logoB != -1)
        addSocietySprite(row, ResourceManager::getSocietyLogoName(unsigned(item->logoB)), 0.5f, {460, 0.5f});
    // Name A is right-anchored at 230 and name B left-anchored at 490, so both grow away from the
    // status at 360.
    addSocietyLabel(row, toUtf8String(exchangeNameA(*item)), 20, kSocietyBrown, {230, 0.5f, Vec2(1, 0.5f)},
                    "InviteSociety");
    addSocietyLabel(row, toUtf8String(exchangeNameB(*item)), 20, kSocietyBrown, {490, 0.5f, Vec2(0, 0.5f)},
                    "ObjectSociety");
    setSocietyTextColor(
        addSocietyLabel(row, toUtf8String(exchangeDayText(item->day)), 16, Color4B::RED, {360, 0.25f}, "MatchTime"),
        Color4B::RED);

    // A match of the player's society leaves the stripes of the others as they were.
    items.Add(item);
    pushBackCustomItem(row);
    if (!own) ++rowCounter;
}

void SocietyExchangeListControl::updateSocietyName(uint32_t societyId, const std::u16string& name)
{
    // Id 0 is ignored, so rows with an unset side are never renamed.
    if (societyId == 0) return;
    const std::string shown = toUtf8String(name);
    for (int i = 0; i < getItemCount(); ++i) {
        tagSocietyExchangeListItemEx* item = getItem(i);
        // A record without its widget still gets the new stored name, because childLabel returns
        // null for a null row.
        Widget* row = i < int(getItems().size()) ? getItems().at(size_t(i)) : nullptr;
        if (item->sideA == societyId) {
            storeFieldText(*item, offsetof(tagSocietyExchangeListItemEx, nameA), 11, name);
            if (Label* label = childLabel(row, "InviteSociety")) label->setString(shown);
        }
        // This is not an else: a match with the same society on both sides renames both names.
        if (item->sideB == societyId) {
            storeFieldText(*item, offsetof(tagSocietyExchangeListItemEx, nameB), 11, name);
            if (Label* label = childLabel(row, "ObjectSociety")) label->setString(shown);
        }
    }
}
