#pragma once
// The plaza's lobby map and its menus: the scrolling map with its buildings
// and scenery, the plaza menu over it, the room menu that stays over a room
// with its toggle, and the badges on both menus. The plaza owns it; every
// button reports to the plaza's one button handler.

#include "engine/base/Types.h"

#include <cstddef>

#include <array>
#include <string>

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class PlazaLayer;

class PlazaMap {
public:
    static constexpr int kMapButtonCount = 6;
    static constexpr int kPlazaMenuCount = 7;
    static constexpr int kRoomMenuCount = 9;
    enum BadgePair { kMessageBadges, kFriendBadges, kPresentBadges };

    explicit PlazaMap(PlazaLayer& plaza) : _plaza(plaza) {}

    // The map node with the map and both menus, for design height H.
    void build(float height);
    // The scenery's node on the map and the online present's badge node.
    void addOverlays();

    // The map hides while a room shows; the room menu shows inside a room.
    void setPlazaShown(bool shown);
    void setPlazaUiShown(bool shown);
    bool isShown() const;
    bool isRoomMenuExpanded() const { return _plazaUiShown; }
    void toggleRoomMenu();
    // The cloud, the animations, the lanterns and the profile pictures, made
    // again on every entry into the scene.
    void refreshScenery();
    // The cloud, the animations and the lanterns stand still while a panel
    // covers the map: only the panel's rim shows them, and every step of
    // theirs drew the panel's own pictures over them again, frame after frame.
    void setSceneryStill(bool still);
    void setBadges(BadgePair pair, bool shown);
    void hideBadges();
    void setOnlinePresentNoticeFlag(bool shown);

    // Where room-menu button n (0..8) stands, in design units, for height H.
    static cocos2d::Vec2 roomMenuPosition(int button, bool expanded, float height);
    cocos2d::Node* getMapNode() const { return _mapNode; }
    cocos2d::ui::ScrollView* getMapView() const { return _mapView; }
    cocos2d::Node* getSceneryNode() const { return _sceneryNode; }
    cocos2d::Sprite* getCloud() const { return _cloud; }
    cocos2d::ui::Button* getMenuToggle() const { return _menuToggle; }
    cocos2d::ui::Button* getMapCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getMapButton(int n) const { return _mapButtons.at(size_t(n)); }
    cocos2d::ui::Button* getPlazaMenuButton(int n) const { return _plazaMenu.at(size_t(n)); }
    cocos2d::ui::Button* getRoomMenuButton(int n) const { return _roomMenu.at(size_t(n)); }
    cocos2d::Node* getOnlinePresentBadgeNode() const { return _onlinePresentBadges; }
    // Null until that pair is first shown.
    cocos2d::Sprite* getBadge(BadgePair pair, bool onRoomMenu) const;

private:
    cocos2d::ui::Button* makeMenuButton(const std::string& picture, int tag, float zoom, bool pressAction);
    void buildMap(float height);
    // The wheel over the uncovered map scrolls it; notches > 0 turn away from the user.
    void scrollMapByWheel(const cocos2d::Vec2& cursor, float notches);
    void buildMenus(float height);
    void placeRoomMenu(bool animated);
    void replaceMenuToggle();
    void setProfilePictures(bool boy);
    // Pauses or resumes the scenery's actions as _sceneryStill says.
    void applySceneryStill();

    PlazaLayer& _plaza;
    bool _plazaUiShown = false;
    bool _tableWindowShown = false;
    bool _sceneryStill = false;
    cocos2d::Node* _mapNode = nullptr;
    cocos2d::ui::ScrollView* _mapView = nullptr;
    cocos2d::Node* _sceneryNode = nullptr;
    cocos2d::Sprite* _cloud = nullptr;
    cocos2d::Node* _onlinePresentBadges = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _menuToggle = nullptr;
    std::array<cocos2d::ui::Button*, kMapButtonCount> _mapButtons{};
    std::array<cocos2d::ui::Button*, kPlazaMenuCount> _plazaMenu{};
    std::array<cocos2d::ui::Button*, kRoomMenuCount> _roomMenu{};
    // Per pair: the room-menu sprite, then the plaza-menu one.
    std::array<std::array<cocos2d::Sprite*, 2>, 3> _badges{};
};
