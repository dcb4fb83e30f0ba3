/*
 * Adds a search result as a striped row whose card shows logo, name, cups and member count, then
 * passes the record copy and the row to ItemListControl::addItem.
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

void SocietySearchListControl::addItem(const tagSocietySearchItem& record)
{
    tagSocietySearchItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    // Search rows always use the stripe background and are never marked as the player's own.
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    addSocietyCard(row, item->logo, searchName(*item), item->cups, item->memberCount, 0.5f);
    ItemListControl::addItem(item, row);
}
