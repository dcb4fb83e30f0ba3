#include "features/competitions/MatchListControl.h"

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

namespace {

const Color4B kRowNameBrown(108, 49, 10, 255);
const Color4B kRowInfoBrown(141, 93, 44, 255);

Label* matchRowLabel(ui::Layout* row, const std::u16string& text, float size, const Color4B& colour, const Vec2& at,
                     const char* name)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    label->setName(name);
    row->addChild(label, 1);
    return label;
}

ui::Button* matchRowButton(float width, float height, int rowCounter, const std::string& pressed,
                           const std::string& disabled)
{
    const std::string normal = rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png";
    ui::Button* button = createButton(normal, pressed, disabled);
    button->setScale9Enabled(true);
    button->setContentSize(Size(width, height));
    button->setPosition(Vec2(width / 2, height / 2));
    button->setName("Button");
    return button;
}

Label* matchNumberLabel(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 20);
}

} // namespace

void MatchListControl::addItem(const tagMatchListItem& record)
{
    tagMatchListItem* copy = newItem();
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const float h = kRowHeight;

    auto* row = ui::Layout::create();
    row->setContentSize(Size(kRowWidth, h));
    row->addChild(matchRowButton(kRowWidth, h, rowCounter, "scale9_button3.png", "scale9_button3.png"));

    Sprite* icon = createFrameSprite("match_icon.png");
    icon->setPosition(Vec2(140, 0.6f * h));
    row->addChild(icon, 1);
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchListItem, name), 13), 24, kRowNameBrown, Vec2(200, 0.75f * h),
                  "MatchName");
    matchRowLabel(row, u"举办房间:" + fieldText(*copy, offsetof(tagMatchListItem, roomName), 16), 20, kRowInfoBrown,
                  Vec2(200, 0.45f * h), "RoomServerName");

    Sprite* status = createFrameSprite(matchtext::statusFrameName(copy->state));
    status->setAnchorPoint(Vec2(0, 1));
    status->setPosition(Vec2(0, h));
    status->setName("MatchStatus");
    row->addChild(status, 1);

    Sprite* players = createFrameSprite("players.png");
    players->setScale(0.6f);
    players->setAnchorPoint(Vec2(1, 0.5f));
    players->setPosition(Vec2(135, 0.2f * h));
    row->addChild(players, 1);
    Label* count = matchNumberLabel(std::to_string(copy->players));
    count->setScale(0.7f);
    count->setAnchorPoint(Vec2(0, 0.5f));
    count->setPosition(Vec2(140, 0.2f * h - 2));
    count->setName("MatchPlayers");
    row->addChild(count, 1);

    matchRowLabel(row, matchtext::ruleAndTimeText(*copy), 20, kRowInfoBrown, Vec2(200, 0.3f * h), "Rule");
    matchRowLabel(row, fieldText(*copy, offsetof(tagMatchListItem, startTime), 32), 20, kRowInfoBrown,
                  Vec2(200, 0.15f * h), "Time");
    ItemListControl::addItem(copy, row);
}

void MatchListControl::updateItem(const tagMatchListItem& record)
{
    const int index = indexOf(record.matchId);
    if (index < 0) return;
    tagMatchListItem* item = getItem(index);
    std::memcpy(static_cast<void*>(item), &record, sizeof record);
    if (index >= int(getItems().size())) return;
    Widget* row = getItems().at(size_t(index));
    if (auto* status = dynamic_cast<Sprite*>(row->getChildByName("MatchStatus")))
        status->setSpriteFrame(ResourceManager::getFrameName(matchtext::statusFrameName(item->state)));
    if (auto* count = dynamic_cast<Label*>(row->getChildByName("MatchPlayers")))
        count->setString(std::to_string(item->players));
}

void MatchPlayerListControl::addItem(const tagMatchPlayerListItem& record)
{
    tagMatchPlayerListItem* copy = newItem();
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const float h = kRowHeight;

    auto* row = ui::Layout::create();
    row->setContentSize(Size(kRowWidth, h));
    row->addChild(matchRowButton(kRowWidth, h, rowCounter, "scale9_button_deep.png", ""));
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

    Sprite* avatar = createFrameSprite(ResourceManager::getAvatarImageName(copy->faceId));
    avatar->setScale(0.5f);
    avatar->setPosition(Vec2(90, 0.5f * h));
    avatar->setName("Avatar");
    row->addChild(avatar, 1);
    showAvatar(avatar, copy->userId, copy->faceId, copy->customFaceVersion);

    Sprite* frame = createFrameSprite(matchtext::avatarFrameName(copy->memberLevel));
    frame->setScale(0.5f);
    frame->setPosition(Vec2(90, 0.5f * h));
    frame->setName("AvatarFrame");
    row->addChild(frame, 2);
    ItemListControl::addItem(copy, row);
}

void MatchPlayerListControl::updateAvatar(uint32_t userId, uint32_t, uint32_t faceVersion)
{
    for (int i = 0; i < getItemCount() && i < int(getItems().size()); ++i) {
        const tagMatchPlayerListItem* item = getItem(i);
        if (item->userId != userId) continue;
        auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
        showAvatar(avatar, userId, item->faceId, faceVersion);
    }
}
