/*
 * Builds one Layout row per copied tagTextItem and appends it to the list. By type, a row holds a
 * centred heading on a plate, a starred section title on a plate, a titled paragraph or a bare
 * paragraph. Any content wraps below the title. Row height is content plus title plus 20 padding,
 * with content measured by the set measurer when there is one. Colours come from a small index
 * table, and those too faint on the cream page get a rim.
 */
#include "widgets/TextListControl.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <cmath>
#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr float kRowPadding = 20;

double channelLuminance(uint8_t value)
{
    const double c = value / 255.0;
    // This is the sRGB linearisation step of the WCAG relative luminance: 0 maps to 0 and 255 to
    // 1.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Color4B& colour)
{
    return 0.2126 * channelLuminance(colour.r) + 0.7152 * channelLuminance(colour.g) +
        0.0722 * channelLuminance(colour.b);
}

// Several colours of the page format (red, green, orange, yellow, cyan, even
// the light brown) are too faint on the cream pages they are shown on: they
// get a rim that stands out from them, dark under a bright colour, light
// under a dim one.
void rimIfFaint(Label* label, const Color4B& colour)
{
    static const double page = luminance(Color4B(240, 226, 196, 255));
    const double text = luminance(colour);
    // Below the WCAG contrast ratio of 4.5 the text gets a rim; a transparent colour never does.
    // Pure red, at a luminance of about 0.21 against the page's 0.77, gives a ratio near 3.1 and a
    // dark rim. The body colour passes with no rim.
    if (colour.a == 0 || (page + 0.05) / (text + 0.05) >= 4.5) return;
    if (text > 0.2)
        label->enableOutline(Color4B(20, 12, 4, 255), 1);
    else
        label->enableOutline(Color4B(255, 248, 230, 255), 1);
}
constexpr float kHeadingFontSize = 24;
constexpr float kTitleFontSize = 20;
} // namespace

TextListControl::~TextListControl()
{
    for (int i = 0; i < _items.GetSize(); ++i) delete _items.GetData()[i];
}

Color4B TextListControl::colorOf(uint8_t index)
{
    switch (index) {
    case 1: return Color4B(141, 93, 44, 255);
    case 2: return Color4B(255, 0, 0, 255);
    case 3: return Color4B(25, 165, 6, 255);
    case 4: return Color4B(0, 0, 255, 255);
    case 5: return Color4B(255, 255, 0, 255);
    case 6: return Color4B(255, 127, 0, 255);
    case 7: return Color4B(0, 255, 255, 255);
    default: return Color4B(108, 49, 10, 255);
    }
}

Color4B TextListControl::rowColour(uint8_t index) const
{
    // Hidden colours have alpha 0, which also skips the rim.
    return hideUnknownColours && index > 7 ? Color4B(0, 0, 0, 0) : colorOf(index);
}

float TextListControl::titleHeightOf(uint8_t type)
{
    switch (type) {
    case tagTextItem::kHeading: return 48;
    case tagTextItem::kSection:
    case tagTextItem::kTitledParagraph: return 32;
    default: return 0;
    }
}

bool TextListControl::hasContent(uint8_t type)
{
    return type == tagTextItem::kSection || type == tagTextItem::kTitledParagraph || type == tagTextItem::kParagraph;
}

float TextListControl::rowHeightOf(uint8_t type, float contentHeight)
{
    // A heading has no content and is 48 + 20 = 68 high; a section whose content is 50 high is 50
    // + 32 + 20 = 102.
    return (hasContent(type) ? contentHeight : 0) + titleHeightOf(type) + kRowPadding;
}

const tagTextItem* TextListControl::getItem(int index) const
{
    if (index < 0 || index >= _items.GetSize()) return nullptr;
    return _items.GetData()[index];
}

void TextListControl::addItem(const tagTextItem& item)
{
    // The list owns the copy and builds the row from it; the destructor and removeAll delete it.
    auto* copy = new tagTextItem(item);
    _items.Add(copy);
    pushBackCustomItem(buildRow(*copy));
    ++rowCounter;
}

void TextListControl::removeAll()
{
    for (int i = 0; i < _items.GetSize(); ++i) {
        delete _items.GetData()[i];
        _items.GetData()[i] = nullptr;
    }
    _items.RemoveAll();
    removeAllItems();
    rowCounter = 0;
}

Layout* TextListControl::buildRow(const tagTextItem& item)
{
    // The default row width of 600 wraps content at 560.
    const float wrapWidth = rowWidth - kContentMargin;

    Label* content = nullptr;
    float c = 0;
    if (hasContent(item.type)) {
        content = createWidgetLabel(item.content, kContentFontSize);
        content->setTextColor(rowColour(item.contentColor));
        rimIfFaint(content, rowColour(item.contentColor));
        content->setAnchorPoint(Vec2(0, 1));
        content->setDimensions(wrapWidth, 0);
        content->setOverflow(Label::Overflow::RESIZE_HEIGHT);
        // The content is anchored by its top-left at c + 10, so a label c high ends 10 above the
        // row's foot.
        c = _measurer ? _measurer(item.content, kContentFontSize, wrapWidth) : content->getContentSize().height;
        content->setPosition(Vec2(20, c + 10));
    }

    auto* row = Layout::create();
    row->setContentSize(Size(rowWidth, rowHeightOf(item.type, c)));

    // The rim widens a label, so it is on before the plates are sized.
    auto makeTitle = [&](float fontSize) {
        Label* label = createWidgetLabel(item.title, fontSize);
        label->setTextColor(rowColour(item.titleColor));
        rimIfFaint(label, rowColour(item.titleColor));
        return label;
    };
    Label* title = nullptr;
    switch (item.type) {
    case tagTextItem::kHeading: {
        // A heading row is 68 high, and the title and its 48-high plate centre 39 up.
        const Vec2 centre(rowWidth / 2, 39);
        title = makeTitle(kHeadingFontSize);
        title->setAnchorPoint(Vec2(0.5f, 0.5f));
        title->setPosition(centre);
        auto* plate = createFrameScale9("scale9_text_bg4.png");
        plate->setContentSize(Size(title->getContentSize().width + 40, 48));
        plate->setPosition(centre);
        row->addChild(plate);
        break;
    }
    case tagTextItem::kSection: {
        title = makeTitle(kTitleFontSize);
        title->setAnchorPoint(Vec2(0, 0.5f));
        // Section and paragraph titles centre at c + 31, just above the content's top at c + 10.
        title->setPosition(Vec2(30, c + 31));
        auto* plate = createFrameScale9("text_list_title.png");
        plate->setContentSize(Size(title->getContentSize().width + 60, 32));
        plate->setAnchorPoint(Vec2(0, 0.5f));
        plate->setPosition(Vec2(0, c + 31));
        // The star sits inside the plate, at its left end.
        auto* star = createFrameSprite("star1.png");
        star->setScale(0.6f);
        star->setPosition(Vec2(15, 16));
        plate->addChild(star);
        row->addChild(plate);
        break;
    }
    case tagTextItem::kTitledParagraph:
        title = makeTitle(kTitleFontSize);
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setPosition(Vec2(20, c + 31));
        break;
    default: break;
    }
    // Plates were added first, so titles at the same z draw over them.
    if (title) row->addChild(title);
    if (content) row->addChild(content);
    return row;
}
