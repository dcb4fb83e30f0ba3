#pragma once
// The players' panels as the table's model drives them: names, marks and
// clocks.

struct TableClockDisplay;

class ITablePlayersView {
public:
    virtual ~ITablePlayersView() = default;

    virtual void refreshPlayerPanels() = 0;
    virtual void setStatusMark(int side, const char* frameName) = 0;
    virtual void refreshClocks(const TableClockDisplay& display) = 0;
};
