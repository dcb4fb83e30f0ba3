#pragma once
// What the table model asks of its screen, as one: the window itself, the
// board, the controls, the chat, the user list, the player panels, the
// betting panel and the popups. The model never draws; the widget side
// (TableLayer) implements every role, tests record them. A part of the model
// that needs only one role is handed only that one.

#include "screens/table/ITableBetView.h"
#include "screens/table/ITableBoardView.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableControlsView.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/ITablePlayersView.h"
#include "screens/table/ITableUserListView.h"
#include "screens/table/ITableWindowView.h"

class ITableView : public ITableWindowView,
                   public ITableBoardView,
                   public ITableControlsView,
                   public ITableChatView,
                   public ITableUserListView,
                   public ITablePlayersView,
                   public ITableBetView,
                   public ITableDialogs {
public:
    ~ITableView() override = default;
};
