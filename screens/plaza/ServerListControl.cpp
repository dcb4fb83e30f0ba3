/*
 * Keeps _servers and the list's rows in step under listMutex. addServer appends to both and
 * clearServers empties both, so row n of the widget and _servers[n] name the same server.
 * updateServer finds a row again by server id, and finds its count label by the child name
 * OnlineCount.
 */
#include "screens/plaza/ServerListControl.h"

#include "common/BoundedText.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <cstddef>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color4B kNameColor(108, 49, 10, 255);

} // namespace

void ServerListControl::addServer(const tagGameServer& server)
{
    std::lock_guard<std::mutex> lock(listMutex);
    _servers.push_back(server);

    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());
    // Counted after the row is made; clearServers sets it back to 0, so striping restarts with the
    // first row after a clear.
    ++rowCounter;

    // The name is read from the record's serverName field with a limit of 32 and converted to
    // UTF-8.
    Label* name = createWidgetLabel(toUtf8String(fieldText(server, offsetof(tagGameServer, serverName), 32)), 30);
    name->setName("ServerName");
    name->setTextColor(kNameColor);
    name->setPosition(Vec2(120, 0.6f * kRowHeight));
    row->addChild(name);

    Sprite* players = createFrameSprite("players.png");
    players->setScale(0.6f);
    players->setPosition(Vec2(95, 25));
    row->addChild(players);

    Label* count = Label::createWithBMFont("num.fnt", std::to_string(server.onlineCount));
    if (!count) count = createWidgetLabel(std::to_string(server.onlineCount), 22);
    count->setName("OnlineCount");
    count->setScale(0.75f);
    count->setPosition(Vec2(140, 23));
    row->addChild(count);

    pushBackCustomItem(row);
}

void ServerListControl::updateServer(const tagGameServer& server)
{
    std::lock_guard<std::mutex> lock(listMutex);
    for (size_t row = 0; row < _servers.size(); ++row) {
        // Only the first row with that id takes the whole record; an unknown id changes nothing.
        if (_servers[row].serverId != server.serverId) continue;
        _servers[row] = server;
        if (Widget* shown = getItem(ssize_t(row))) {
            if (auto* count = dynamic_cast<Label*>(shown->getChildByName("OnlineCount")))
                count->setString(std::to_string(server.onlineCount));
        }
        return;
    }
}

void ServerListControl::clearServers()
{
    std::lock_guard<std::mutex> lock(listMutex);
    _servers.clear();
    removeAllItems();
    rowCounter = 0;
    selectedRow = kNoSelection;
}

const tagGameServer* ServerListControl::getServer(int row) const
{
    // The pointer is into _servers, so the next addServer or clearServers can invalidate it.
    if (row < 0 || size_t(row) >= _servers.size()) return nullptr;
    return &_servers[size_t(row)];
}
