/*
 * Implements a one-line text field on SDL text input. An EditBoxText model holds the text, caret
 * and composition, and labels and draw nodes draw them. openKeyboard takes the single global focus
 * and installs an outside-click listener, a keyboard listener, an SDL text handler and a caret
 * blink timer; endEditing removes all of these and then notifies the delegate. Every edit, whether
 * committed IME text, a paste or an editing key, changes the model first. refresh then re-measures
 * the text, scrolls to keep the caret visible and moves the IME window.
 */
#include "engine/ui/UIEditBox.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"

#include <SDL.h>

#include <cmath>
#include <new>

namespace cocos2d {
namespace ui {

namespace {

using KeyCode = EventKeyboard::KeyCode;

constexpr float kTextInset = 5; // text inset from the box's left and right edges
constexpr float kCaretWidth = 2;
constexpr float kBlinkPeriod = 1.0f; // shown for the first half of each period
constexpr char32_t kPasswordMask = U'*';
// Ahead of every scene-graph listener, so a click elsewhere ends editing before it acts.
constexpr int kListenerPriority = -1;

// Retains on construction and releases at scope end, so the box lives through callbacks that may
// drop the last outside reference to it.
struct EditBoxGuard {
    explicit EditBoxGuard(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~EditBoxGuard() { _ref->release(); }
    Ref* _ref;
};

bool isCtrl(KeyCode code)
{
    return code == KeyCode::KEY_LEFT_CTRL || code == KeyCode::KEY_RIGHT_CTRL;
}

bool isShift(KeyCode code)
{
    return code == KeyCode::KEY_LEFT_SHIFT || code == KeyCode::KEY_RIGHT_SHIFT;
}

} // namespace

// The one box that is editing, or null; openKeyboard sets it, and endEditing clears it only while
// it still points at that box.
EditBox* EditBox::s_focused = nullptr;

EditBox::EditBox() = default;

EditBox::~EditBox()
{
    // Ends any editing without delegate calls, so no listener, text handler or timer keeps a
    // pointer to the destroyed box.
    endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, false);
    CC_SAFE_RELEASE(_measureLabel);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite*, Scale9Sprite*)
{
    auto* box = new (std::nothrow) EditBox();
    if (box && box->initWithSizeAndBackgroundSprite(size, normalSprite)) {
        box->autorelease();
        return box;
    }
    // The box is not yet autoreleased, so a failed init is deleted directly; deleting null does
    // nothing.
    delete box;
    return nullptr;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType)
{
    auto* box = new (std::nothrow) EditBox();
    if (box && box->initWithSizeAndBackgroundSprite(size, normalImage, texType)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage, TextureResType texType)
{
    SpriteFrame* frame = frameFor(normalImage, texType);
    // A name with no frame leaves the background null, so init fails and create returns null.
    Scale9Sprite* background = frame ? Scale9Sprite::createWithSpriteFrame(frame) : nullptr;
    return initWithSizeAndBackgroundSprite(size, background);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite)
{
    if (!normalSprite || !Widget::init()) return false;
    _background = normalSprite;
    _background->setAnchorPoint(Vec2::ZERO);
    addProtectedChild(_background, 0);

    _textLabel = Label::create();
    _placeholderLabel = Label::create();
    _measureLabel = Label::create();
    _caret = DrawNode::create();
    _underline = DrawNode::create();
    if (!_textLabel || !_placeholderLabel || !_measureLabel || !_caret || !_underline) return false;
    // This retain alone keeps it alive, since it is never added to the tree; the destructor
    // releases it.
    _measureLabel->retain();
    for (Label* label : {_textLabel, _placeholderLabel}) label->setAnchorPoint(Vec2(0, 0.5f));
    // The z-order puts the caret above the composition underline, and both above the text and the
    // background.
    addProtectedChild(_placeholderLabel, 1);
    addProtectedChild(_textLabel, 1);
    addProtectedChild(_underline, 2);
    addProtectedChild(_caret, 3);
    _caret->setVisible(false);

    // Runs only after every label and node exists, because the font setters and refresh use them.
    setFont("", 20);
    setPlaceholderFont("", 20);
    setPlaceholderFontColor(Color4B::GRAY);
    applyRules();
    setTouchEnabled(true);
    setContentSize(size);
    return true;
}

// --- settings ---------------------------------------------------------------------

void EditBox::setText(const char* text)
{
    _model.setText(text ? text : "");
    _textUtf8 = _model.getText();
    refresh();
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const char* fontName)
{
    _fontName = fontName ? fontName : "";
    _textLabel->setSystemFontName(_fontName);
    _measureLabel->setSystemFontName(_fontName);
    refresh();
}

void EditBox::setFontSize(int fontSize)
{
    if (fontSize <= 0) return;
    _fontSize = fontSize;
    _textLabel->setSystemFontSize(float(fontSize));
    _measureLabel->setSystemFontSize(float(fontSize));
    refresh();
}

void EditBox::setFontColor(const Color4B& color)
{
    _fontColor = color;
    _textLabel->setTextColor(color);
    refresh();
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    setPlaceholderFontName(fontName);
    setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName)
{
    _placeholderFontName = fontName ? fontName : "";
    // No refresh here, because the placeholder's position does not depend on its font.
    _placeholderLabel->setSystemFontName(_placeholderFontName);
}

void EditBox::setPlaceholderFontSize(int fontSize)
{
    if (fontSize <= 0) return;
    _placeholderFontSize = fontSize;
    _placeholderLabel->setSystemFontSize(float(fontSize));
}

void EditBox::setPlaceholderFontColor(const Color4B& color)
{
    _placeholderColor = color;
    _placeholderLabel->setTextColor(color);
}

void EditBox::setPlaceHolder(const char* text)
{
    _placeholder = text ? text : "";
    _placeholderLabel->setString(_placeholder);
    refresh();
}

void EditBox::setInputMode(InputMode mode)
{
    _inputMode = mode;
    applyRules();
}

void EditBox::setInputFlag(InputFlag flag)
{
    _inputFlag = flag;
    refresh();
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    applyRules();
}

void EditBox::applyRules()
{
    EditBoxText::Rules rules;
    rules.maxLength = _maxLength;
    rules.singleLine = _inputMode != InputMode::ANY;
    rules.digitsOnly =
        _inputMode == InputMode::NUMERIC || _inputMode == InputMode::PHONE_NUMBER || _inputMode == InputMode::DECIMAL;
    rules.allowDecimalPoint = _inputMode == InputMode::DECIMAL;
    _model.setRules(rules);
}

// --- focus ------------------------------------------------------------------------

void EditBox::releaseUpEvent()
{
    // The guard covers the widget's release callbacks, which may remove the box, and the focus
    // change that follows them.
    EditBoxGuard guard(this);
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::openKeyboard()
{
    // When the box is already focused, returning here keeps the listeners and timer from being
    // installed twice.
    if (_editing) return;
    EditBoxGuard guard(this);
    // The other box ends first and notifies its delegate, so at most one box holds the SDL text
    // handler.
    if (s_focused && s_focused != this) s_focused->closeKeyboard();
    s_focused = this;
    _editing = true;
    // Modifier releases are not seen while the box is unfocused, so the flags restart; a modifier
    // already held is still found through SDL_GetModState.
    _ctrlDown = false;
    _shiftDown = false;
    _model.clearComposition();
    _model.moveEnd();

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    _outsideListener = EventListenerTouchOneByOne::create();
    // Retained so endEditing can remove and release exactly this listener later.
    _outsideListener->retain();
    _outsideListener->onTouchBegan = [this](Touch* touch, Event*) {
        // Touches that hitTest places inside the box keep editing.
        if (!hitTest(touch->getLocation())) closeKeyboard();
        return false; // never claims the touch: whatever was clicked still gets it
    };
    dispatcher->addEventListenerWithFixedPriority(_outsideListener, kListenerPriority);
    _keyListener = EventListenerKeyboard::create();
    _keyListener->retain();
    _keyListener->onKeyPressed = [this](KeyCode code, Event*) { onKeyPressed(int(code)); };
    _keyListener->onKeyReleased = [this](KeyCode code, Event*) { onKeyReleased(int(code)); };
    dispatcher->addEventListenerWithFixedPriority(_keyListener, kListenerPriority);

    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        // These lambdas capture this; endEditing removes every one of them, which is why the
        // destructor and onExit call it.
        view->setTextInputHandler([this](const SDL_Event& event) { onTextInputEvent(event); });
    }
    SDL_StartTextInput();
    schedule(
        [this](float dt) {
            _blinkTime += dt;
            // With a 1 s period the caret shows for the first half: at 1.3 s the remainder 0.3
            // shows it, and at 1.7 s the remainder 0.7 hides it.
            _caret->setVisible(std::fmod(_blinkTime, kBlinkPeriod) < kBlinkPeriod / 2);
        },
        "editBoxCaretBlink");
    resetBlink();
    refresh();
    // The delegate is told last, once focus, listeners and the first refresh are in place.
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard()
{
    endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, true);
}

void EditBox::endEditing(EditBoxDelegate::EditBoxEndAction action, bool notify)
{
    if (!_editing) return;
    // Cleared first, so a nested closeKeyboard from a delegate or listener returns at the check
    // above.
    _editing = false;
    if (s_focused == this) s_focused = nullptr;
    // An uncommitted composition is dropped with the focus, as IMEs do.
    _model.clearComposition();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (_outsideListener) {
        dispatcher->removeEventListener(_outsideListener);
        CC_SAFE_RELEASE_NULL(_outsideListener);
    }
    if (_keyListener) {
        dispatcher->removeEventListener(_keyListener);
        CC_SAFE_RELEASE_NULL(_keyListener);
    }
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setTextInputHandler(nullptr);
    SDL_StopTextInput();
    unschedule("editBoxCaretBlink");
    _scrollX = 0;
    refresh();
    if (notify && _delegate) {
        EditBoxGuard guard(this);
        // A local copy keeps all three calls on the same delegate even if one of them calls
        // setDelegate.
        EditBoxDelegate* delegate = _delegate;
        delegate->editBoxEditingDidEndWithAction(this, action);
        delegate->editBoxEditingDidEnd(this);
        // All three are sent on every notified end, including a click elsewhere, Tab and Escape.
        delegate->editBoxReturn(this);
    }
}

void EditBox::onExit()
{
    // Leaving the scene ends editing without notifying the delegate, before the widget's own exit
    // runs.
    endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, false);
    Widget::onExit();
}

// --- input ------------------------------------------------------------------------

void EditBox::onTextInputEvent(const SDL_Event& event)
{
    if (!_editing) return;
    if (event.type == SDL_TEXTINPUT) {
        _model.clearComposition();
        commit(event.text.text);
    } else if (event.type == SDL_TEXTEDITING) {
        // Passes the IME's cursor position within the composition along with its text.
        _model.setComposition(event.edit.text, event.edit.start);
        resetBlink();
        refresh();
    } else if (event.type == SDL_KEYDOWN && event.key.repeat) {
        // A held editing key repeats here; other keys are not pressed again.
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: editingKey(int(KeyCode::KEY_BACKSPACE)); break;
        case SDLK_DELETE: editingKey(int(KeyCode::KEY_DELETE)); break;
        case SDLK_LEFT: editingKey(int(KeyCode::KEY_LEFT_ARROW)); break;
        case SDLK_RIGHT: editingKey(int(KeyCode::KEY_RIGHT_ARROW)); break;
        default: break;
        }
    }
}

void EditBox::onKeyPressed(int keyCode)
{
    KeyCode code = KeyCode(keyCode);
    if (isCtrl(code)) {
        _ctrlDown = true;
        return;
    }
    if (isShift(code)) {
        _shiftDown = true;
        return;
    }
    // Editing keys are handled first and return here whether or not the text changed.
    if (editingKey(keyCode)) return;
    // While the IME composes, Enter, Escape, Tab and Ctrl+V are left to it.
    if (!_editing || _model.isComposing()) return;
    switch (code) {
    case KeyCode::KEY_ENTER:
    case KeyCode::KEY_KP_ENTER: endEditing(EditBoxDelegate::EditBoxEndAction::RETURN, true); return;
    case KeyCode::KEY_ESCAPE: endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, true); return;
    case KeyCode::KEY_TAB: {
        // Which box comes next is the form's to say (its delegate).
        const bool back = _shiftDown || (SDL_GetModState() & KMOD_SHIFT);
        endEditing(back ? EditBoxDelegate::EditBoxEndAction::TAB_TO_PREVIOUS
                        : EditBoxDelegate::EditBoxEndAction::TAB_TO_NEXT,
                   true);
        return;
    }
    case KeyCode::KEY_V:
        // Pasted text goes through commit, so it is filtered like typed text.
        if (_ctrlDown || (SDL_GetModState() & KMOD_CTRL)) paste();
        return;
    default: return;
    }
}

bool EditBox::editingKey(int keyCode)
{
    const KeyCode code = KeyCode(keyCode);
    // While the IME composes, it owns the editing keys.
    if (!_editing || _model.isComposing()) return false;
    EditBoxGuard guard(this);
    bool changed = false;
    switch (code) {
    // Only backspace and deleteForward can change the text, and their results decide whether the
    // delegate hears of it; caret moves never do.
    case KeyCode::KEY_BACKSPACE: changed = _model.backspace(); break;
    case KeyCode::KEY_DELETE: changed = _model.deleteForward(); break;
    case KeyCode::KEY_LEFT_ARROW: _model.moveLeft(); break;
    case KeyCode::KEY_RIGHT_ARROW: _model.moveRight(); break;
    case KeyCode::KEY_HOME: _model.moveHome(); break;
    case KeyCode::KEY_END: _model.moveEnd(); break;
    default: return false;
    }
    resetBlink();
    refresh();
    if (changed) textChangedByUser();
    return true;
}

void EditBox::onKeyReleased(int keyCode)
{
    if (isCtrl(KeyCode(keyCode))) _ctrlDown = false;
    if (isShift(KeyCode(keyCode))) _shiftDown = false;
}

void EditBox::commit(const std::string& utf8)
{
    EditBoxGuard guard(this);
    // The delegate is called only when insert reports that it took something.
    size_t taken = _model.insert(utf8);
    resetBlink();
    refresh();
    if (taken > 0) textChangedByUser();
}

void EditBox::paste()
{
    if (!SDL_HasClipboardText()) return;
    // SDL allocates the clipboard copy; it is copied into a std::string and freed with SDL_free
    // before commit.
    char* clip = SDL_GetClipboardText();
    if (!clip) return;
    std::string text(clip);
    SDL_free(clip);
    commit(text);
}

void EditBox::textChangedByUser()
{
    // Reads _textUtf8, which refresh has already brought up to date in every caller.
    if (_delegate) _delegate->editBoxTextChanged(this, _textUtf8);
}

// --- drawing ------------------------------------------------------------------------

std::string EditBox::getDisplayedText() const
{
    return EditBoxText::encode(_model.display(_inputFlag == InputFlag::PASSWORD ? kPasswordMask : 0));
}

bool EditBox::isPlaceholderShown() const
{
    return _placeholderLabel && _placeholderLabel->isVisible();
}

void EditBox::resetBlink()
{
    // Restarting at 0 shows the caret at once after each edit, so it does not blink off during
    // typing.
    _blinkTime = 0;
    if (_caret) _caret->setVisible(_editing);
}

float EditBox::measure(const std::u32string& text) const
{
    // Empty text measures 0 without touching the label.
    if (text.empty()) return 0;
    // The hidden label carries the text label's font name and size, so its width matches the drawn
    // text.
    _measureLabel->setString(EditBoxText::encode(text));
    return _measureLabel->getContentSize().width;
}

void EditBox::onSizeChanged()
{
    if (_background) _background->setContentSize(_contentSize);
    refresh();
}

void EditBox::refresh()
{
    // Returns early while init has not yet created the labels.
    if (!_textLabel) return;
    _textUtf8 = _model.getText();
    std::u32string shown = _model.display(_inputFlag == InputFlag::PASSWORD ? kPasswordMask : 0);
    _textLabel->setString(EditBoxText::encode(shown));
    // The placeholder shows only when nothing is displayed, composition included, and the box is
    // not focused.
    _placeholderLabel->setVisible(shown.empty() && !_editing);

    const float width = _contentSize.width, middle = _contentSize.height / 2;
    // Example: font size 20 gives a 24-unit caret, reaching 12 above and 12 below the middle.
    const float lineHeight = float(_fontSize) * 1.2f;
    float caretX = measure(shown.substr(0, _model.displayCaret()));
    // Keep the caret in view when the text is wider than the box.
    float room = std::max(1.f, width - 2 * kTextInset - kCaretWidth);
    if (!_editing) {
        _scrollX = 0;
    } else if (caretX - _scrollX > room) {
        _scrollX = caretX - room;
    } else if (caretX < _scrollX) {
        _scrollX = caretX;
    }
    float left = kTextInset - _scrollX;
    _textLabel->setPosition(left, middle);
    _placeholderLabel->setPosition(kTextInset, middle);

    _caret->clear();
    _caret->drawSolidRect(Vec2(left + caretX, middle - lineHeight / 2),
                          Vec2(left + caretX + kCaretWidth, middle + lineHeight / 2), Color4F(_fontColor));
    _caret->setVisible(_editing && std::fmod(_blinkTime, kBlinkPeriod) < kBlinkPeriod / 2);

    _underline->clear();
    if (_model.isComposing()) {
        size_t start = _model.displayCompositionStart();
        // The underline spans the composition from its start to its end in displayed characters,
        // and each end is measured as the width of the prefix before it.
        float x0 = measure(shown.substr(0, start));
        float x1 = measure(shown.substr(0, start + _model.composition().size()));
        // Along the bottom of the drawn text, under the descenders.
        float textHeight = _textLabel->getContentSize().height;
        float y = middle - std::max(textHeight, lineHeight) / 2;
        _underline->drawSolidRect(Vec2(left + x0, y), Vec2(left + x1, y + 1.5f), Color4F(_fontColor));
    }
    // Uses the scrolled caret position, so the candidate window follows the caret as drawn.
    if (_editing) placeImeWindow(left + caretX, lineHeight);
}

void EditBox::placeImeWindow(float caretX, float caretHeight)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) return;
    AffineTransform toWorld = getNodeToWorldTransform();
    float middle = _contentSize.height / 2;
    // Both caret ends go from node space to world space and then to window pixels; window y may
    // run downward, so the rectangle starts at the smaller y.
    Vec2 top = renderer->designToWindow(toWorld.apply(Vec2(caretX, middle + caretHeight / 2)));
    Vec2 bottom = renderer->designToWindow(toWorld.apply(Vec2(caretX, middle - caretHeight / 2)));
    SDL_Rect rect{int(std::lround(top.x)), int(std::lround(std::min(top.y, bottom.y))), 1,
                  std::max(1, int(std::lround(std::fabs(bottom.y - top.y))))};
    SDL_SetTextInputRect(&rect);
}

void EditBox::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Long text scrolls inside the box: nothing is drawn past its edges.
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    // The clip is the axis-aligned bounds of the four transformed corners, so a 100x30 box turned
    // 90 degrees clips to 30x100.
    Vec2 a = t.apply(Vec2::ZERO), b = t.apply(Vec2(_contentSize.width, 0));
    Vec2 c = t.apply(Vec2(0, _contentSize.height)), d = t.apply(Vec2(_contentSize.width, _contentSize.height));
    float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    // The push and pop wrap the whole subtree, so the background, labels, caret and underline are
    // all clipped.
    renderer->pushClipRect(Rect(x0, y0, x1 - x0, y1 - y0));
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popClipRect();
}

std::string EditBox::getDescription() const
{
    return "<EditBox | Tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
