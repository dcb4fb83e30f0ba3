#pragma once
// A vertical list of formatted text rows: centred headings on a plate,
// starred section titles, titled paragraphs and bare paragraphs. Content
// wraps at rowWidth - 40 and each row grows with it. Filled and cleared on
// the UI thread only, so the list mutex is never taken.

#include "common/CDArray.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "widgets/ListControlBase.h"
#include "widgets/tagTextItem.h"

#include <functional>
#include <new>
#include <string>

namespace cocos2d::ui {
class Layout;
}

class TextListControl : public ListControlBase {
public:
    // Wrapped height of a text at a font size and wrap width; the default
    // measures the content label the row shows.
    using TextMeasurer = std::function<float(const std::string& utf8, float fontSize, float wrapWidth)>;

    static constexpr float kDefaultRowWidth = 600;
    static constexpr float kContentFontSize = 20;
    static constexpr float kContentMargin = 40; // wrap width = rowWidth - this

    CREATE_FUNC(TextListControl)
    ~TextListControl() override;

    // Index 1..7 from the table; 0 and every other index the body colour.
    static cocos2d::Color4B colorOf(uint8_t index);
    // Title height: 48 heading, 32 section and titled paragraph, 0 otherwise.
    static float titleHeightOf(uint8_t type);
    static bool hasContent(uint8_t type);
    // c + t + 20 with c the wrapped content height (0 without content).
    static float rowHeightOf(uint8_t type, float contentHeight);

    // Owners set these right after creation, before adding rows.
    float rowWidth = kDefaultRowWidth;
    // An index above 7 draws fully transparent instead of in the body colour.
    bool hideUnknownColours = false;
    void setTextMeasurer(TextMeasurer measurer) { _measurer = std::move(measurer); }

    // Copies the record and appends its row.
    void addItem(const tagTextItem& item);
    void removeAll();

    int getItemCount() const { return _items.GetSize(); }
    const tagTextItem* getItem(int index) const;

private:
    cocos2d::ui::Layout* buildRow(const tagTextItem& item);
    cocos2d::Color4B rowColour(uint8_t index) const;

    CDArray<tagTextItem*, tagTextItem*> _items;
    TextMeasurer _measurer;
};
