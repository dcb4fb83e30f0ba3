#pragma once
// The settings panel's switches that concern the room, pushed where they
// act: the refuse flags the server keeps for the player, and the board
// options of every board shown (the table windows' and the plaza's). The
// room pushes them at its logon and when the panel saves.

class RoomLayer;

class RoomSettingsPush {
public:
    explicit RoomSettingsPush(RoomLayer& room) : _room(room) {}
    RoomSettingsPush(const RoomSettingsPush&) = delete;
    RoomSettingsPush& operator=(const RoomSettingsPush&) = delete;

    // One message per changed switch, in the room only.
    void syncRefuseFlags();
    void applyBoardSettings();

private:
    RoomLayer& _room;
};
