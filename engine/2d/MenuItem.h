#pragma once
// Items of a Menu. MenuItem carries the callback and the selected/enabled
// state; MenuItemSprite shows a normal picture, the selected one while
// pressed, and the disabled one (when given) while disabled.

#include "engine/2d/Node.h"

#include <functional>

namespace cocos2d {

using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const ccMenuCallback& callback = nullptr);

    // Runs the callback when enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }

    // The item's area in its parent's space.
    Rect rect() const;
    std::string getDescription() const override;

protected:
    bool initWithCallback(const ccMenuCallback& callback);

    bool _selected = false;
    bool _enabled = true;
    ccMenuCallback _callback;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback = nullptr);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string getDescription() const override;

protected:
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    Node* _normalImage = nullptr; // children
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

} // namespace cocos2d
