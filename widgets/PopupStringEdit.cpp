/*
 * Builds the one-line text popup on PopupLayer. create sets the limits, lays out the dialog and
 * adds the buttons, then adds the edit box, which reports to this popup as its delegate. Once the
 * base layout is done the box opens the keyboard. Enter in it closes the popup with OK on the next
 * frame, and getText reads the box at the moment of the call.
 */
#include "widgets/PopupStringEdit.h"

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIEditBox.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

PopupStringEdit* PopupStringEdit::create(const std::u16string& title, uint32_t maxLength, bool noCancel)
{
    auto* popup = new PopupStringEdit();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    // Stored before buildEditBox, which hands it to the box as the maximum length.
    popup->_maxLength = int32_t(maxLength);
    popup->_noCancel = noCancel;
    popup->setupDialog("scale9_panel_bg2.png", Size(600, 300));
    popup->setTitle(toUtf8String(title));
    popup->setupContentBackground("scale9_bg3.png", Size(520, 120));
    if (!noCancel) popup->addButton(PopupMessage::kNoNormal, PopupMessage::kNoSelected, kResultCancel);
    popup->addButton(PopupMessage::kYesNormal, PopupMessage::kYesSelected, kResultOk);
    popup->buildEditBox();
    return popup;
}

void PopupStringEdit::buildEditBox()
{
    _editBox = EditBox::create(Size(440, 60), createFrameScale9("scale9_text_bg1.png"));
    // Without a box the popup still works: layoutContent opens no keyboard and getText returns
    // empty text.
    if (!_editBox) return;
    _editBox->setInputMode(EditBox::InputMode::SINGLE_LINE);
    _editBox->setReturnType(EditBox::KeyboardReturnType::DONE);
    _editBox->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    _editBox->setPosition(Vec2(designCenterX, designCenterY));
    _editBox->setFont(kWidgetFont, 40);
    _editBox->setFontColor(Color3B(108, 49, 10));
    _editBox->setPlaceholderFont(kWidgetFont, 40);
    _editBox->setPlaceholderFontColor(Color3B(141, 93, 44));
    _editBox->setPlaceHolder("请输入:");
    _editBox->setMaxLength(_maxLength);
    _editBox->setVisible(false);
    _editBox->setDelegate(this);
    addChild(_editBox, 90);
}

void PopupStringEdit::layoutContent()
{
    PopupLayer::layoutContent();
    if (_editBox) _editBox->openKeyboard();
}

void PopupStringEdit::editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction action)
{
    // Closed on the next frame: the box is still reporting to this popup.
    if (action == EditBoxEndAction::RETURN) scheduleOnce([this](float) { close(kResultOk); }, 0, "confirmOnEnter");
}

const std::u16string& PopupStringEdit::getText()
{
    // Converted afresh on each call and kept in _text, so the returned reference outlives the
    // call; without a box it is empty.
    _text = _editBox ? toWideString(_editBox->getText()) : std::u16string();
    return _text;
}
