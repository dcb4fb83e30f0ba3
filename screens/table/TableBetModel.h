#pragma once
// The table's betting: the stage the server announces, the stake list and
// new stakes, the own stake request, and the one BetBook that holds the
// stage, the totals and the panel's books. Owned by the table model; the
// betting panel draws this book and bets through it. UI thread only.

#include "screens/table/BetBook.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ITableBetView;
class ITableChatView;
class ITableDialogs;
class TableModel;

class TableBetModel : public IBetPanelTable {
public:
    TableBetModel(TableModel& table, ITableBetView& bet, ITableChatView& chat, ITableDialogs& dialogs);
    TableBetModel(const TableBetModel&) = delete;
    TableBetModel& operator=(const TableBetModel&) = delete;

    const BetBook& book() const { return _book; }
    uint8_t betStage() const { return _book.betStage(); }
    // The totals of a stage (the server's "side" byte) and option.
    int64_t stakeTotal(int stage, int option) const { return _book.total(uint8_t(stage), uint8_t(option)); }

    // A stage the server's scene or game start names: the book and the panel follow.
    void setBetStage(uint8_t stage);
    // No game: no betting and no stakes (the panel is left as it is).
    void resetGame();
    // A game starts: the panel's books start over, no betting yet.
    void restart();

    // Game 140 to 143: the first stage opens, the second opens, the second
    // closes, the betting is cancelled; 144 the betting is over.
    bool onBetFirstStage(const uint8_t* payload, size_t size);
    bool onBetSecondStage(const uint8_t* payload, size_t size);
    bool onBetSecondClosed(const uint8_t* payload, size_t size);
    bool onBetCancelled(const uint8_t* payload, size_t size);
    bool onBetStageOver(const uint8_t* payload, size_t size);
    // Game 145 and 146.
    bool onBetList(const uint8_t* payload, size_t size);
    bool onBetPlaced(const uint8_t* payload, size_t size);

    // IBetPanelTable
    // The own stake, game 40 {user id, stage, option, amount}; true when
    // sent. Refused in lectures, for a player seated here, outside an open
    // stage, below 100 silver and above 500 in modes 3, 6 and 7. The caps
    // and the seat rule are the client's courtesy: the server must enforce
    // them.
    bool placeBet(uint32_t userId, uint8_t stage, uint8_t option, int32_t amount) override;
    int64_t ownSilver() const override;
    uint32_t ownUserId() const override;
    std::u16string ownNickname() const override;
    uint8_t gameMode() const override;
    void showToast(const std::u16string& text) override;
    IClientUserItem* chairUser(int chair) const override;
    uint16_t firstMoverChair() const override;
    BetBook& book() override { return _book; }

private:
    void enterBetStage(uint8_t stage, const char16_t* line);

    TableModel& _table;
    ITableBetView& _bet;
    ITableChatView& _chat;
    ITableDialogs& _dialogs;
    BetBook _book{*this};
};
