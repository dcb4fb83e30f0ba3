#pragma once
// The room chooser: four lists of game servers (kinds 2, 3, 4 and 5), each
// in ascending sort order 1..100, with every server's online count. The
// login service refills it when a server list arrives and updates the
// counts; both wait until the panel has been built.

#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace cocos2d::ui {
class ListView;
}

class IPlazaHost;

class RoomListPanel : public DelayInitLayer {
public:
    static constexpr int kListCount = 4;
    static constexpr uint16_t kFirstKind = 2;
    static constexpr uint16_t kLastSortOrder = 100;

    CREATE_FUNC(RoomListPanel)

    void setHost(IPlazaHost* host) { _host = host; }
    // Under the host's server-list mutex: list n takes kind n + 2.
    void refreshServerLists();
    // The first row of that server in the four lists shows the count.
    void updateOnlineCount(uint16_t serverId, uint32_t onlineCount);

    // The panel's own copies, per list.
    const std::vector<tagGameServer>& getServers(int list) const { return _servers.at(size_t(list)); }
    cocos2d::ui::ListView* getListView(int list) const { return _lists.at(size_t(list)); }

protected:
    void initUI() override;

private:
    IPlazaHost* _host = nullptr;
    std::array<std::vector<tagGameServer>, kListCount> _servers;
    std::array<cocos2d::ui::ListView*, kListCount> _lists{};
};
