#pragma once
// What each button of the plaza's map and menus does: it opens its panel
// where it has one and asks for what the panel shows, or turns to the room
// or the main scene. The plaza owns it and hands it the pressed button's tag.

class IGameRoom;
class ILogonAccess;
class IPlazaHost;
class PlazaLayer;

class PlazaMenuActions {
public:
    explicit PlazaMenuActions(PlazaLayer& plaza) : _plaza(plaza) {}
    void setHost(IPlazaHost* host) { _host = host; }
    void setLogon(ILogonAccess* logon) { _logon = logon; }
    void setGameRoom(IGameRoom* room) { _gameRoom = room; }

    // The button of that tag was pressed (its sound has played).
    void press(int tag);
    void showAndQueryMatches();
    void showStoreGoods();

private:
    void openProfile();
    void openPresents();
    void openArena();
    void requestProfileLists();
    void queryMessages();
    void queryOnlinePresent();
    void showSocietyPage();
    void queryRankings();
    void requestCollection();

    PlazaLayer& _plaza;
    IPlazaHost* _host = nullptr;
    ILogonAccess* _logon = nullptr;
    IGameRoom* _gameRoom = nullptr;
};
