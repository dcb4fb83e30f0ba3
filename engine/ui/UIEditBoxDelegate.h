#pragma once
// Receives the editing events of an EditBox. Every end of editing (Enter, a
// click elsewhere, Escape, another box taking the focus) reports, in this
// order: editBoxEditingDidEndWithAction, editBoxEditingDidEnd, editBoxReturn.

#include <string>

namespace cocos2d {
namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    enum class EditBoxEndAction { UNKNOWN, TAB_TO_NEXT, TAB_TO_PREVIOUS, RETURN };

    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    // After every change the user makes (typing, deleting, pasting); not after setText.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxEditingDidEndWithAction(EditBox* editBox, EditBoxEndAction action) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

} // namespace ui
} // namespace cocos2d
