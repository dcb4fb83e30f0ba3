#pragma once
// One room kind's game servers on the back of a chooser card: a row per
// server with its name and its number of players. The list keeps its own
// copies of the records, in row order, so a row index names its record.

#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "widgets/ListControlBase.h"

#include <cstdint>
#include <new>
#include <vector>

class ServerListControl : public ListControlBase {
public:
    static constexpr float kRowWidth = 240;
    static constexpr float kRowHeight = 100;

    CREATE_FUNC(ServerListControl)

    // Appends a copy and its row; rows alternate their pictures from the
    // first row after a clear.
    void addServer(const tagGameServer& server);
    // The row of the same server id takes the record and shows its count.
    void updateServer(const tagGameServer& server);
    void clearServers();

    const std::vector<tagGameServer>& getServers() const { return _servers; }
    // Null outside the rows.
    const tagGameServer* getServer(int row) const;

private:
    std::vector<tagGameServer> _servers;
};
