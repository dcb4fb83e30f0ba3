#pragma once
// The help and notice window: one numbered page of a title and a scrolling
// column of headings and paragraphs, read from a CSV page file. Pages 1..24
// ship with the program (enciphered); page 25 is the downloaded game notice.

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class Label;
namespace ui {
class ScrollView;
}
} // namespace cocos2d

struct tagIntroductionItem {
    uint8_t type = 0; // 0 page title, 1 heading with paragraph, 2 title with paragraph, 3 paragraph
    uint8_t titleColor = 0;
    uint8_t contentColor = 0;
    std::string title;
    std::string content;
    std::string hyperLink; // kept, never acted on
};

class IntroductionPanel : public DelayInitLayer {
public:
    static constexpr unsigned kGameNoticePage = 25;
    static constexpr float kTextWidth = 640;
    static constexpr float kTextHeight = 400;

    CREATE_FUNC(IntroductionPanel)

    // Fills the panel with a page; false (an empty body, the title kept) when
    // the page is out of 1..25, its file is missing or it has no data row.
    bool loadIntroduction(unsigned page);

    const std::string& getTitle() const { return _title; }
    const std::vector<tagIntroductionItem>& getItems() const { return _items; }

protected:
    void initUI() override;

private:
    void rebuildBody();

    std::string _title;
    std::vector<tagIntroductionItem> _items;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::ScrollView* _body = nullptr;
};
