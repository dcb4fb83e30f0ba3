/*
 * Adds one challenge application as a row of the list. The row shows the position number tinted by
 * challengePositionTint, the challenger's name and weekly activity, and, when an institute is set,
 * the institute's name in its own colour with a caption. The row is built from a copy of the
 * record, and that copy goes with the row to ItemListControl::addItem.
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

void ChallengeApplicationListControl::addItem(const tagSocietyChallengeApplicationItem& record)
{
    tagSocietyChallengeApplicationItem* item = copyOfSocietyRecord(record);
    // When no copy is made, no row is added.
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), "scale9_button1.png");
    Label* position = addSocietyNumber(row, std::to_string(item->position), {60, 0.5f});
    // The tint depends only on the position value, so equal positions share a colour.
    position->setColor(challengePositionTint(item->position));
    addSocietyLabel(row, toUtf8String(challengeName(*item)), 24, kSocietyBrown, {120, 0.65f, Vec2(0, 0.5f)});
    addSocietyLabel(row, "周活跃度 ", 20, kSocietyBrown, {120, 0.25f, Vec2(0, 0.5f)});
    addSocietyLabel(row, std::to_string(item->weeklyActivity), 20, kSocietyLightBrown, {220, 0.25f, Vec2(0, 0.5f)});
    // With institute 0 the right-hand name and its caption are left out.
    if (item->institute != 0) {
        Label* institute = addSocietyLabel(row, toUtf8String(ResourceManager::getInstituteName(int(item->institute))),
                                           24, instituteColor(item->institute), {400, 0.65f});
        outlineSocietyLabel(institute);
        addSocietyLabel(row, "获得挑战权", 20, kSocietyLightBrown, {400, 0.25f});
    }
    ItemListControl::addItem(item, row);
}
