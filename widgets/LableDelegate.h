#pragma once
// Receives clicks on link labels.

namespace cocos2d {
namespace ui {

class LinkLable;

class LableDelegate {
public:
    virtual ~LableDelegate() = default;
    virtual void onLinkClicked(LinkLable* label) = 0;
};

} // namespace ui
} // namespace cocos2d
