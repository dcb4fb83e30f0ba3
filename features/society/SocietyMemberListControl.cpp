/*
 * Builds and updates the rows of the society member list. Each row is a layout whose labels and
 * sprites are named ("Avatar", "NickName", "SocietyRight", "Contribution", "Honor", "MatchPlayer",
 * "LastLogonDate") so later calls can find them again with childLabel or getChildByName. addItem
 * stores a copy of the record and passes copy and row together to ItemListControl. The other
 * methods find a row by user id or by the stored pointer and rewrite its named children in place.
 * setOnline and clearOnlineMarks switch the date label between a blue online mark and the stored
 * logon date in brown.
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

// The row is the player's own when its user id is non-zero and equals societyOwnUserId(); that row
// gets kOwnRowFrame instead of the stripe background. A zero id never matches, so records without
// a user are never taken as the player's.
void SocietyMemberListControl::addItem(const tagSocietyMemberItem& record)
{
    tagSocietyMemberItem* item = copyOfSocietyRecord(record);
    // If the record cannot be copied, no row is built and nothing is added.
    if (!item) return;
    const bool own = item->userId != 0 && item->userId == societyOwnUserId();
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    Sprite* avatar = addSocietySprite(row, "avatar_none.png", 0.5f, {40, 0.5f}, "Avatar");
    showAvatar(avatar, item->userId, item->faceId, item->customFaceVersion);
    addSocietySprite(row, memberFrameName(item->vipLevel), 0.5f, {40, 0.5f});
    addSocietyLabel(row, toUtf8String(memberNickname(*item)), 20, kSocietyBrown, {80, 0.65f, Vec2(0, 0.5f)},
                    "NickName");
    const SocietyTextStyle role = memberRoleStyle(item->role);
    setSocietyTextColor(
        addSocietyLabel(row, toUtf8String(role.text), 16, role.color, {80, 0.25f, Vec2(0, 0.5f)}, "SocietyRight"),
        role.color);
    addSocietySprite(row, ResourceManager::getDanImageName(item->dan), 0.625f, {150, 0.25f});
    addSocietyLabel(row, std::to_string(item->contribution), 16, kSocietyBrown, {340, 0.5f}, "Contribution");
    addSocietyLabel(row, std::to_string(item->honour), 16, kSocietyBrown, {440, 0.5f}, "Honor");
    // The board label exists only for a non-zero board; updateItem creates it later if a board is
    // assigned after the row was built.
    if (item->matchBoard != 0)
        addSocietyLabel(row, toUtf8String(matchBoardText(item->matchBoard)), 16, kSocietyBrown, {560, 0.5f},
                        "MatchPlayer");
    addSocietyLabel(row, utf8CutAtCharacter(memberLastLogon(*item), 10), 16, kSocietyBrown, {680, 0.5f},
                    "LastLogonDate");

    // The own row counts for the stripes too.
    ItemListControl::addItem(item, row);
}

// Rows are matched by user id; an unknown id is ignored. The stored copy is overwritten in place,
// so its address stays the same, and removeItem compares by address.
void SocietyMemberListControl::updateItem(const tagSocietyMemberItem& record)
{
    const int index = indexOf(record.userId);
    if (index < 0) return;
    tagSocietyMemberItem* item = getItem(index);
    std::memcpy(static_cast<void*>(item), &record, sizeof record);
    // The record is stored before this check, so data can change even when there is no row widget
    // to redraw.
    if (index >= int(getItems().size())) return;
    Widget* row = getItems().at(size_t(index));

    if (Label* name = childLabel(row, "NickName")) {
        name->setString(toUtf8String(memberNickname(*item)));
        name->setTextColor(kSocietyBrown);
    }
    if (Label* right = childLabel(row, "SocietyRight")) {
        const SocietyTextStyle role = memberRoleStyle(item->role);
        right->setString(toUtf8String(role.text));
        setSocietyTextColor(right, role.color);
    }
    if (Label* contribution = childLabel(row, "Contribution"))
        contribution->setString(std::to_string(item->contribution));
    if (Label* honour = childLabel(row, "Honor")) honour->setString(std::to_string(item->honour));
    // When the board is cleared, the label is emptied and hidden rather than removed, so a later
    // board reuses it.
    Label* board = childLabel(row, "MatchPlayer");
    if (item->matchBoard != 0) {
        const std::string text = toUtf8String(matchBoardText(item->matchBoard));
        if (board) {
            board->setString(text);
            board->setVisible(true);
        } else {
            // A board given later sits nearer the contribution, in the lighter brown.
            addSocietyLabel(static_cast<Layout*>(row), text, 16, kSocietyLightBrown, {520, 0.5f}, "MatchPlayer");
        }
    } else if (board) {
        board->setString("");
        board->setVisible(false);
    }
    // An online mark keeps its colour: the date shows in blue until the marks are cleared.
    if (Label* date = childLabel(row, "LastLogonDate")) date->setString(utf8CutAtCharacter(memberLastLogon(*item), 10));
}

// The match is by pointer, so the caller must pass the stored copy (for example one taken from
// getItem). A separate record with equal content never matches. Only the first match is removed.
void SocietyMemberListControl::removeItem(const tagSocietyMemberItem* record)
{
    if (!record) return;
    for (int i = 0; i < getItemCount(); ++i) {
        if (getItem(i) == record) {
            removeItemAt(i);
            return;
        }
    }
}

// Every row with this user id is marked. The loop stops at the shorter of the record count and the
// widget count.
void SocietyMemberListControl::setOnline(uint32_t userId)
{
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        if (getItem(i)->userId != userId) continue;
        if (Label* date = childLabel(getItems().at(size_t(i)), "LastLogonDate")) {
            date->setString("在线");
            date->setTextColor(Color4B::BLUE);
        }
    }
}

void SocietyMemberListControl::clearOnlineMarks()
{
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        if (Label* date = childLabel(getItems().at(size_t(i)), "LastLogonDate")) {
            date->setString(toUtf8String(memberLastLogon(*getItem(i))));
            date->setTextColor(kSocietyBrown);
        }
    }
}

// The new face version is used together with the stored face id. A row without an "Avatar" sprite
// gives a null cast result here.
void SocietyMemberListControl::updateAvatar(uint32_t userId, uint32_t faceVersion)
{
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        const tagSocietyMemberItem* item = getItem(i);
        if (item->userId != userId) continue;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, item->faceId, faceVersion);
    }
}
