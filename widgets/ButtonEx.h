#pragma once
// The engine button with a content node at its centre: children added with
// addContent (icons, counts, labels) grow and shrink with the press zoom
// like the button's own title.

#include "engine/ui/UIButton.h"

#include <string>

class ButtonEx : public cocos2d::ui::Button {
public:
    static ButtonEx* create(const std::string& normalImage, const std::string& selectedImage = "",
                            const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    // Creates the content node on first use.
    void addContent(cocos2d::Node* node);
    cocos2d::Node* getContentNode() const { return _contentNode; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;

private:
    // Stop, then scale to 1 + zoom over 0.05 s.
    void grow(cocos2d::Node* node);
    // Stop, then back to 1 (animated when the button unifies its size).
    void restore(cocos2d::Node* node);

    cocos2d::Node* _contentNode = nullptr;
};

// A ButtonEx from three sprite-frame names (through ResourceManager::getFrameName).
ButtonEx* createButtonEx(const std::string& normalFrame, const std::string& pressedFrame,
                         const std::string& disabledFrame);
