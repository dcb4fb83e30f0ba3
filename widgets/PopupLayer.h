#pragma once
// Base of the modal dialogs. A popup swallows every touch its own widgets do
// not take, opens centred with a short scale-in (0.8 -> 1.1 -> 1.0), lays its
// buttons out by result code, and closes exactly once: on a button (its tag
// is the result) or, when auto-close seconds are set, by shrinking away and
// reporting 2. Each close reports the result callback, then the close
// callback, then removes the popup.

#include "engine/2d/LayerColor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Event;
class Label;
class Menu;
class Touch;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

class PopupLayer : public cocos2d::LayerColor {
public:
    // Result codes.
    enum : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

    bool init() override;
    void onEnter() override;
    ~PopupLayer() override;

    void setCallback(const std::function<void(int)>& callback) { _callback = callback; }
    // Lets a popup queue forget the popup; runs on every close the popup makes itself.
    std::function<void(PopupLayer*)> closeCallback;
    void setCloseCallback(const std::function<void(PopupLayer*)>& callback) { closeCallback = callback; }

    void setTitle(const std::string& utf8);
    void setContentText(const std::string& utf8);
    void addButton(const std::string& normalFrame, const std::string& selectedFrame, int tag);
    // Background and content background at opacity 100.
    void setTranslucent();

    // A set part replaces the old one on the popup: pictures wait, retained,
    // for the first entry to place them; once the dialog is laid out, the new
    // part is placed and shown at once.
    virtual cocos2d::Menu* getButtonMenu() const { return _buttonMenu; }
    virtual void setButtonMenu(cocos2d::Menu* menu);
    virtual cocos2d::ui::Scale9Sprite* getBackground() const { return _background; }
    virtual void setBackground(cocos2d::ui::Scale9Sprite* background);
    virtual cocos2d::ui::Scale9Sprite* getTitleBackground() const { return _titleBackground; }
    virtual void setTitleBackground(cocos2d::ui::Scale9Sprite* background);
    virtual cocos2d::ui::Scale9Sprite* getContentBackground() const { return _contentBackground; }
    virtual void setContentBackground(cocos2d::ui::Scale9Sprite* background);
    virtual cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(cocos2d::Label* label);
    virtual cocos2d::Label* getContentLabel() const { return _contentLabel; }
    virtual void setContentLabel(cocos2d::Label* label);

    uint32_t getAutoCloseSeconds() const { return _autoCloseSeconds; }

    virtual bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) { return true; }
    virtual void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) {}
    virtual void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) {}

protected:
    // The popup's pictures; call from the subclass's creator.
    void setupDialog(const std::string& backgroundFrame, const cocos2d::Size& dialogSize);
    void setupTitleBackground(const std::string& frame, const cocos2d::Size& size);
    void setupContentBackground(const std::string& frame, const cocos2d::Size& size);
    void setAutoCloseSeconds(uint32_t seconds) { _autoCloseSeconds = seconds; }

    // Shows every child and places buttons and labels; runs after the scale-in.
    virtual void layoutContent();
    void onButton(cocos2d::Ref* sender);
    void onAutoClose(float);
    void finishAutoClose();

    // Result callback, close callback, removal; only the first close counts.
    void close(int result);

private:
    // The pictures not yet on the popup go where the dialog has them.
    void addPictures();
    void replacePicture(cocos2d::ui::Scale9Sprite*& slot, cocos2d::ui::Scale9Sprite* picture);
    template <typename Part>
    void replaceChild(Part*& slot, Part* part);

    int _marginX = 0, _marginY = 0;
    cocos2d::Size _dialogSize;
    std::function<void(int)> _callback;
    cocos2d::Menu* _buttonMenu = nullptr;
    cocos2d::ui::Scale9Sprite* _background = nullptr;
    cocos2d::ui::Scale9Sprite* _titleBackground = nullptr;
    cocos2d::ui::Scale9Sprite* _contentBackground = nullptr;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::Label* _contentLabel = nullptr;
    uint32_t _autoCloseSeconds = 0;
    uint8_t _backgroundOpacity = 255;
    bool _closed = false;
    bool _picturesAdded = false;
    bool _laidOut = false;
};
