/*
 * Row building and row updates for the society list controls: members, fund entries, applications,
 * exchange matches, ranking, recruit and search results, challenge applications and events. Every
 * addItem copies the incoming record into storage from ItemListControl::newItem and returns
 * quietly if none comes back. It then builds a Layout row of labels and sprites placed by RowPlace
 * and registers record and row together. Update methods find a record by index and reach its
 * widget at the same index of getItems(), then change children looked up by the names given at
 * creation. The player's user and society ids, read from CGlobalUserInfo, decide which rows get
 * the own-row frame.
 */
#include "features/society/SocietyListControls.h"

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

namespace {

// Background frame for rows that belong to the player, used instead of the stripe in the member,
// exchange and rank lists.
const char* const kOwnRowFrame = "scale9_button6.png";

// Returns 0 when no global user info exists; callers require a nonzero id before comparing, so 0
// never marks a row as own.
uint32_t societyOwnUserId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

uint32_t societyOwnSocietyId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyId : 0;
}

// Placement of a row child: x in row units, y as a fraction of the row height, and a centred
// anchor unless one is given. Example: on a row 80 high, yFraction 0.25 puts the anchor at y 20.
struct RowPlace {
    float x;
    float yFraction;
    Vec2 anchor = Vec2(0.5f, 0.5f);
};

// The row must already have its content size, since y is taken from its height. A name is set only
// where childLabel or getChildByName looks the child up later.
Label* addSocietyLabel(Layout* row, const std::string& text, float size, const Color4B& color, const RowPlace& place,
                       const char* name = nullptr)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(place.anchor);
    label->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) label->setName(name);
    row->addChild(label);
    return label;
}

Sprite* addSocietySprite(Layout* row, const std::string& frame, float scale, const RowPlace& place,
                         const char* name = nullptr)
{
    // Scale changes the sprite's extent around its anchor, not where the anchor lands.
    Sprite* sprite = createFrameSprite(frame);
    sprite->setScale(scale);
    sprite->setAnchorPoint(place.anchor);
    sprite->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) sprite->setName(name);
    row->addChild(sprite);
    return sprite;
}

// Rank numbers are drawn in the bitmap digits; the widget font stands in when they are missing.
Label* addSocietyNumber(Layout* row, const std::string& text, const RowPlace& place, const char* name = nullptr)
{
    // No text colour is set here; the challenge list tints its digits with setColor afterwards.
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    label->setAnchorPoint(place.anchor);
    label->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) label->setName(name);
    row->addChild(label);
    return label;
}

void outlineSocietyLabel(Label* label)
{
    // A fixed brown edge of 2, used for status texts and institute names whatever their colour.
    label->enableOutline(kSocietyBrown, 2);
}

// Red, magenta and the fund green are too light to read on the pale rows by
// themselves: such texts get a thin dark edge, the browns and blue none.
void setSocietyTextColor(Label* label, const Color4B& color)
{
    label->setTextColor(color);
    // Converts an sRGB channel to linear light before weighting, as in the standard
    // relative-luminance formula.
    auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
    // Example: pure red gives 0.2126 and gets the edge, while pure blue gives 0.0722 and gets
    // none. A fully transparent colour never gets one.
    if (color.a != 0 && luminance > 0.15) {
        label->enableOutline(Color4B(30, 12, 0, 255), 1);
    } else if (label->getOutlineSize() > 0) {
        // Clears an edge left by an earlier colour when a label is recoloured dark. disableEffect
        // removes every label effect, not only the outline.
        label->disableEffect();
    }
}

template <typename Record>
Record* copyOfSocietyRecord(const Record& record)
{
    // The whole record is copied bytewise. A null from newItem is passed on, and every addItem
    // then returns without building a row.
    Record* copy = ItemListControl<Record>::newItem();
    if (copy) std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    return copy;
}

Label* childLabel(Widget* row, const char* name)
{
    // Returns null for a null row, a missing child or a child that is not a Label, so callers can
    // skip absent widgets.
    return row ? dynamic_cast<Label*>(row->getChildByName(name)) : nullptr;
}

} // namespace

// ---- members ----

void SocietyMemberListControl::addItem(const tagSocietyMemberItem& record)
{
    tagSocietyMemberItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    const bool own = item->userId != 0 && item->userId == societyOwnUserId();
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    // A placeholder picture goes in first, and showAvatar then fills it for this user, face and
    // custom face version. The frame is laid over it at the same spot.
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
    // The board label exists only for a nonzero board, so updateItem may have to create it later.
    if (item->matchBoard != 0)
        addSocietyLabel(row, toUtf8String(matchBoardText(item->matchBoard)), 16, kSocietyBrown, {560, 0.5f},
                        "MatchPlayer");
    // The logon text goes through utf8CutAtCharacter with 10, as updateItem also does.
    addSocietyLabel(row, utf8CutAtCharacter(memberLastLogon(*item), 10), 16, kSocietyBrown, {680, 0.5f},
                    "LastLogonDate");

    // The own row counts for the stripes too.
    ItemListControl::addItem(item, row);
}

void SocietyMemberListControl::updateItem(const tagSocietyMemberItem& record)
{
    // The member is found by user id, and an unknown member changes nothing. The whole stored
    // record is replaced before any widget is touched.
    const int index = indexOf(record.userId);
    if (index < 0) return;
    tagSocietyMemberItem* item = getItem(index);
    std::memcpy(static_cast<void*>(item), &record, sizeof record);
    // With no widget at this index, only the record is updated.
    if (index >= int(getItems().size())) return;
    Widget* row = getItems().at(size_t(index));

    if (Label* name = childLabel(row, "NickName")) {
        name->setString(toUtf8String(memberNickname(*item)));
        // The brown is restored on every update, whatever colour the name had.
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
    Label* board = childLabel(row, "MatchPlayer");
    // Three cases: a board with a label updates and shows it, a board without a label creates one,
    // and no board hides an existing label and empties its text.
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

void SocietyMemberListControl::removeItem(const tagSocietyMemberItem* record)
{
    // Matches by pointer identity with the stored records, so only a pointer taken from getItem
    // finds its row; a copy or null removes nothing.
    if (!record) return;
    for (int i = 0; i < getItemCount(); ++i) {
        if (getItem(i) == record) {
            removeItemAt(i);
            return;
        }
    }
}

void SocietyMemberListControl::setOnline(uint32_t userId)
{
    // Every row of the user is marked, not only the first. The stored logon date is left as it is,
    // so clearOnlineMarks can put it back.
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
    // Restores each row's date text from its record and resets the colour to brown, for marked and
    // unmarked rows alike.
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        if (Label* date = childLabel(getItems().at(size_t(i)), "LastLogonDate")) {
            date->setString(toUtf8String(memberLastLogon(*getItem(i))));
            date->setTextColor(kSocietyBrown);
        }
    }
}

void SocietyMemberListControl::updateAvatar(uint32_t userId, uint32_t faceVersion)
{
    // Refreshes the picture of every row of the user, but only the sprite changes: the stored
    // record keeps its old face version.
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        const tagSocietyMemberItem* item = getItem(i);
        if (item->userId != userId) continue;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, item->faceId, faceVersion);
    }
}

// ---- fund ----

void SocietyFundListControl::addItem(const tagSocietyFundItem& record)
{
    // Type, operator and object go at x 40, 180 and 340, the coloured change at 490, and the
    // reason above the time at 660.
    tagSocietyFundItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    const SocietyFundStyle style = fundStyle(*item);
    addSocietyLabel(row, toUtf8String(style.type), 20, kSocietyBrown, {40, 0.5f}, "Type");
    addSocietyLabel(row, toUtf8String(fundOperator(*item)), 20, kSocietyBrown, {180, 0.5f}, "Operator");
    addSocietyLabel(row, toUtf8String(style.object), 20, kSocietyBrown, {340, 0.5f}, "Object");
    setSocietyTextColor(addSocietyLabel(row, fundChangeText(item->change), 20, style.color, {490, 0.5f}, "deltaFund"),
                        style.color);
    addSocietyLabel(row, toUtf8String(fundReason(*item)), 16, kSocietyBrown, {660, 0.7f}, "reason");
    addSocietyLabel(row, utf8CutAtCharacter(fundTime(*item), 10), 16, kSocietyLightBrown, {660, 0.25f}, "time");
    ItemListControl::addItem(item, row);
}

// ---- applications ----

void SocietyApplyListControl::addItem(const tagSocietyApplyItem& record)
{
    tagSocietyApplyItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    // The nickname and time labels have no names because nothing looks them up later; only the dan
    // sprite is named.
    addSocietyLabel(row, toUtf8String(applyNickname(*item)), 20, kSocietyBrown, {160, 0.5f});
    addSocietySprite(row, ResourceManager::getDanImageName(item->dan), 0.75f, {400, 0.5f}, "Dan");
    addSocietyLabel(row, toUtf8String(applyTime(*item)), 16, kSocietyLightBrown, {600, 0.5f});
    ItemListControl::addItem(item, row);
}

// ---- exchange matches ----

void SocietyExchangeListControl::addItem(const tagSocietyExchangeListItemEx& record)
{
    tagSocietyExchangeListItemEx* item = copyOfSocietyRecord(record);
    if (!item) return;
    const uint32_t ownSociety = societyOwnSocietyId();
    // The player's society on either side makes the row their own. It then takes the own-row frame
    // and is left out of rowCounter below.
    const bool own = ownSociety != 0 && (item->sideA == ownSociety || item->sideB == ownSociety);
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    const SocietyTextStyle status = exchangeStatusStyle(item->status);
    Label* statusLabel = addSocietyLabel(row, toUtf8String(status.text), 20, status.color, {360, 0.65f}, "Status");
    // The status keeps its style colour under the fixed brown edge rather than the luminance rule.
    outlineSocietyLabel(statusLabel);
    // A logo of -1 draws nothing on that side.
    if (item->logoA != -1)
        addSocietySprite(row, ResourceManager::getSocietyLogoName(unsigned(item->logoA)), 0.5f, {260, 0.5f});
    if (item->logoB != -1)
        addSocietySprite(row, ResourceManager::getSocietyLogoName(unsigned(item->logoB)), 0.5f, {460, 0.5f});
    addSocietyLabel(row, toUtf8String(exchangeNameA(*item)), 20, kSocietyBrown, {230, 0.5f, Vec2(1, 0.5f)},
                    "InviteSociety");
    addSocietyLabel(row, toUtf8String(exchangeNameB(*item)), 20, kSocietyBrown, {490, 0.5f, Vec2(0, 0.5f)},
                    "ObjectSociety");
    setSocietyTextColor(
        addSocietyLabel(row, toUtf8String(exchangeDayText(item->day)), 16, Color4B::RED, {360, 0.25f}, "MatchTime"),
        Color4B::RED);

    // A match of the player's society leaves the stripes of the others as they were.
    items.Add(item);
    // Record and row are stored here directly so that rowCounter can be left alone for own rows.
    pushBackCustomItem(row);
    if (!own) ++rowCounter;
}

void SocietyExchangeListControl::updateSocietyName(uint32_t societyId, const std::u16string& name)
{
    // Id 0 is ignored, so rows with an unset side keep their names.
    if (societyId == 0) return;
    const std::string shown = toUtf8String(name);
    for (int i = 0; i < getItemCount(); ++i) {
        tagSocietyExchangeListItemEx* item = getItem(i);
        // Records beyond the widget count still get their stored names changed, because childLabel
        // ignores the null row.
        Widget* row = i < int(getItems().size()) ? getItems().at(size_t(i)) : nullptr;
        if (item->sideA == societyId) {
            storeFieldText(*item, offsetof(tagSocietyExchangeListItemEx, nameA), 11, name);
            if (Label* label = childLabel(row, "InviteSociety")) label->setString(shown);
        }
        // Checked apart from side A, so a society on both sides has both names changed.
        if (item->sideB == societyId) {
            storeFieldText(*item, offsetof(tagSocietyExchangeListItemEx, nameB), 11, name);
            if (Label* label = childLabel(row, "ObjectSociety")) label->setString(shown);
        }
    }
}

// ---- ranking ----

void SocietyRankListControl::addItem(const tagSocietyRankItem& record)
{
    tagSocietyRankItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    const uint32_t ownSociety = societyOwnSocietyId();
    const bool own = ownSociety != 0 && item->societyId == ownSociety;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), own ? kOwnRowFrame : stripeBackground());

    // The rank number is drawn in bitmap digits, with a medal sprite laid over it at the same spot
    // when rankMedalName returns a frame.
    addSocietyNumber(row, std::to_string(item->rank), {30, 0.5f}, "Index");
    const std::string medal = rankMedalName(item->rank);
    if (!medal.empty()) addSocietySprite(row, medal, 0.35f, {30, 0.5f});
    addSocietySprite(row, ResourceManager::getSocietyLogoName(item->logo), 0.5f, {105, 0.5f}, "SocietyLogo");
    addSocietyLabel(row, toUtf8String(rankName(*item)), 20, kSocietyBrown, {140, 0.5f, Vec2(0, 0.5f)}, "SocietyName");
    // The cup icon is right-anchored at 502 and the count left-anchored at 505, so they meet with
    // a 3-unit gap whatever the count's width.
    addSocietySprite(row, ItemManager::getSocietyImageName(2), 0.5f, {502, 0.5f, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(item->cups), 20, kSocietyBrown, {505, 0.5f, Vec2(0, 0.5f)}, "Cups");
    // Institute 0 draws neither the caption nor the institute name.
    if (item->institute != 0) {
        addSocietyLabel(row, "入驻", 14, kSocietyLightBrown, {680, 0.72f});
        // The colour comes from instituteColor, with the fixed brown edge that outlineSocietyLabel
        // adds.
        Label* institute = addSocietyLabel(row, toUtf8String(ResourceManager::getInstituteName(int(item->institute))),
                                           20, instituteColor(item->institute), {680, 0.35f}, "Institute");
        outlineSocietyLabel(institute);
    }
    // The own row counts for the stripes.
    ItemListControl::addItem(item, row);
}

// ---- recruit board and search results ----

namespace {

// The first six widgets of a recruit row, at the given height.
void addSocietyCard(Layout* row, uint32_t logo, const std::u16string& name, int32_t cups, uint16_t members, float y)
{
    // All six widgets share the height y. Cups and members have their icons right-anchored a few
    // units left of their left-anchored numbers.
    addSocietySprite(row, ResourceManager::getSocietyLogoName(logo), 0.5f, {70, y}, "SocietyLogo");
    addSocietyLabel(row, toUtf8String(name), 20, kSocietyBrown, {120, y, Vec2(0, 0.5f)}, "SocietyName");
    addSocietySprite(row, ItemManager::getSocietyImageName(2), 0.5f, {410, y, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(cups), 20, kSocietyBrown, {415, y, Vec2(0, 0.5f)}, "Cups");
    addSocietySprite(row, "players.png", 0.625f, {590, y, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(members), 20, kSocietyBrown, {595, y, Vec2(0, 0.5f)}, "Members");
}

} // namespace

void SocietyRecruitListControl::addItem(const tagSocietyRecruitItem& record)
{
    tagSocietyRecruitItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    // The card sits in the upper part at 0.7, leaving 0.25 for the recruit icon and text.
    addSocietyCard(row, item->logo, recruitName(*item), item->cups, item->memberCount, 0.7f);
    addSocietySprite(row, "image_typhon.png", 0.6f, {70, 0.25f});
    addSocietyLabel(row, toUtf8String(recruitText(*item)), 20, kSocietyLightBrown, {120, 0.25f, Vec2(0, 0.5f)},
                    "Recruit");
    ItemListControl::addItem(item, row);
}

void SocietySearchListControl::addItem(const tagSocietySearchItem& record)
{
    tagSocietySearchItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    // Search rows have only the card, centred at half the row height.
    addSocietyCard(row, item->logo, searchName(*item), item->cups, item->memberCount, 0.5f);
    ItemListControl::addItem(item, row);
}

// ---- institute challenge applications ----

void ChallengeApplicationListControl::addItem(const tagSocietyChallengeApplicationItem& record)
{
    tagSocietyChallengeApplicationItem* item = copyOfSocietyRecord(record);
    if (!item) return;
    // Every challenge row uses the same frame, with no stripes and no own-row mark.
    Layout* row = createRow(Size(kRowWidth, kRowHeight), "scale9_button1.png");
    Label* position = addSocietyNumber(row, std::to_string(item->position), {60, 0.5f});
    // The position digits take their tint from challengePositionTint through setColor.
    position->setColor(challengePositionTint(item->position));
    addSocietyLabel(row, toUtf8String(challengeName(*item)), 24, kSocietyBrown, {120, 0.65f, Vec2(0, 0.5f)});
    addSocietyLabel(row, "周活跃度 ", 20, kSocietyBrown, {120, 0.25f, Vec2(0, 0.5f)});
    addSocietyLabel(row, std::to_string(item->weeklyActivity), 20, kSocietyLightBrown, {220, 0.25f, Vec2(0, 0.5f)});
    // Only a nonzero institute adds its coloured name and the caption under it.
    if (item->institute != 0) {
        Label* institute = addSocietyLabel(row, toUtf8String(ResourceManager::getInstituteName(int(item->institute))),
                                           24, instituteColor(item->institute), {400, 0.65f});
        outlineSocietyLabel(institute);
        addSocietyLabel(row, "获得挑战权", 20, kSocietyLightBrown, {400, 0.25f});
    }
    ItemListControl::addItem(item, row);
}

bool SocietyEventListControl::addItem(const tagRTSocietyEventInfo& record, bool toTop)
{
    // An overlong text is refused with false before any record storage is taken.
    if (record.textLength > kSocietyEventMaxText) return false;
    tagRTSocietyEventInfo* item = copyOfSocietyRecord(record);
    if (!item) return false;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    // The row's child named Button, when present, is set to opacity 20.
    if (Widget* background = row->getChildByName<Widget*>("Button")) background->setOpacity(20);
    // The sender is copied out once, and its fields feed the avatar, frame, role and nickname.
    const tagSocietyChatSender sender = item->sender;
    Sprite* avatar = addSocietySprite(row, "avatar_none.png", 0.5f, {40, 0.5f}, "Avatar");
    showAvatar(avatar, sender.userId, sender.faceId, sender.customFaceVersion);
    addSocietySprite(row, societyAvatarFrame(sender.memberLevel), 0.5f, {40, 0.5f});
    const SocietyRoleLook role = societyRoleLook(sender.role);
    // The role colour arrives as separate channels and is made opaque, so setSocietyTextColor may
    // add the dark edge.
    setSocietyTextColor(addSocietyLabel(row, toUtf8String(role.text), 16, Color4B(role.r, role.g, role.b, 255),
                                        {80, 0.7f, Vec2(0, 0.5f)}, "Role"),
                        Color4B(role.r, role.g, role.b, 255));
    addSocietyLabel(row, toUtf8String(boundedText(sender.nickname, 11)), 16, kSocietyBrown, {140, 0.7f, Vec2(0, 0.5f)},
                    "NickName");
    addSocietyLabel(row, toUtf8String(societyEventTime(item->hour, item->minute)), 16, kSocietyLightBrown,
                    {730, 0.7f, Vec2(1, 0.5f)}, "Time");
    const char* icon = item->kind == 1 ? "image_play_game.png"
        : item->kind == 2              ? "match_table_game.png"
                                       : "image_typhon.png";
    addSocietySprite(row, icon, 0.6f, {80, 0.3f});
    // The text is bounded by the record's own textLength, already checked against
    // kSocietyEventMaxText above.
    std::u16string text = boundedText(item->text, item->textLength);
    if (item->kind == 2 && text.empty()) text = u"分享了棋谱";
    addSocietyLabel(row, toUtf8String(text), 16, kSocietyBrown, {130, 0.3f, Vec2(0, 0.5f)}, "Text");

    items.Add(item);
    // rowCounter grows for every event row, whether the row goes to the top or the end.
    ++rowCounter;
    if (toTop) {
        tagRTSocietyEventInfo** data = items.GetData();
        // After Add, the new pointer is last. Rotating by one brings it to the front and keeps
        // items in the order of rows inserted at 0: [a, b, c] plus d becomes [d, a, b, c].
        std::rotate(data, data + items.GetSize() - 1, data + items.GetSize());
        insertCustomItem(row, 0);
    } else {
        pushBackCustomItem(row);
    }
    return true;
}

void SocietyEventListControl::updateAvatar(uint32_t userId, uint32_t faceVersion)
{
    // The record's sender is rewritten with the new face version before the sprite is refreshed,
    // whereas the member list only refreshes sprites.
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        tagRTSocietyEventInfo* item = getItem(i);
        if (item->sender.userId != userId) continue;
        tagSocietyChatSender sender = item->sender;
        sender.customFaceVersion = faceVersion;
        item->sender = sender;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, sender.faceId, faceVersion);
        // Only the first row of the sender.
        return;
    }
}
