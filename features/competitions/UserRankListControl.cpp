/*
 * Builds one 740 x 64 row per tagUserRankItem and keeps a copy of each in _rows, appended in step
 * with the list's items so index i names the same player in both. Rows read rankType when they are
 * built, so the owner sets it before adding. clearItems empties both and restarts the stripe
 * counter. updateAvatar finds rows by user id and redraws their child named Avatar, and listMutex
 * is held while _rows is changed or walked.
 */
#include "features/competitions/UserRankListControl.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <memory>
#include <mutex>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color4B kRankDarkBrown(108, 49, 10, 255);
const Color4B kRankLightBrown(141, 93, 44, 255);

const char* rankFrameName(uint8_t memberLevel)
{
    // Member level 0 gets the plain frame, 1 the first VIP frame, and anything from 2 up the
    // second.
    if (memberLevel >= 2) return "avatar_frame_vip2.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame.png";
}

} // namespace

void UserRankListControl::addItem(const tagUserRankItem& item)
{
    std::lock_guard<std::mutex> lock(listMutex);
    _rows.push_back(item);
    const tagUserRankItem& row = _rows.back();
    const float h = kRowHeight, middle = kRowHeight / 2;
    // Without a global user the own id is 0. The row background compares each row's user id with
    // this value.
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;

    Layout* layout = createRow(Size(kRowWidth, h), ranking::rowBackground(row.userId == ownId, rowCounter));
    // The counter is advanced after use, so the first row gets counter 0.
    ++rowCounter;

    const std::string rank = std::to_string(row.rank);
    Label* index = Label::createWithBMFont("num.fnt", rank);
    if (!index) index = createWidgetLabel(rank, 24);
    index->setName("Index");
    index->setPosition(Vec2(30, middle));
    layout->addChild(index);
    const std::string medal = ranking::medalPicture(row.rank);
    // Ranks 1 to 3 get a medal drawn over the number at the same spot, one layer higher.
    if (!medal.empty()) {
        Sprite* sprite = createFrameSprite(medal);
        sprite->setName("Medal");
        sprite->setScale(0.35f);
        sprite->setPosition(Vec2(30, middle));
        layout->addChild(sprite, 1);
    }

    Sprite* avatar = createFrameSprite("avatar_none.png");
    avatar->setName("Avatar");
    showAvatar(avatar, row.userId, row.faceId, row.customFaceVersion);
    avatar->setScale(0.5f);
    avatar->setPosition(Vec2(110, middle));
    layout->addChild(avatar);
    Sprite* frame = createFrameSprite(rankFrameName(row.memberLevel));
    frame->setScale(0.5f);
    frame->setPosition(Vec2(110, middle));
    layout->addChild(frame);

    // Names are bounded to the 11 UTF-16 units the record holds, then converted to UTF-8.
    Label* name = createWidgetLabel(toUtf8String(boundedText(row.nickname, 11)), 20);
    name->setName("NickName");
    name->setTextColor(kRankDarkBrown);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(170, 0.7f * h));
    layout->addChild(name);
    Label* society = createWidgetLabel(toUtf8String(boundedText(row.societyName, 11)), 16);
    society->setName("Society");
    society->setTextColor(kRankLightBrown);
    society->setAnchorPoint(Vec2(0, 0.5f));
    society->setPosition(Vec2(170, 0.25f * h));
    layout->addChild(society);

    Sprite* valueBack = createFrameSprite("user_score_bg.png");
    valueBack->setScaleX(1.25f);
    valueBack->setPosition(Vec2(520, middle));
    layout->addChild(valueBack);
    // For types outside 0..10, valueName is empty and the value, side picture and icon are all
    // left out.
    const ranking::RowLook look = ranking::rowLook(rankType);
    if (!look.valueName.empty()) {
        // Score types show score; types 3..10 show value. Example: type 6, rank 2, value 40 shows
        // 40, with the type's badge on the right.
        const int32_t value = look.showsScore ? row.score : row.value;
        Label* number = Label::createWithBMFont("num.fnt", std::to_string(value));
        if (!number) number = createWidgetLabel(std::to_string(value), 20);
        number->setName(look.valueName);
        number->setScale(0.65f);
        number->setPosition(Vec2(520, middle));
        layout->addChild(number, 1);
        Sprite* right = nullptr;
        if (look.showsScore) {
            right = createFrameSprite(ResourceManager::getDanImageName(row.dan));
            right->setName("Dan");
        } else if (ranking::earnsBadge(rankType, row.rank, row.value)) {
            right = createFrameSprite(ranking::badgePicture(look.badgeTitle));
            right->setName("Badge");
            right->setScale(0.75f);
        }
        if (right) {
            right->setPosition(Vec2(660, middle));
            layout->addChild(right);
        }
        Sprite* icon = createFrameSprite(look.icon);
        icon->setName("Icon");
        icon->setScale(0.75f);
        icon->setPosition(Vec2(440, middle));
        layout->addChild(icon, 1);
    }
    // Appended last, so the list item index matches the row's index in _rows, which updateAvatar
    // and getItem rely on.
    pushBackCustomItem(layout);
}

void UserRankListControl::clearItems()
{
    std::lock_guard<std::mutex> lock(listMutex);
    _rows.clear();
    removeAllItems();
    // The stripe restarts, so a refilled list again begins with scale9_button1.png. The selection
    // is reset because its rows are gone.
    rowCounter = 0;
    selectedRow = kNoSelection;
}

void UserRankListControl::updateAvatar(uint32_t userId, uint32_t, uint32_t version)
{
    std::lock_guard<std::mutex> lock(listMutex);
    for (size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].userId != userId) continue;
        // Relies on list item i matching _rows[i]. The dynamic_cast yields null if the child is
        // missing or is not a Sprite, and that row is skipped. The stored face id is reused with
        // the new version.
        Widget* item = ListView::getItem(ssize_t(i));
        auto* avatar = item ? dynamic_cast<Sprite*>(item->getChildByName("Avatar")) : nullptr;
        if (avatar) showAvatar(avatar, userId, _rows[i].faceId, version);
    }
}
