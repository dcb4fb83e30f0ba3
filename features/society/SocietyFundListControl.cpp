/*
 * Draws one row of the society fund list from a copied fund record as six labels. Their type,
 * object and colour come from fundStyle, and the record and row are then handed to
 * ItemListControl::addItem.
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

void SocietyFundListControl::addItem(const tagSocietyFundItem& record)
{
    tagSocietyFundItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    const SocietyFundStyle style = fundStyle(*item);
    addSocietyLabel(row, toUtf8String(style.type), 20, kSocietyBrown, {40, 0.5f}, "Type");
    addSocietyLabel(row, toUtf8String(fundOperator(*item)), 20, kSocietyBrown, {180, 0.5f}, "Operator");
    addSocietyLabel(row, toUtf8String(style.object), 20, kSocietyBrown, {340, 0.5f}, "Object");
    // The change figure takes the style's colour, with a dark edge when that colour is light.
    setSocietyTextColor(addSocietyLabel(row, fundChangeText(item->change), 20, style.color, {490, 0.5f}, "deltaFund"),
                        style.color);
    addSocietyLabel(row, toUtf8String(fundReason(*item)), 16, kSocietyBrown, {660, 0.7f}, "reason");
    // Reason and time share x 660: the reason sits above at 0.7 of the row height and the time
    // below at 0.25.
    addSocietyLabel(row, utf8CutAtCharacter(fundTime(*item), 10), 16, kSocietyLightBrown, {660, 0.25f}, "time");
    ItemListControl::addItem(item, row);
}
