#pragma once
// The plaza: the lobby map the player walks after logging in, and the owner
// of the panels every screen reaches through it. Its init creates the
// panels, hidden, and keeps them for its whole life, so no getter answers
// null once the plaza exists; the map is built on the first show.
//
// The plaza connection is not here yet: face requests and society-name
// queries wait in their queues until it can send them.

#include "common/IPlazaRequester.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "screens/plaza/PlazaPanelId.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class Event;
class Sprite;
class Touch;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class ArenaPanel;
class AwardPanel;
class GameSettingPanel;
class IntroductionPanel;
class ItemInfoPanel;
class IPlazaHost;
class RoomListPanel;
class UserInfoPanel;

class PlazaLayer : public DelayInitLayer, public IPlazaRequester {
public:
    static constexpr int kIntroductionZ = 1000;
    static constexpr int kAwardZ = 100;
    static constexpr int kSettingZ = 90;
    // Colour of the map while its picture is missing.
    static constexpr uint8_t kMapFallback[3] = {118, 168, 96};

    CREATE_FUNC(PlazaLayer)
    bool init() override;
    ~PlazaLayer() override;

    // The main scene hands itself in; the panels that need it get it too.
    void setHost(IPlazaHost* host);

    virtual IntroductionPanel* getIntroductionPanel() const { return _introductionPanel; }
    virtual RoomListPanel* getRoomListPanel() const { return _roomListPanel; }
    virtual ItemInfoPanel* getItemInfoPanel() const { return _itemInfoPanel; }
    virtual AwardPanel* getAwardPanel() const { return _awardPanel; }
    virtual GameSettingPanel* getGameSettingPanel() const { return _gameSettingPanel; }
    virtual UserInfoPanel* getUserInfoPanel() const { return _userInfoPanel; }
    virtual ArenaPanel* getArenaPanel() const { return _arenaPanel; }

    // Shows that panel (built on its first show), hides the one shown before
    // unless it is the same; a number without a panel changes nothing, and
    // 0 hides the current one.
    void switchPanel(PlazaPanelId id);
    PlazaPanelId getCurrentPanel() const { return _currentPanel; }

    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr,
                          size_t size = 0) override;
    void queueCustomFaceRequest(uint32_t userId) override;
    void queueSocietyNameQuery(uint32_t societyId) override;
    void removeSocietyNameQuery(uint32_t societyId) override;
    bool enterGameServer(const tagGameServer* server, uint16_t pendingTableId) override;
    void queryUserInfo(uint32_t userId) override;

    // The map hides while a room shows; the room menu shows inside a room.
    void setPlazaShown(bool shown);
    void setPlazaUiShown(bool shown);
    void setFriendNoticeFlag(bool shown) override;
    void setPresentNoticeFlag(bool shown) override;
    void setMessageNoticeFlag(bool shown) override;
    bool getFriendNoticeFlag() const { return _friendNotice; }
    bool getPresentNoticeFlag() const { return _presentNotice; }
    bool getMessageNoticeFlag() const { return _messageNotice; }
    std::vector<uint32_t> getQueuedFaceRequests();
    std::vector<uint32_t> getQueuedSocietyQueries();

    // The map and its menus.
    enum MenuButton {
        kCloseButton = 1,
        kMenuToggle,
        kProfileButton,
        kRecordsButton,
        kRankingsButton,
        kStoreButton,
        kMessagesButton,
        kSettingsButton,
        kGuideButton,
        kSocietyButton,
        kTournamentsButton,
        kCollectionButton,
        kPresentsButton,
        kArenaBuilding,
        kGameBuilding,
        kTournamentBuilding,
        kPuzzleBuilding,
        kSocietyBuilding,
        kCollectionBuilding,
    };
    static constexpr int kMapButtonCount = 6;
    static constexpr int kPlazaMenuCount = 7;
    static constexpr int kRoomMenuCount = 9;
    static constexpr float kMenuSlideSeconds = 0.4f;
    static constexpr float kCloudSpeed = 15.0f;
    static constexpr uint16_t kButtonSound = 8;
    static constexpr const char* kGuideDoneKey = "GuideDone";
    enum BadgePair { kMessageBadges, kFriendBadges, kPresentBadges };

    // Taken while the map shows; touches pass to the room below otherwise.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void setOnlinePresentNoticeFlag(bool shown);
    // The cloud, the animations, the lanterns and the profile pictures, made
    // again on every entry into the scene; onEnter runs it.
    void refreshScenery();
    // onExit hides the badges that exist.
    void hideBadges();
    void onMenuButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // The panel a button opens; None for the close button and the toggle.
    static PlazaPanelId panelForButton(int button);
    // Where room-menu button n (0..8) stands, in design units, for height H.
    static cocos2d::Vec2 roomMenuPosition(int button, bool expanded, float height);
    bool isRoomMenuExpanded() const { return _plazaUiShown; }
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
    // The buttons' click; sound effects by default.
    void setSoundPlayer(std::function<void(uint16_t)> player) { _playSound = std::move(player); }

protected:
    void initUI() override;

private:
    DelayInitLayer* panelOf(PlazaPanelId id) const;

    IPlazaHost* _host = nullptr;
    IntroductionPanel* _introductionPanel = nullptr;
    RoomListPanel* _roomListPanel = nullptr;
    ItemInfoPanel* _itemInfoPanel = nullptr;
    AwardPanel* _awardPanel = nullptr;
    GameSettingPanel* _gameSettingPanel = nullptr;
    UserInfoPanel* _userInfoPanel = nullptr;
    ArenaPanel* _arenaPanel = nullptr;
    std::map<int, DelayInitLayer*> _panels;
    PlazaPanelId _currentPanel = PlazaPanelId::None;

    bool _friendNotice = false;
    bool _presentNotice = false;
    bool _messageNotice = false;
    bool _plazaUiShown = false;

    std::mutex _queueMutex;
    std::vector<uint32_t> _faceRequests;
    std::vector<uint32_t> _societyQueries;

    // The map and its menus.
    cocos2d::ui::Button* makeMenuButton(const std::string& picture, int tag, float zoom, bool pressAction);
    void buildMap(float height);
    void buildMenus(float height);
    void placeRoomMenu(bool animated);
    void replaceMenuToggle();
    void toggleRoomMenu();
    void setBadges(BadgePair pair, bool shown);
    void setProfilePictures(bool boy);
    void openProfile();
    void openPresents();
    void openArena();
    // Stand-ins for operations of panels (and of the room) that are not
    // there yet; each names the operation it will call.
    void requestProfileLists();
    void queryMessages();
    void queryOnlinePresent();
    void showSocietyPage();
    void showAndQueryMatches();
    void showStoreGoods();
    void queryRankings();
    void requestCollection();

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
    std::function<void(uint16_t)> _playSound;
};
