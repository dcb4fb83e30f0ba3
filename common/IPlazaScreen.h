#pragma once
// The plaza's own screen as others drive it: the map hidden while a room
// shows, the room menu, the banner, the menus' badges and the plaza's other
// boards, and the plaza's own layer for questions that must stand above the
// room, its tables and the plaza's menus.

#include <cstdint>
#include <string>

namespace cocos2d {
class Node;
}

class IPlazaScreen {
public:
    virtual ~IPlazaScreen() = default;
    // The map hides while a room shows; the room menu shows inside a room.
    virtual void setPlazaShown(bool shown) = 0;
    virtual void setPlazaUiShown(bool shown) = 0;
    // A banner notice: type 0..6 picks its icon, count its passes.
    virtual void pushScrollNotice(int type, const std::u16string& text, int count) = 0;
    // The menus' badges.
    virtual void setFriendNoticeFlag(bool shown) = 0;
    virtual void setPresentNoticeFlag(bool shown) = 0;
    virtual void setMessageNoticeFlag(bool shown) = 0;
    virtual void setOnlinePresentNoticeFlag(bool shown) = 0;
    // The plaza's other boards take "HideStoneIndex" and "DirectClickStone":
    // the record panel's board (move numbers only) when it is built, the
    // offline game screen when the chooser has built it.
    virtual void applyPlazaBoardSettings() = 0;
    // Adds the node to the plaza's own layer at that z-order: above the room,
    // its table windows and the plaza's menus over them.
    virtual void addToPlazaLayer(cocos2d::Node* node, int zOrder) = 0;
};
