/*
 * Builds and runs the plaza layer. init makes the map, the menu actions and the session, creates
 * all twenty panels and links them to each other, to the shared award and item-info popups and to
 * this layer as their requester, then starts the frame update and voice chat and registers with
 * the resource manager. setHost and setLogon dereference members init creates, so they need a
 * successful init first. Each entry resets the panels, starts the 2-second timer and the plaza
 * music and asks the server for fresh data. switchPanel keeps at most one numbered panel open.
 */
#include "screens/plaza/PlazaLayer.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/IGameRoom.h"
#include "common/ILogonAccess.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/GuidePanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "platform/VoiceEngine.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaTicker.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/QuickMessageLayer.h"

#include <cstddef>
#include <new>
#include <string>

using namespace cocos2d;

// PlazaInventory only stores the reference here; its methods reach the panels later, once init has
// created them.
PlazaLayer::PlazaLayer() : PlazaInventory(*this), PlazaNavigator(*this)
{
}

bool PlazaLayer::init()
{
    setVisible(false);
    if (!DelayInitLayer::init()) return false;
    _map = std::make_unique<PlazaMap>(*this);
    _menuActions = std::make_unique<PlazaMenuActions>(*this);
    // The session is made with nothrow new, so an allocation failure returns false from init
    // instead of throwing.
    _session.reset(new (std::nothrow) PlazaSession(*this));
    // On failure none of the later steps run: no panels, no frame update, no voice chat, no
    // resource-manager registration.
    if (!_session || !_session->ready()) return false;
    // Every request the session sends goes out through this layer's sendPlazaRequest.
    _session->requestOutlet = [this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
        sendPlazaRequest(mainCommand, subCommand, payload, size);
    };
    // A missing panel fails init before the update is scheduled and voice chat exists.
    if (!createPanels()) return false;
    scheduleUpdate();
    createVoiceChat();
    // The destructor drops this registration again.
    ResourceManager::getInstance()->setPlazaRequester(this);
    return true;
}

PlazaLayer::~PlazaLayer()
{
    // A newer plaza may hold the role by now.
    ResourceManager::getInstance()->dropPlazaRequester(this);
    // No reply or connected report may reach a plaza on its way out.
    _session.reset();
}

template <class Panel>
Panel* PlazaLayer::addPanel(Panel* panel, int z, bool buildNow)
{
    // A failed create passes through as null, so createPanels' checks catch it.
    if (!panel) return nullptr;
    addChild(panel, z);
    // Showing and hiding at once builds the panel now, hidden, instead of on its first
    // switchPanel.
    if (buildNow) {
        panel->show(true);
        panel->show(false);
    }
    return panel;
}

bool PlazaLayer::createPanels()
{
    _introductionPanel = addPanel(IntroductionPanel::create(), kTopZ, false);
    _itemInfoPanel = addPanel(ItemInfoPanel::create(), kTopZ, false);
    _awardPanel = addPanel(AwardPanel::create(), kPopupZ, false);
    _usePropertyPanel = addPanel(UsePropertyPanel::create(), kPopupZ, false);
    _scrollNoticeLayer = addPanel(ScrollNoticeLayer::create(), kPopupZ, false);
    _arenaPanel = addPanel(ArenaPanel::create(), kPanelZ, false);
    _matchPanel = addPanel(MatchPanel::create(), kPanelZ, true);
    _institutePanel = addPanel(InstitutePanel::create(), kPanelZ, false);
    _societyPanel = addPanel(SocietyPanel::create(), kPanelZ, false);
    // _societyChatHost is whatever host setLogon stored last; setLogon sets the chat address again
    // itself.
    if (_societyPanel) _societyPanel->chat().setChatAddress(_societyChatHost, IPlazaHost::kSocietyChatPort);
    _guidePanel = addPanel(GuidePanel::create(), kPanelZ, false);
    _collectionPanel = addPanel(CollectionPanel::create(), kPanelZ, true);
    _rankListPanel = addPanel(RankListPanel::create(), kPanelZ, true);
    _puzzleMatchPanel = addPanel(PuzzleMatchPanel::create(), kPanelZ, false);
    _storePanel = addPanel(StorePanel::create(), kRaisedPanelZ, true);
    _userInfoPanel = addPanel(UserInfoPanel::create(), kPanelZ, true);
    _manualPanel = addPanel(ManualPanel::create(), kRaisedPanelZ, false);
    _messagePanel = addPanel(MessagePanel::create(), kPanelZ, true);
    _roomListPanel = addPanel(RoomListPanel::create(), kPanelZ, false);
    _gameSettingPanel = addPanel(GameSettingPanel::create(), kPanelZ, false);
    // Avatar and settings.
    wireGameSettingPanel();
    _presentPanel = addPanel(PresentPanel::create(), kPanelZ, false);
    if (_presentPanel) {
        // The room is looked up when a claim arrives, so a room set later by setGameRoom is
        // reached, and a claim without a room is dropped.
        _presentPanel->setClaimHandler([this](uint8_t) {
            if (_gameRoom) _gameRoom->claimOnlinePresent();
        });
        _presentPanel->setBadgeHandler([this](bool shown) { setOnlinePresentNoticeFlag(shown); });
    }
    // Any number from 1 to RoomList that getPanel does not map also fails init, since getPanel
    // returns null for it.
    for (int id = 1; id <= int(PlazaPanelId::RoomList); ++id)
        if (!getPanel(PlazaPanelId(id))) return false;
    // After both checks every panel pointer dereferenced below is non-null.
    if (!_introductionPanel || !_itemInfoPanel || !_awardPanel || !_usePropertyPanel || !_scrollNoticeLayer)
        return false;
    // Items shown in an award open their details in the plaza's item panel.
    _awardPanel->itemDetailOpener = [this](uint32_t itemId) { _itemInfoPanel->showItem(itemId); };
    _arenaPanel->setRequester(this);
    // The arena counts from the receive time the plaza stamps on its state.
    _arenaPanel->clock = [] { return PlazaTicker::shared().now(); };
    _matchPanel->setRequester(this);
    _matchPanel->setAwardPanel(_awardPanel);
    _societyPanel->setRequester(this);
    _collectionPanel->setRequester(this);
    _rankListPanel->setRequester(this);
    _storePanel->setRequester(this);
    _storePanel->setAwardPanel(_awardPanel);
    _societyPanel->setAwardPanel(_awardPanel);
    _storePanel->setCollectionPanel(_collectionPanel);
    _collectionPanel->setAwardPanel(_awardPanel);
    _collectionPanel->setItemInfoPanel(_itemInfoPanel);
    _itemInfoPanel->openCollection = [this](uint32_t itemId) {
        _awardPanel->show(false);
        switchPanel(PlazaPanelId::Collection);
        _collectionPanel->requestCollection();
        // The set is the upper 16 bits narrowed to uint8_t: item 0x00030005 selects set 3, and
        // 0x01030005 also selects set 3.
        _collectionPanel->selectSet(uint8_t(itemId >> 16));
    };
    _itemInfoPanel->openBag = [this](uint32_t) {
        _awardPanel->show(false);
        switchPanel(PlazaPanelId::Store);
        _storePanel->showBag(true);
    };
    _storePanel->introductionOpener = [this](unsigned page) { _introductionPanel->showIntroduction(int(page)); };
    // The society panel gets a copy of the same opener.
    _societyPanel->introductionOpener = _storePanel->introductionOpener;
    _userInfoPanel->setRequester(this);
    // The store's rename card waits for the server as the profile's own change does: its reply applies the name.
    _storePanel->gameNameChange = [this](const std::u16string& name) {
        _userInfoPanel->requests().changeGameName(name);
    };
    _presentPanel->setRequester(this);
    _manualPanel->setRequester(this);
    _manualPanel->setAwardPanel(_awardPanel);
    _messagePanel->setRequester(this);
    _messagePanel->setAwardPanel(_awardPanel);
    _messagePanel->toastHost = this;
    _messagePanel->itemDetailOpener = [this](uint32_t itemId) { _itemInfoPanel->showItem(itemId); };
    _institutePanel->setRequester(this);
    _institutePanel->setAwardPanel(_awardPanel);
    _puzzleMatchPanel->setRequester(this);
    _puzzleMatchPanel->setAwardPanel(_awardPanel);
    _guidePanel->setRequester(this);
    _usePropertyPanel->setRequester(this);
    _usePropertyPanel->setStorePanel(_storePanel);
    // The loudspeaker is shouted in the room, so it goes on the room's connection.
    _usePropertyPanel->roomRequest = [this](uint16_t mainCommand, uint16_t subCommand, const void* payload,
                                            size_t size) {
        // Without the player's own user data in a room, nothing is sent and the panel is told
        // false.
        if (!roomOwnUserData()) return false;
        sendRoomRequest(mainCommand, subCommand, payload, size);
        return true;
    };
    return true;
}

// ---- the item-use strip, for panels that cannot reach it ----

DelayInitLayer* PlazaLayer::getPanel(PlazaPanelId id) const
{
    // Fifteen numbered panels; the introduction, item-info, award, item-use and notice layers have
    // no number and answer null.
    switch (id) {
    case PlazaPanelId::UserInfo: return _userInfoPanel;
    case PlazaPanelId::Manual: return _manualPanel;
    case PlazaPanelId::Message: return _messagePanel;
    case PlazaPanelId::GameSetting: return _gameSettingPanel;
    case PlazaPanelId::Present: return _presentPanel;
    case PlazaPanelId::Arena: return _arenaPanel;
    case PlazaPanelId::Match: return _matchPanel;
    case PlazaPanelId::Institute: return _institutePanel;
    case PlazaPanelId::Society: return _societyPanel;
    case PlazaPanelId::Guide: return _guidePanel;
    case PlazaPanelId::Collection: return _collectionPanel;
    case PlazaPanelId::RankList: return _rankListPanel;
    case PlazaPanelId::PuzzleMatch: return _puzzleMatchPanel;
    case PlazaPanelId::Store: return _storePanel;
    case PlazaPanelId::RoomList: return _roomListPanel;
    default: return nullptr;
    }
}

void PlazaLayer::setServerList(IServerList* servers)
{
    _serverList = servers;
    // The room-list panel is checked here, so this setter works even if init failed before
    // creating it.
    if (_roomListPanel) _roomListPanel->setServerList(servers);
}

void PlazaLayer::setHost(IPlazaHost* host)
{
    _host = host;
    // _menuActions is dereferenced unchecked, so setHost needs init to have run.
    _menuActions->setHost(host);
    if (_roomListPanel) _roomListPanel->setHost(host);
}

void PlazaLayer::setLogon(ILogonAccess* logon, uint16_t plazaPort)
{
    _logon = logon;
    _menuActions->setLogon(logon);
    // Without a login service there is no logon connection to close and the
    // host is empty.
    _session->logonConnection = nullptr;
    // The callback holds the raw pointer, so the login service must outlive the session's use of
    // it or be replaced by another setLogon.
    if (logon) _session->logonConnection = [logon] { return logon->logonConnection(); };
    const std::string logonHost = logon ? logon->logonHost() : std::string();
    _session->setServerAddress(logonHost, plazaPort);
    _societyChatHost = logonHost;
    // Dereferences _societyPanel and _session unchecked, so a successful init must come first.
    _societyPanel->chat().setChatAddress(logonHost, IPlazaHost::kSocietyChatPort);
}

void PlazaLayer::setGameRoom(IGameRoom* room)
{
    _gameRoom = room;
    _menuActions->setGameRoom(room);
}

void PlazaLayer::switchPanel(PlazaPanelId id)
{
    if (id != PlazaPanelId::None) {
        DelayInitLayer* next = getPanel(id);
        if (!next) return;
        // An already open panel is shown again and stays open.
        next->show(true);
        _currentPanelId = id;
        if (next != _currentPanel) {
            // Hidden only when it differs, so switching to the open panel never hides it.
            if (_currentPanel) _currentPanel->show(false);
            _currentPanel = next;
        }
        return;
    }
    // Panel 0 hides the current panel and then every numbered one, open or not; an unknown number
    // returned above with nothing changed.
    if (_currentPanel) _currentPanel->show(false);
    _currentPanel = nullptr;
    static constexpr PlazaPanelId kClosingOrder[] = {
        PlazaPanelId::Arena,       PlazaPanelId::Match,      PlazaPanelId::Institute, PlazaPanelId::Society,
        PlazaPanelId::Guide,       PlazaPanelId::Collection, PlazaPanelId::RankList,  PlazaPanelId::PuzzleMatch,
        PlazaPanelId::Store,       PlazaPanelId::UserInfo,   PlazaPanelId::Manual,    PlazaPanelId::Message,
        PlazaPanelId::GameSetting, PlazaPanelId::Present,    PlazaPanelId::RoomList,
    };
    for (PlazaPanelId closing : kClosingOrder)
        if (DelayInitLayer* panel = getPanel(closing)) panel->show(false);
    _currentPanelId = PlazaPanelId::None;
}

void PlazaLayer::onEnter()
{
    DelayInitLayer::onEnter();
    if (_voiceChat) _voiceChat->onEnter();
    _userInfoPanel->reset();
    _messagePanel->reset();
    _presentPanel->resetOnlinePresents();
    _societyPanel->resetSociety();
    _matchPanel->resetMatchData();
    _guidePanel->refreshGuideState();
    // The manual is reset only once built, since it may never have been opened.
    if (_manualPanel->isBuilt()) _manualPanel->resetView();
    _storePanel->reset();
    _institutePanel->resetView();
    enableTimer(kTimerSeconds);
    // Started unlooped; once currentBackgroundMusic reports kNoMusic, the timer's playPanelMusic
    // starts the plaza track looped.
    playBackgroundMusic(kPlazaTrack, false);
    _map->refreshScenery();

    if (CGlobalUserInfo::instance) {
        tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        // A missing or older cached copy is asked for on the plaza connection.
        if (user.customFaceVersion != 0)
            ResourceManager::getInstance()->loadCustomFace(user.userId, user.customFaceVersion, &user.customFace);
    }
    setOnlinePresentNoticeFlag(false);
    refreshFromServer();
    if (CGlobalUserInfo::instance) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        // fieldText reads the nickname by its offset in the user record with a bound of 11.
        const std::u16string nickname = fieldText(user, offsetof(tagGlobalUserData, nickname), 11);
        QuickMessageLayer::showOn(this, nickname + u"登录成功！", kToastSeconds);
    }
}

void PlazaLayer::refreshFromServer()
{
    _messagePanel->queryMessages();
    // refreshFromServer also takes the pending notices and requests the store, which the minute
    // refresh leaves out.
    _scrollNoticeLayer->takePending();
    _storePanel->requestStore();
    _userInfoPanel->requestFriends();
    _userInfoPanel->requestFriendRequests();
    _userInfoPanel->requestBlacklist();
    _userInfoPanel->requestPresentMark();
}

void PlazaLayer::onExit()
{
    // Badges are hidden before the base exit; unused textures are freed only after it.
    _map->hideBadges();
    DelayInitLayer::onExit();
    cocos2d::TextureCache::getInstance()->removeUnusedTextures();
}

void PlazaLayer::onTimer(float)
{
    // The minute refresh runs only on ticks where the shared ticker's tick reports true.
    if (PlazaTicker::shared().tick()) minuteRefresh();
    playPanelMusic();
    // _voiceChat is used unchecked; init creates it before the timer can be enabled in onEnter.
    _voiceChat->onTimer();
}

void PlazaLayer::update(float)
{
    // Runs every frame, scheduled by init.
    _map->setSceneryStill(isMapCoveredByPanel());
}

bool PlazaLayer::isMapCoveredByPanel() const
{
    for (Node* child : getChildren()) {
        auto* panel = dynamic_cast<DelayInitLayer*>(child);
        // A panel covers the map only when visible and built and its edges reach or pass all four
        // design-area edges; a panel whose left edge is at 1 never covers it.
        if (panel && panel->isVisible() && panel->isBuilt() && panel->panelLeft() <= 0 && panel->panelBottom() <= 0 &&
            panel->panelRight() >= float(kDesignWidth) && panel->panelTop() >= float(designHeight))
            return true;
    }
    return false;
}

void PlazaLayer::minuteRefresh()
{
    _messagePanel->queryMessages();
    _userInfoPanel->requestFriends();
    _userInfoPanel->requestFriendRequests();
    _userInfoPanel->requestBlacklist();
    _userInfoPanel->requestPresentMark();
    // Unlike the entry refresh, the minute refresh also asks the login service for the server
    // list.
    if (_logon) _logon->requestServerList();
}

void PlazaLayer::playPanelMusic()
{
    uint16_t track = kPlazaTrack;
    switch (_currentPanelId) {
    case PlazaPanelId::Arena: track = kArenaTrack; break;
    case PlazaPanelId::Match:
    case PlazaPanelId::PuzzleMatch: track = kMatchTrack; break;
    case PlazaPanelId::Society: track = kSocietyTrack; break;
    case PlazaPanelId::Collection:
    case PlazaPanelId::RankList: track = kRankingTrack; break;
    case PlazaPanelId::Store: track = kStoreTrack; break;
    default: break;
    }
    // The society track after a tournament track waits, like the plaza
    // track, for the tournament track to end.
    const bool panelTrack = track != kPlazaTrack && !(track == kSocietyTrack && _lastTrack == kMatchTrack);
    if (panelTrack) {
        // Not looped: started again within one tick of its end while open.
        if (!isBackgroundMusicPlaying(track)) playBackgroundMusic(track, false);
        _lastTrack = track;
    } else if (currentBackgroundMusic() == kNoMusic) {
        playBackgroundMusic(track, true);
        _lastTrack = track;
    }
}

// ---- voice chat ----

void PlazaLayer::createVoiceChat()
{
    // Voice chat is handed the engine and the plaza's _voiceState.
    _voiceChat = std::make_unique<PlazaVoiceChat>(VoiceEngine::instance().engine(), _voiceState);
    _voiceChat->toast = [this](const std::u16string& text) { QuickMessageLayer::showOn(this, text, kToastSeconds); };
    // The room, the user and the host are read when the voice chat asks, so later setGameRoom and
    // setHost calls reach it; the user id is 0 without global user info.
    _voiceChat->room = [this] { return _gameRoom; };
    _voiceChat->userId = [] { return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0u; };
    _voiceChat->appInfo = [this](std::string& appId, std::string& appKey) {
        // Without a host the strings are left as the caller passed them.
        if (_host) _host->voiceAppInfo(appId, appKey);
    };
}
