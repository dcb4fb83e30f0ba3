#pragma once
// The one-line text entry, 600 x 300, with a title. OK reports 1 (read
// getText in the callback), cancel 2 unless the dialog has no cancel button.
// The maximum length counts characters. The box takes the keyboard as soon as
// the popup has opened, and Enter in it answers OK.

#include "engine/ui/UIEditBoxDelegate.h"
#include "widgets/PopupLayer.h"

#include <string>

namespace cocos2d {
namespace ui {
class EditBox;
}
} // namespace cocos2d

class PopupStringEdit : public PopupLayer, private cocos2d::ui::EditBoxDelegate {
public:
    static PopupStringEdit* create(const std::u16string& title, uint32_t maxLength, bool noCancel);

    // The entered text, kept in the popup.
    const std::u16string& getText();
    // For callers that change the input mode (a phone number takes digits).
    cocos2d::ui::EditBox* getEditBox() const { return _editBox; }

protected:
    void buildEditBox();
    void layoutContent() override;

private:
    void editBoxEditingDidEndWithAction(cocos2d::ui::EditBox* editBox, EditBoxEndAction action) override;
    void editBoxReturn(cocos2d::ui::EditBox*) override {}

    cocos2d::ui::EditBox* _editBox = nullptr;
    std::u16string _text;
    int32_t _maxLength = 0;
    bool _noCancel = false;
};
