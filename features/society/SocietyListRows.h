#pragma once
// Row parts shared by the society lists: the striped row with its background
// button, labels, sprites and bitmap numbers placed by fraction of the row's
// height, and the copy each list keeps of a record.

#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListRecords.h"
#include "widgets/ItemListControl.h"
#include "widgets/WidgetParts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace societyrows {

using namespace cocos2d;
using namespace cocos2d::ui;

inline const char* const kOwnRowFrame = "scale9_button6.png";

inline uint32_t societyOwnUserId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

inline uint32_t societyOwnSocietyId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyId : 0;
}

struct RowPlace {
    float x;
    float yFraction;
    Vec2 anchor = Vec2(0.5f, 0.5f);
};

inline Label* addSocietyLabel(Layout* row, const std::string& text, float size, const Color4B& color,
                              const RowPlace& place, const char* name = nullptr)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(place.anchor);
    label->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) label->setName(name);
    row->addChild(label);
    return label;
}

inline Sprite* addSocietySprite(Layout* row, const std::string& frame, float scale, const RowPlace& place,
                                const char* name = nullptr)
{
    Sprite* sprite = createFrameSprite(frame);
    sprite->setScale(scale);
    sprite->setAnchorPoint(place.anchor);
    sprite->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) sprite->setName(name);
    row->addChild(sprite);
    return sprite;
}

// Rank numbers are drawn in the bitmap digits; the widget font stands in when they are missing.
inline Label* addSocietyNumber(Layout* row, const std::string& text, const RowPlace& place, const char* name = nullptr)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    label->setAnchorPoint(place.anchor);
    label->setPosition(Vec2(place.x, place.yFraction * row->getContentSize().height));
    if (name) label->setName(name);
    row->addChild(label);
    return label;
}

inline const Color4B kSocietyDarkEdge(30, 12, 0, 255);

inline void outlineSocietyLabel(Label* label)
{
    label->enableOutline(kSocietyBrown, 2);
}

// The relative luminance of a colour, 0 black .. 1 white.
inline double societyLuminance(const Color4B& color)
{
    auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

// A status in its colour on the brown edge; a colour that does not stand
// out from the brown (the engine's orange, 4:1) gets the dark edge instead.
inline void outlineSocietyStatus(Label* label, const Color4B& color)
{
    const double contrast = (societyLuminance(color) + 0.05) / (societyLuminance(kSocietyBrown) + 0.05);
    if (contrast < 4.5)
        label->enableOutline(kSocietyDarkEdge, 2);
    else
        outlineSocietyLabel(label);
}

// Red, magenta and the fund green are too light to read on the pale rows by
// themselves: such texts get a thin dark edge, the browns and blue none.
inline void setSocietyTextColor(Label* label, const Color4B& color)
{
    label->setTextColor(color);
    if (color.a != 0 && societyLuminance(color) > 0.15) {
        label->enableOutline(kSocietyDarkEdge, 1);
    } else if (label->getOutlineSize() > 0) {
        label->disableEffect();
    }
}

template <typename Record>
inline Record* copyOfSocietyRecord(const Record& record)
{
    Record* copy = ItemListControl<Record>::newItem();
    if (copy) std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    return copy;
}

inline Label* childLabel(Widget* row, const char* name)
{
    return row ? dynamic_cast<Label*>(row->getChildByName(name)) : nullptr;
}

// The first six widgets of a recruit row, at the given height.
inline void addSocietyCard(Layout* row, uint32_t logo, const std::u16string& name, int32_t cups, uint16_t members,
                           float y)
{
    addSocietySprite(row, ResourceManager::getSocietyLogoName(logo), 0.5f, {70, y}, "SocietyLogo");
    addSocietyLabel(row, toUtf8String(name), 20, kSocietyBrown, {120, y, Vec2(0, 0.5f)}, "SocietyName");
    addSocietySprite(row, ItemManager::getSocietyImageName(2), 0.5f, {410, y, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(cups), 20, kSocietyBrown, {415, y, Vec2(0, 0.5f)}, "Cups");
    addSocietySprite(row, "players.png", 0.625f, {590, y, Vec2(1, 0.5f)});
    addSocietyLabel(row, std::to_string(members), 20, kSocietyBrown, {595, y, Vec2(0, 0.5f)}, "Members");
}

} // namespace societyrows
