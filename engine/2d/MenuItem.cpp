/*
 * Implements menu item behaviour. MenuItem stores a callback and the enabled and selected flags.
 * MenuItemSprite keeps up to three image children and, after each change of images, selection or
 * enabled state, shows the image that matches that state. Menu drives selected, unselected and
 * activate, and the items only react to those calls.
 */
#include "engine/2d/MenuItem.h"

namespace cocos2d {

MenuItem* MenuItem::create(const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItem();
    if (item && item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = callback;
    return true;
}

void MenuItem::activate()
{
    if (!_enabled || !_callback) return;
    // The retain keeps the item alive and the local copy keeps the callback alive, even if the
    // callback removes the item or replaces its callback.
    retain();
    auto callback = _callback;
    callback(this);
    release();
}

Rect MenuItem::rect() const
{
    // Position is offset by the anchor's share of the size: position (100,50), size 40x20 and
    // anchor (0.5,0.5) give origin (80,40). Rotation and scale are not included.
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

std::string MenuItem::getDescription() const
{
    return "<MenuItem | tag = " + std::to_string(_tag) + ">";
}

// --- MenuItemSprite ------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback)
{
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    if (item && item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback)
{
    if (!initWithCallback(callback)) return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder)
{
    // Passing the same image again does nothing; otherwise it would be removed with cleanup and
    // then added back.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image, zOrder);
        // Images are pinned to the item's bottom-left corner so they cover its content rectangle.
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(_normalImage, image, 0);
    // Only the normal image sets the item's size; selected and disabled images are not measured.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(_selectedImage, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(_disabledImage, image, 0);
}

void MenuItemSprite::updateImagesVisibility()
{
    // Disabled takes priority over selected. A disabled item with no disabled image shows its
    // normal image, since both flags below are then false.
    const bool showDisabled = !_enabled && _disabledImage;
    const bool showSelected = _enabled && _selected && _selectedImage;
    if (_normalImage) _normalImage->setVisible(!showDisabled && !showSelected);
    if (_selectedImage) _selectedImage->setVisible(showSelected);
    if (_disabledImage) _disabledImage->setVisible(showDisabled);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

std::string MenuItemSprite::getDescription() const
{
    return "<MenuItemSprite | tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
