#pragma once
// The root layer of the main scene after login. It holds one content node
// scaled to the window with the plaza (shown) and the room (hidden until a
// room is entered), queues the popups every screen opens so they show one
// at a time and asks before quitting on Escape. It is the host of the plaza
// and the room and wires them to each other and to the program's state and
// login service; it registers itself with GameGlobal while it lives.

#include "common/SceneState.h"
#include "engine/2d/Layer.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/Ref.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/room/IRoomHost.h"
#include "shell/PlazaTableVoice.h"
#include "widgets/IPopupQueue.h"

#include <deque>
#include <mutex>
#include <new>

class PlazaLayer;
class PopupLayer;
class RoomLayer;
class StorePanel;

class GameLayer : public cocos2d::Layer, public IPlazaHost, public IRoomHost, public IPopupQueue {
public:
    static constexpr int kPlazaZ = 90;
    static constexpr int kRoomZ = 1;
    static constexpr int kFirstPopupZ = 1000;
    static constexpr unsigned kQuitQuestionSeconds = 30;
    static constexpr float kPlayingToastSeconds = 0.5f;

    CREATE_FUNC(GameLayer)

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    void onExit() override;
    virtual void onKeyReleased(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);

    virtual PlazaLayer* getPlazaLayer() const { return _plazaLayer; }
    virtual void setPlazaLayer(PlazaLayer* layer) { _plazaLayer = layer; }
    virtual RoomLayer* getRoomLayer() const { return _roomLayer; }
    virtual void setRoomLayer(RoomLayer* layer) { _roomLayer = layer; }

    // Queues the popup: it is added to the content node just beneath the
    // popups already queued (the first at z 1000) and leaves the queue when
    // it closes. Every panel beneath this layer finds it as its queue.
    void addPopup(PopupLayer* popup) override;
    void onPopupClosed(PopupLayer* popup);

    cocos2d::Node* getContentNode() const { return _contentNode; }
    bool isQuitQuestionOpen() const { return _quitQuestionOpen; }
    size_t getPopupCount();

    // The plaza's and the room's view of the program.
    // The plaza's roles, handed to the room (and through it to its tables).
    const PlazaRoles& plazaRoles() override { return _plazaRoles; }
    // Back to the login scene, for the settings panel.
    void switchAccount() override;
    // What Escape asks, for the map's close button.
    void openQuitQuestion() override;
    // A table screen whose won cards go into the plaza's collection.
    ITableWindow* createTableWindow() override;

    // ---- voice chat ----
    void voiceAppInfo(std::string& appId, std::string& appKey) override;
    // ---- end of voice chat ----

private:
    // Purchases and member cards reach the room.
    void wireStore(StorePanel* store);
    void askToQuit(bool inRoom);
    // Leaves the room with that action to follow; a room that refuses (the
    // player is playing) leaves no action behind for a later leave to run.
    void leaveRoomThen(PendingAction action);

    PlazaLayer* _plazaLayer = nullptr;
    PlazaRoles _plazaRoles;
    RoomLayer* _roomLayer = nullptr;
    cocos2d::Node* _contentNode = nullptr;
    int _popupZOrder = kFirstPopupZ;
    std::deque<cocos2d::Node*> _popups;
    std::mutex _popupMutex;
    bool _quitQuestionOpen = false;
    // Every table window reads the plaza's voice room through it.
    PlazaTableVoice _tableVoice{*this};
};
