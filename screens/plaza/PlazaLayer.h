#pragma once
// The plaza: the lobby of the main scene after login. It creates the twenty
// lobby panels at init, hidden, keeps them for its whole life (so no getter
// answers null once the plaza exists), opens the numbered ones by number and
// plays the open panel's music. Its session holds the plaza connection, on
// which the panels send their requests, routes the replies back to the
// panels it keeps, keeps the custom-face and society-name queues and opens
// the door into a game room. The map (PlazaMap) is built on the first show;
// its buttons' actions are the plaza's menu actions.

#include "common/IPlazaRequester.h"
#include "common/PlazaPanelId.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "screens/plaza/PlazaInventory.h"
#include "screens/plaza/PlazaMap.h"
#include "screens/plaza/PlazaMenuActions.h"
#include "screens/plaza/PlazaNavigator.h"
#include "screens/plaza/PlazaVoiceChat.h"
#include "screens/plaza/VoiceChatState.h"
#include "session/IPlazaSessionObserver.h"
#include "session/PlazaSession.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
class CollectionPanel;
class GameSettingPanel;
class GuidePanel;
class InstitutePanel;
class IntroductionPanel;
class IPlazaHost;
class ILogonAccess;
class IServerList;
class ItemInfoPanel;
class ManualPanel;
class MatchPanel;
class MessagePanel;
class PresentPanel;
class PuzzleMatchPanel;
class RankListPanel;
class RoomListPanel;
class ScrollNoticeLayer;
class SocietyPanel;
class StorePanel;
class UsePropertyPanel;
class UserInfoPanel;

class PlazaLayer : public DelayInitLayer,
                   public IPlazaRequester,
                   public IPlazaSessionObserver,
                   public PlazaInventory,
                   public PlazaNavigator {
public:
    static constexpr int kTopZ = 1000;
    static constexpr int kPopupZ = 100;
    static constexpr int kPanelZ = 90;
    static constexpr int kRaisedPanelZ = 91;
    static constexpr int kIntroductionZ = kTopZ;
    static constexpr int kAwardZ = kPopupZ;
    static constexpr int kSettingZ = kPanelZ;
    static constexpr float kTimerSeconds = 2.0f;
    static constexpr float kToastSeconds = 0.5f;
    // Colour of the map while its picture is missing.
    static constexpr uint8_t kMapFallback[3] = {118, 168, 96};

    // The music table's tracks the plaza plays.
    enum Track : uint16_t {
        kPlazaTrack = 1,
        kSocietyTrack = 2,
        kMatchTrack = 3,
        kRankingTrack = 4,
        kArenaTrack = 5,
        kStoreTrack = 7,
    };

    CREATE_FUNC(PlazaLayer)
    PlazaLayer();
    bool init() override;
    ~PlazaLayer() override;
    void onEnter() override;
    void onExit() override;

    // The main scene hands itself in.
    void setHost(IPlazaHost* host);
    // The login service: the plaza connection goes to its host on that port
    // and closes its connection once connected; the society chat goes to its
    // host too. None: an empty host.
    void setLogon(ILogonAccess* logon, uint16_t plazaPort);
    // The game room the plaza enters and asks; none: no room.
    void setGameRoom(IGameRoom* room);
    // The game-server list the chooser and the walk-ins read; none: no servers.
    void setServerList(IServerList* servers);

    virtual ArenaPanel* getArenaPanel() const { return _arenaPanel; }
    virtual void setArenaPanel(ArenaPanel* panel) { _arenaPanel = panel; }
    virtual MatchPanel* getMatchPanel() const { return _matchPanel; }
    virtual void setMatchPanel(MatchPanel* panel) { _matchPanel = panel; }
    virtual InstitutePanel* getInstitutePanel() const { return _institutePanel; }
    virtual void setInstitutePanel(InstitutePanel* panel) { _institutePanel = panel; }
    virtual SocietyPanel* getSocietyPanel() const { return _societyPanel; }
    virtual void setSocietyPanel(SocietyPanel* panel) { _societyPanel = panel; }
    virtual GuidePanel* getGuidePanel() const { return _guidePanel; }
    virtual void setGuidePanel(GuidePanel* panel) { _guidePanel = panel; }
    virtual CollectionPanel* getCollectionPanel() const { return _collectionPanel; }
    virtual void setCollectionPanel(CollectionPanel* panel) { _collectionPanel = panel; }
    virtual RankListPanel* getRankListPanel() const { return _rankListPanel; }
    virtual void setRankListPanel(RankListPanel* panel) { _rankListPanel = panel; }
    virtual PuzzleMatchPanel* getPuzzleMatchPanel() const { return _puzzleMatchPanel; }
    virtual void setPuzzleMatchPanel(PuzzleMatchPanel* panel) { _puzzleMatchPanel = panel; }
    virtual StorePanel* getStorePanel() const { return _storePanel; }
    virtual void setStorePanel(StorePanel* panel) { _storePanel = panel; }
    virtual UserInfoPanel* getUserInfoPanel() const { return _userInfoPanel; }
    virtual void setUserInfoPanel(UserInfoPanel* panel) { _userInfoPanel = panel; }
    virtual ManualPanel* getManualPanel() const { return _manualPanel; }
    virtual void setManualPanel(ManualPanel* panel) { _manualPanel = panel; }
    virtual MessagePanel* getMessagePanel() const { return _messagePanel; }
    virtual void setMessagePanel(MessagePanel* panel) { _messagePanel = panel; }
    virtual GameSettingPanel* getGameSettingPanel() const { return _gameSettingPanel; }
    virtual void setGameSettingPanel(GameSettingPanel* panel) { _gameSettingPanel = panel; }
    virtual PresentPanel* getPresentPanel() const { return _presentPanel; }
    virtual void setPresentPanel(PresentPanel* panel) { _presentPanel = panel; }
    virtual RoomListPanel* getRoomListPanel() const { return _roomListPanel; }
    virtual void setRoomListPanel(RoomListPanel* panel) { _roomListPanel = panel; }
    virtual IntroductionPanel* getIntroductionPanel() const { return _introductionPanel; }
    virtual void setIntroductionPanel(IntroductionPanel* panel) { _introductionPanel = panel; }
    virtual ItemInfoPanel* getItemInfoPanel() const { return _itemInfoPanel; }
    virtual void setItemInfoPanel(ItemInfoPanel* panel) { _itemInfoPanel = panel; }
    virtual AwardPanel* getAwardPanel() const { return _awardPanel; }
    virtual void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    virtual UsePropertyPanel* getUsePropertyPanel() const { return _usePropertyPanel; }
    virtual void setUsePropertyPanel(UsePropertyPanel* panel) { _usePropertyPanel = panel; }
    virtual ScrollNoticeLayer* getScrollNoticeLayer() const { return _scrollNoticeLayer; }
    virtual void setScrollNoticeLayer(ScrollNoticeLayer* layer) { _scrollNoticeLayer = layer; }

    // The numbered panel, null for 0 and every other number.
    DelayInitLayer* getPanel(PlazaPanelId id) const;
    // Shows that panel (built on its first show) and hides the one open
    // before unless it is the same; an unknown number changes nothing; 0
    // hides every numbered panel and leaves the five others alone.
    void switchPanel(PlazaPanelId id) override;
    PlazaPanelId getCurrentPanel() const { return _currentPanelId; }

    // The 2-second timer: the minute refresh, the music, the voice poll.
    void onTimer(float seconds) override;
    // Every frame: the map's scenery stands still while one of the plaza's
    // panels covers the whole design area, and moves again once none does.
    void update(float seconds) override;
    bool isMapCoveredByPanel() const;
    // Chooses the background music for the open panel.
    void playPanelMusic();

    // The plaza's session: the connection, the routing and the queues.
    PlazaSession& session() { return *_session; }
    NetDelegate& connection() { return _session->connection(); }
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr,
                          size_t size = 0) override;
    void queryUserInfo(uint32_t userId) override;
    bool enterGameServer(const tagGameServer* server, uint16_t pendingTableId) override;
    bool findGameServerOfKind(uint16_t kind, tagGameServer& server) override;
    int shownRoomServerKind() override;
    // --- society chat ---
    bool findGameServerById(uint16_t serverId, tagGameServer& server) override;
    int shownRoomServerId() override;
    int shownRoomTableCount() override;
    void lookOnTable(uint16_t tableId) override;
    // --- end of the society chat ---
    // Queues a banner notice (the banner shows itself).
    void pushScrollNotice(int type, const std::u16string& text, int count) override;

    // Custom faces and society names.
    void queueCustomFaceRequest(uint32_t userId) override;
    void queueSocietyNameQuery(uint32_t societyId) override;
    void removeSocietyNameQuery(uint32_t societyId) override;
    void holdSocietyNameQueries(bool hold) override;
    void holdCustomFaceRequests(bool hold) override;
    std::vector<uint32_t> waitingCustomFaceRequests() override;

    // The map hides while a room shows; the room menu shows inside a room.
    void setPlazaShown(bool shown) override;
    void setPlazaUiShown(bool shown) override;
    void setFriendNoticeFlag(bool shown) override;
    void setPresentNoticeFlag(bool shown) override;
    void setMessageNoticeFlag(bool shown) override;
    tagUserData* roomOwnUserData() override;
    void refreshRoomUser(uint32_t userId) override;
    void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override;
    // The stone-index and board settings reach the records and the offline
    // board (PlazaLayerRoom.cpp).
    void applyPlazaBoardSettings() override;
    void addToPlazaLayer(cocos2d::Node* node, int zOrder) override;
    // --- Arena and classic records: level 10's enter button; the membership question's yes ---
    void openChampionshipList() override;
    void openStoreGoods() override;
    // --- end of arena and classic records ---
    bool getFriendNoticeFlag() const { return _friendNotice; }
    bool getPresentNoticeFlag() const { return _presentNotice; }
    bool getMessageNoticeFlag() const { return _messageNotice; }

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
    static constexpr int kMapButtonCount = PlazaMap::kMapButtonCount;
    static constexpr int kPlazaMenuCount = PlazaMap::kPlazaMenuCount;
    static constexpr int kRoomMenuCount = PlazaMap::kRoomMenuCount;
    static constexpr float kMenuSlideSeconds = 0.4f;
    static constexpr float kCloudSpeed = 15.0f;
    static constexpr uint16_t kButtonSound = 8;
    static constexpr const char* kGuideDoneKey = "GuideDone";
    using BadgePair = PlazaMap::BadgePair;
    static constexpr BadgePair kMessageBadges = PlazaMap::kMessageBadges;
    static constexpr BadgePair kFriendBadges = PlazaMap::kFriendBadges;
    static constexpr BadgePair kPresentBadges = PlazaMap::kPresentBadges;

    // Taken while the map shows; touches pass to the room below otherwise.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void setOnlinePresentNoticeFlag(bool shown) override;
    void onMenuButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // The panel a button opens; None for the close button and the toggle.
    static PlazaPanelId panelForButton(int button);
    // The map, its menus and their badges (made at init, built with the plaza).
    PlazaMap& map() { return *_map; }
    // The buttons' click; sound effects by default.
    void setSoundPlayer(std::function<void(uint16_t)> player) { _playSound = std::move(player); }

    // A copy of the voice record; until voice chat is built, in no room.
    VoiceChatState getVoiceState() const { return _voiceState; }

    // ---- voice chat (PlazaVoiceChat) ----
    // The client's one voice chat; the tables join, switch, change role and
    // quit through these.
    void initVoiceEngine() { _voiceChat->initVoiceEngine(); }
    void joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair)
    {
        _voiceChat->joinTeamVoiceRoom(serverId, tableId, role, chair);
    }
    void joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t chair)
    {
        _voiceChat->joinNationalVoiceRoom(serverId, tableId, role, chair);
    }
    void changeVoiceRole(uint32_t role, uint16_t chair) { _voiceChat->changeVoiceRole(role, chair); }
    void quitVoiceRoom() { _voiceChat->quitVoiceRoom(); }
    void switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t chair)
    {
        _voiceChat->switchToTeamVoiceRoom(tableId, role, chair);
    }
    void switchToNationalVoiceRoom(uint16_t tableId, uint16_t chair)
    {
        _voiceChat->switchToNationalVoiceRoom(tableId, chair);
    }
    void openVoiceMic() { _voiceChat->openVoiceMic(); }
    void openVoiceSpeaker() { _voiceChat->openVoiceSpeaker(); }
    bool isInVoiceRoom(uint16_t serverId, uint16_t tableId) const
    {
        return _voiceChat->isInVoiceRoom(serverId, tableId);
    }
    uint32_t getVoiceRole(uint16_t serverId, uint16_t tableId) const
    {
        return _voiceChat->getVoiceRole(serverId, tableId);
    }

private:
    void createVoiceChat();
    std::unique_ptr<PlazaVoiceChat> _voiceChat;

public:
    // ---- end of voice chat ----
    // Avatar and settings.
    // Hands the settings panel what it reaches in the game scene.
    void wireGameSettingPanel();

protected:
    void initUI() override;

private:
    VoiceChatState _voiceState;

    template <class Panel>
    Panel* addPanel(Panel* panel, int z, bool buildNow);
    bool createPanels();
    void refreshFromServer();
    void minuteRefresh();

    // What the session hands over.
    bool onPanelMessage(Route route, uint16_t sub, const uint8_t* payload, uint16_t size) override;
    void onPlazaNotice(const std::u16string& text) override;
    void onArenaState(const uint8_t* record) override;
    void onCustomFace(uint32_t userId, uint32_t version, const uint8_t* image, uint32_t length) override;
    // The message box builds itself before its first message.
    bool onMessagePanelMessage(uint16_t sub, const uint8_t* payload, uint16_t size);

    IPlazaHost* _host = nullptr;
    ILogonAccess* _logon = nullptr;
    IGameRoom* _gameRoom = nullptr;
    IServerList* _serverList = nullptr;
    std::unique_ptr<PlazaSession> _session;
    std::string _societyChatHost;

    DelayInitLayer* _currentPanel = nullptr;
    PlazaPanelId _currentPanelId = PlazaPanelId::None;

    ArenaPanel* _arenaPanel = nullptr;
    MatchPanel* _matchPanel = nullptr;
    InstitutePanel* _institutePanel = nullptr;
    SocietyPanel* _societyPanel = nullptr;
    GuidePanel* _guidePanel = nullptr;
    CollectionPanel* _collectionPanel = nullptr;
    RankListPanel* _rankListPanel = nullptr;
    PuzzleMatchPanel* _puzzleMatchPanel = nullptr;
    StorePanel* _storePanel = nullptr;
    UserInfoPanel* _userInfoPanel = nullptr;
    ManualPanel* _manualPanel = nullptr;
    MessagePanel* _messagePanel = nullptr;
    GameSettingPanel* _gameSettingPanel = nullptr;
    PresentPanel* _presentPanel = nullptr;
    RoomListPanel* _roomListPanel = nullptr;
    IntroductionPanel* _introductionPanel = nullptr;
    ItemInfoPanel* _itemInfoPanel = nullptr;
    AwardPanel* _awardPanel = nullptr;
    UsePropertyPanel* _usePropertyPanel = nullptr;
    ScrollNoticeLayer* _scrollNoticeLayer = nullptr;

    int _lastTrack = -1;
    bool _friendNotice = false;
    bool _presentNotice = false;
    bool _messageNotice = false;

    std::unique_ptr<PlazaMap> _map;
    std::unique_ptr<PlazaMenuActions> _menuActions;

    std::function<void(uint16_t)> _playSound;
};
