// The door into a game room: the room the view hands in is given its server
// and shown, and the session remembers which server that was.

#include "common/IGameRoom.h"
#include "session/PlazaSession.h"

bool PlazaSession::enterGameServer(IGameRoom* room, const tagGameServer* server, uint16_t pendingTableId)
{
    if (!room || !server) return false;
    if (room->isRoomShown()) return true;
    room->setGameServer(*server);
    _roomServerKind = server->serverKind;
    _roomServerId = server->serverId;
    // No table keeps whatever the room was asked to watch before.
    if (pendingTableId != IGameRoom::kNoTable) room->setPendingTableId(pendingTableId);
    room->showRoom();
    return room->connectRoom();
}

int PlazaSession::shownRoomServerKind(IGameRoom* room) const
{
    return room && room->isRoomShown() ? _roomServerKind : -1;
}

int PlazaSession::shownRoomServerId(IGameRoom* room) const
{
    return room && room->isRoomShown() ? _roomServerId : -1;
}
