/*
 * Turns one ranking record into a list row. It copies the record and marks the row as the player's
 * own society when the ids match. It then draws rank, medal, logo, name, cups and any institute,
 * and passes the copy and the row to ItemListControl::addItem.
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

void SocietyRankListControl::addItem(const tagSocietyRankItem& record)
{
    // If the copy fails, nothing is added.
    tagSocietyRankItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    const uint32_t ownSociety = societyOwnSocietyId();
    // Society id 0 is treated as no society, so no row is marked as own when the player has none.
    // The own row gets kOwnRowFrame instead of a stripe background.
    const bool own = ownSociety != 0 && item->societyId == ownSociety;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    addSocietyNumber(row, std::to_string(item->rank), {30, 0.5f}, "Index");
    const std::string medal = rankMedalName(item->rank);
    // When rankMedalName returns a name, the medal sprite is drawn at the same x as the rank
    // number.
    if (!medal.empty()) addSocietySprite(row, medal, 0.35f, {30, 0.5f});
    addSocietySprite(row, ResourceManager::getSocietyLogoName(item->logo), 0.5f, {105, 0.5f}, "SocietyLogo");
    addSocietyLabel(row, toUtf8String(rankName(*item)), 20, kSocietyBrown, {140, 0.5f, Vec2(0, 0.5f)}, "SocietyName");
    addSocietySprite(row, ItemManager::getSocietyImageName(2), 0.5f, {502, 0.5f, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(item->cups), 20, kSocietyBrown, {505, 0.5f, Vec2(0, 0.5f)}, "Cups");
    // For institute 0 the row has neither the caption nor an institute name.
    if (item->institute != 0) {
        addSocietyLabel(row, "入驻", 14, kSocietyLightBrown, {680, 0.72f});
        Label* institute = addSocietyLabel(row, toUtf8String(ResourceManager::getInstituteName(int(item->institute))),
                                           20, instituteColor(item->institute), {680, 0.35f}, "Institute");
        outlineSocietyLabel(institute);
    }
    // The own row counts for the stripes.
    ItemListControl::addItem(item, row);
}
