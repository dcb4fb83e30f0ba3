#pragma once
// What a game end gives the players: the reward lines every chair gets in
// the chat, and the seated player's result popup with his awards and stake.

#include <cstdint>
#include <functional>

class ITableChatView;
class ITableDialogs;
class IPlazaInventory;
class TableModel;
struct GameEndRecord;

class TableGameEnd {
public:
    TableGameEnd(TableModel& table, ITableChatView& chat, ITableDialogs& dialogs);
    TableGameEnd(const TableGameEnd&) = delete;
    TableGameEnd& operator=(const TableGameEnd&) = delete;

    // The plaza's, handed in by the main scene; none: won cards go nowhere.
    void setInventory(IPlazaInventory* inventory) { _inventory = inventory; }
    // The stake a winner is shown: twice the wager for members, 1.95 times
    // (truncated) for others.
    static int64_t stakeWinnings(int32_t wager, bool member);
    // The catalogue item of a collection card (0: unknown); the item
    // catalogue unless a test sets its own.
    void setCardCatalogue(std::function<uint32_t(uint16_t)> lookup) { _cardCatalogue = std::move(lookup); }
    uint32_t cardItem(uint16_t subId) const;
    // The trophies, points, silver, honour, match rewards and cards of the
    // first `chairs` chairs, a line each.
    void addRewardLines(const GameEndRecord& end, int chairs, bool fourPlayers);
    // The own chair's result popup; a won card goes to the collection.
    void showResultPopup(const GameEndRecord& end);

private:
    TableModel& _table;
    ITableChatView& _chat;
    ITableDialogs& _dialogs;
    IPlazaInventory* _inventory = nullptr;
    std::function<uint32_t(uint16_t)> _cardCatalogue;
};
