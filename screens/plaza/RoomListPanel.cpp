#include "screens/plaza/RoomListPanel.h"

#include "common/BoundedText.h"
#include "common/DesignSpace.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIListView.h"
#include "screens/plaza/IPlazaHost.h"
#include "widgets/WidgetParts.h"

#include <new>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr float kListWidth = 280;
constexpr float kListHeight = 400;
constexpr float kRowHeight = 40;

Layout* serverRow(const tagGameServer& server)
{
    auto* row = Layout::create();
    row->setContentSize(Size(kListWidth, kRowHeight));
    Label* name = createWidgetLabel(toUtf8String(fieldText(server, offsetof(tagGameServer, serverName), 32)), 20);
    name->setName("ServerName");
    name->setTextColor(Color4B(108, 49, 10, 255));
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(10, kRowHeight / 2));
    row->addChild(name);
    Label* count = createWidgetLabel(std::to_string(server.onlineCount), 18);
    count->setName("OnlineCount");
    count->setTextColor(Color4B(141, 93, 44, 255));
    count->setAnchorPoint(Vec2(1, 0.5f));
    count->setPosition(Vec2(kListWidth - 10, kRowHeight / 2));
    row->addChild(count);
    return row;
}

} // namespace

void RoomListPanel::initUI()
{
    for (int i = 0; i < kListCount; ++i) {
        ListView* list = ListView::create();
        list->setDirection(ScrollView::Direction::VERTICAL);
        list->setContentSize(Size(kListWidth, kListHeight));
        list->setPosition(Vec2(designCenterX - 2 * (kListWidth + 10) + float(i) * (kListWidth + 10),
                               designCenterY - kListHeight / 2));
        addChild(list);
        _lists[size_t(i)] = list;
    }
}

void RoomListPanel::refreshServerLists()
{
    if (!isBuilt() || !_host) return;
    std::lock_guard<std::mutex> lock(_host->serverListMutex());
    for (int i = 0; i < kListCount; ++i) {
        _servers[size_t(i)].clear();
        _lists[size_t(i)]->removeAllItems();
    }
    const auto& all = _host->serverList();
    for (uint16_t order = 1; order <= kLastSortOrder; ++order) {
        for (int n = 0; n < all.GetSize(); ++n) {
            const tagGameServer* server = *all.GetAt(n);
            if (!server || server->sortOrder != order) continue;
            const int list = int(server->serverKind) - int(kFirstKind);
            if (list < 0 || list >= kListCount) continue;
            _servers[size_t(list)].push_back(*server);
            _lists[size_t(list)]->pushBackCustomItem(serverRow(*server));
        }
    }
}

void RoomListPanel::updateOnlineCount(uint16_t serverId, uint32_t onlineCount)
{
    if (!isBuilt()) return;
    for (int i = 0; i < kListCount; ++i) {
        std::vector<tagGameServer>& servers = _servers[size_t(i)];
        for (size_t row = 0; row < servers.size(); ++row) {
            if (servers[row].serverId != serverId) continue;
            servers[row].onlineCount = onlineCount;
            if (Widget* shown = _lists[size_t(i)]->getItem(ssize_t(row))) {
                if (auto* count = static_cast<Label*>(shown->getChildByName("OnlineCount")))
                    count->setString(std::to_string(onlineCount));
            }
            return;
        }
    }
}
