#pragma once
// The main scene's side of a room that does nothing, with a plaza whose
// roles do nothing: tests override only the operations they watch (popups,
// table windows, awards).

#include "screens/room/IRoomHost.h"
#include "tests/support/RecordingPlaza.h"

class QuietRoomHost : public IRoomHost, public qptest::RecordingRoomPlaza {
public:
    using AwardItems = IRoomHost::AwardItems;
    using FlaggedAwardItem = IRoomHost::FlaggedAwardItem;
    QuietRoomHost() { quiet = true; }
    const PlazaRoles& plazaRoles() override { return _roles; }
    void addPopup(PopupLayer*) override {}
    ITableWindow* createTableWindow() override { return nullptr; }

private:
    PlazaRoles _roles = roles();
};
