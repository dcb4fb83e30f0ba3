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
#include "screens/plaza/PlazaPanelId.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <vector>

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
    void setFriendNoticeFlag(bool shown) override { _friendNotice = shown; }
    void setPresentNoticeFlag(bool shown) override { _presentNotice = shown; }
    void setMessageNoticeFlag(bool shown) override { _messageNotice = shown; }
    bool getFriendNoticeFlag() const { return _friendNotice; }
    bool getPresentNoticeFlag() const { return _presentNotice; }
    bool getMessageNoticeFlag() const { return _messageNotice; }
    std::vector<uint32_t> getQueuedFaceRequests();
    std::vector<uint32_t> getQueuedSocietyQueries();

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
};
