#pragma once
// The main scene's side of a room that does nothing: tests override only the
// operations they watch (popups, table windows, awards).

#include "screens/room/IRoomHost.h"

class QuietRoomHost : public IRoomHost {
public:
    void showPlazaMap() override {}
    void runPendingAction() override {}
    void setPlazaShown(bool) override {}
    void setPlazaUiShown(bool) override {}
    void addPopup(PopupLayer*) override {}
    void checkServerMaintenance() override {}
    void showAward(uint32_t, const AwardItems&) override {}
    void clearOnlinePresentBadge() override {}
    void hidePresentPanel() override {}
    bool findServerOnlineCount(uint16_t, uint32_t&) override { return false; }
    void exitGame() override {}
};
