#pragma once
// The help and notice window: one numbered page of a title and a scrolling
// column of headings and paragraphs, read from a CSV page file. Pages 1..24
// ship with the program (enciphered); page 25 is the downloaded game notice.

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>
#include <string>

class TextListControl;
namespace cocos2d {
class Label;
namespace ui {
class Button;
}
} // namespace cocos2d

class IntroductionPanel : public DelayInitLayer {
public:
    static constexpr unsigned kGameNoticePage = 25;
    static constexpr float kTextWidth = 640;
    static constexpr float kTextHeight = 400;
    static constexpr int kCloseTag = 8;

    CREATE_FUNC(IntroductionPanel)

    // Opens the panel at a page; true whatever the page gives.
    bool showIntroduction(int page);
    // Fills the panel with a page; false (an empty body, the title kept) when
    // the page is out of 1..25, its file is missing or it has no data row.
    bool loadIntroduction(unsigned page);

    const std::string& getTitle() const { return _title; }
    // Null until the first page is loaded.
    TextListControl* getTextList() const { return _textList; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }

protected:
    void initUI() override;

private:
    void onButton(cocos2d::Ref* sender);

    std::string _title;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    TextListControl* _textList = nullptr;
};
