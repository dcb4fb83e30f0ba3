#pragma once
// One-line text field. A click focuses it and starts SDL text input with the
// IME's candidate window at the caret; a click elsewhere, Enter or Escape
// ends editing (one box is focused at a time), and so does Tab or Shift+Tab,
// reported to the delegate as a move to the next or previous box. Typed and
// pasted text (Ctrl+V) is filtered by the input mode and the maximum length
// in characters; IME composition is shown underlined at the caret but not
// counted until committed. Backspace, Delete, Left, Right, Home and End edit.
// The box never takes key events away from other keyboard listeners: the
// Enter release still reaches them after editBoxReturn. PASSWORD shows '*'
// per character. The INITIAL_CAPS/LOWERCASE/SENSITIVE flags are keyboard
// hints of touch screens and change nothing on the desktop.

#include "engine/ui/UIEditBoxDelegate.h"
#include "engine/ui/UIEditBoxText.h"
#include "engine/ui/UIWidget.h"

#include <string>

union SDL_Event;

namespace cocos2d {

class DrawNode;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;

namespace ui {

class Scale9Sprite;

class EditBox : public Widget {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };

    // Null without a background picture.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite);
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage, TextureResType texType);

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // UTF-8. setText keeps the text as given and reports no change to the delegate.
    void setText(const char* text);
    const char* getText() const { return _textUtf8.c_str(); }

    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }
    void setFontColor(const Color4B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }
    void setPlaceholderFontColor(const Color4B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeholder.c_str(); }

    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    // Characters; < 0 = no limit. A shorter limit does not cut the current text.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }

    // Focus and text input (what a click does); closeKeyboard ends editing as a click elsewhere.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return _editing; }
    static EditBox* getFocusedEditBox() { return s_focused; }

    // The characters drawn for the text and composition (masked in password mode).
    std::string getDisplayedText() const;
    bool isPlaceholderShown() const;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void onExit() override;
    std::string getDescription() const override;

    EditBox();
    ~EditBox() override;

protected:
    void releaseUpEvent() override;
    void onSizeChanged() override;

private:
    void endEditing(EditBoxDelegate::EditBoxEndAction action, bool notify);
    void onTextInputEvent(const SDL_Event& event);
    void onKeyPressed(int keyCode);
    void onKeyReleased(int keyCode);
    // Backspace, Delete, arrows, Home, End while editing; false when not one of them or not editing.
    bool editingKey(int keyCode);
    void commit(const std::string& utf8);
    void paste();
    void textChangedByUser();
    void applyRules();
    void refresh();
    void resetBlink();
    float measure(const std::u32string& text) const;
    void placeImeWindow(float caretX, float caretHeight);

    Scale9Sprite* _background = nullptr; // protected child
    Label* _textLabel = nullptr; // protected child
    Label* _placeholderLabel = nullptr; // protected child
    Label* _measureLabel = nullptr; // retained, never drawn
    DrawNode* _caret = nullptr; // protected child
    DrawNode* _underline = nullptr; // protected child

    EditBoxDelegate* _delegate = nullptr;
    EditBoxText _model;
    std::string _textUtf8;
    std::string _placeholder;
    std::string _fontName;
    int _fontSize = 20;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeholderFontName;
    int _placeholderFontSize = 20;
    Color4B _placeholderColor = Color4B::GRAY;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    int _maxLength = -1;

    bool _editing = false;
    bool _ctrlDown = false;
    bool _shiftDown = false;
    float _scrollX = 0;
    float _blinkTime = 0;
    EventListenerTouchOneByOne* _outsideListener = nullptr; // retained while editing
    EventListenerKeyboard* _keyListener = nullptr; // retained while editing

    static EditBox* s_focused;
};

} // namespace ui
} // namespace cocos2d
