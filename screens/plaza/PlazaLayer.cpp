#include "screens/plaza/PlazaLayer.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "features/competitions/ArenaPanel.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/RoomListPanel.h"
#include "widgets/AwardPanel.h"

#include <algorithm>
#include <new>

using namespace cocos2d;

namespace {

template <class Panel>
Panel* addHidden(PlazaLayer* plaza, Panel* panel, int z)
{
    if (!panel) return nullptr;
    panel->show(false);
    plaza->addChild(panel, z);
    return panel;
}

} // namespace

bool PlazaLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    _introductionPanel = addHidden(this, IntroductionPanel::create(), kIntroductionZ);
    _awardPanel = addHidden(this, AwardPanel::create(), kAwardZ);
    _gameSettingPanel = addHidden(this, GameSettingPanel::create(), kSettingZ);
    _roomListPanel = addHidden(this, RoomListPanel::create(), kSettingZ);
    _itemInfoPanel = addHidden(this, ItemInfoPanel::create(), kAwardZ);
    _userInfoPanel = addHidden(this, UserInfoPanel::create(), kSettingZ);
    _arenaPanel = addHidden(this, ArenaPanel::create(), kSettingZ);
    if (!_introductionPanel || !_roomListPanel || !_awardPanel || !_gameSettingPanel || !_itemInfoPanel ||
        !_userInfoPanel || !_arenaPanel)
        return false;
    _arenaPanel->setRequester(this);
    // Items shown in an award open their details in the plaza's item panel.
    _awardPanel->itemDetailOpener = [this](uint32_t itemId) { _itemInfoPanel->showItem(itemId); };
    ResourceManager::getInstance()->setPlazaRequester(this);
    return true;
}

PlazaLayer::~PlazaLayer()
{
    ResourceManager::getInstance()->setPlazaRequester(nullptr);
}

DelayInitLayer* PlazaLayer::panelOf(PlazaPanelId id) const
{
    auto found = _panels.find(int(id));
    return found == _panels.end() ? nullptr : found->second;
}

void PlazaLayer::setHost(IPlazaHost* host)
{
    _host = host;
    if (_roomListPanel) _roomListPanel->setHost(host);
}

void PlazaLayer::switchPanel(PlazaPanelId id)
{
    DelayInitLayer* next = panelOf(id);
    if (!next && id != PlazaPanelId::None) return;
    DelayInitLayer* previous = panelOf(_currentPanel);
    if (next) next->show(true);
    if (previous && previous != next) previous->show(false);
    _currentPanel = id;
}

void PlazaLayer::queueCustomFaceRequest(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    // Sent (and taken off by the reply) once the plaza connection is here.
    _faceRequests.push_back(userId);
}

void PlazaLayer::queueSocietyNameQuery(uint32_t societyId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (std::find(_societyQueries.begin(), _societyQueries.end(), societyId) == _societyQueries.end())
        _societyQueries.push_back(societyId);
}

std::vector<uint32_t> PlazaLayer::getQueuedFaceRequests()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _faceRequests;
}

std::vector<uint32_t> PlazaLayer::getQueuedSocietyQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _societyQueries;
}

void PlazaLayer::removeSocietyNameQuery(uint32_t societyId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    auto found = std::find(_societyQueries.begin(), _societyQueries.end(), societyId);
    if (found != _societyQueries.end()) _societyQueries.erase(found);
}

void PlazaLayer::sendPlazaRequest(uint16_t, uint16_t, const void*, size_t)
{
    // The plaza connection comes next.
}

bool PlazaLayer::enterGameServer(const tagGameServer* server, uint16_t pendingTableId)
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (!room || !server) return false;
    if (room->isRoomShown()) return true;
    room->setGameServer(*server);
    // No table keeps whatever the room was asked to watch before.
    if (pendingTableId != IGameRoom::kNoTable) room->setPendingTableId(pendingTableId);
    room->showRoom();
    return room->connectRoom();
}

void PlazaLayer::queryUserInfo(uint32_t userId)
{
    sendPlazaRequest(3, 355, &userId, sizeof userId);
}
