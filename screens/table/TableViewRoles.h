#pragma once
// The table screen's role views, each handed on by itself: the model keeps
// them together and gives each sub-model only the roles it draws through.
// The window hands its own parts; a test double playing every role is
// handed as one.

#include "screens/table/ITableView.h"

struct TableViewRoles {
    TableViewRoles(ITableWindowView& windowRole, ITableBoardView& boardRole, ITableControlsView& controlsRole,
                   ITableChatView& chatRole, ITableUserListView& userListRole, ITablePlayersView& playersRole,
                   ITableBetView& betRole, ITableDialogs& dialogsRole)
        : window(windowRole), board(boardRole), controls(controlsRole), chat(chatRole), userList(userListRole),
          players(playersRole), bet(betRole), dialogs(dialogsRole)
    {
    }
    // One object playing every role.
    TableViewRoles(ITableView& all) // NOLINT(google-explicit-constructor): a test double stands for all roles
        : TableViewRoles(all, all, all, all, all, all, all, all)
    {
    }

    ITableWindowView& window;
    ITableBoardView& board;
    ITableControlsView& controls;
    ITableChatView& chat;
    ITableUserListView& userList;
    ITablePlayersView& players;
    ITableBetView& bet;
    ITableDialogs& dialogs;
};
