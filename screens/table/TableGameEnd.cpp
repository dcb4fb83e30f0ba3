// The rewards of a game end: the reward lines in the chat and the seated
// player's result popup with what he won.

#include "screens/table/TableGameEnd.h"

#include "common/IClientUserItem.h"
#include "common/IPlazaInventory.h"
#include "common/ItemManager.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/TableGameEndRecord.h"
#include "screens/table/TableModel.h"

namespace {

// The award item ids the result popup lists for trophies, arena points and honour; silver uses
// ItemManager's own id.
enum : uint32_t {
    kAwardTrophies = 0x02010002,
    kAwardArena = 0x02010003,
    kAwardHonour = 0x06010001,
};

// Only kinds 1 to 4 have a reward text; any other kind, 0 included, gives null, and then no
// match-reward line is written.
const char16_t* matchKindText(uint8_t kind)
{
    static const char16_t* const kTexts[] = {u"获得青枰之巅对局奖励", u"获得快棋赛参与奖", u"获得挑战赛对局奖励",
                                             u"获得交流赛对局奖励"};
    return kind >= 1 && kind <= 4 ? kTexts[kind - 1] : nullptr;
}

// Gives 0 when no item manager exists or the card is not in its collection, so the card then gets
// no line and no popup entry.
uint32_t catalogueCardItem(uint16_t subId)
{
    if (!ItemManager::instance) return 0;
    const tagUniqueItemInfo* item = ItemManager::instance->findCollectionItem(subId);
    return item ? item->uniqueId : 0;
}

} // namespace

TableGameEnd::TableGameEnd(TableModel& table, ITableChatView& chat, ITableDialogs& dialogs)
    : _table(table), _chat(chat), _dialogs(dialogs)
{
}

// The product is taken in 64 bits, so 195 times a large int32 wager cannot overflow. For a wager
// of 101, a member gets 202 and anyone else gets 101 × 195 / 100 = 196, with 196.95 truncated.
int64_t TableGameEnd::stakeWinnings(int32_t wager, bool member)
{
    // Whole numbers only: 1.95 in floating point loses silver on large stakes.
    return member ? int64_t(wager) * 2 : int64_t(wager) * 195 / 100;
}

// Sub id 0 means no card and never reaches a lookup. A catalogue set by a test replaces the item
// manager entirely.
uint32_t TableGameEnd::cardItem(uint16_t subId) const
{
    if (subId == 0) return 0;
    return _cardCatalogue ? _cardCatalogue(subId) : catalogueCardItem(subId);
}

void TableGameEnd::addRewardLines(const GameEndRecord& end, int chairs, bool fourPlayers)
{
    // Chairs without a user are skipped. `chairs` must not exceed 4, the length of the record's
    // arrays.
    for (int chair = 0; chair < chairs; ++chair) {
        IClientUserItem* user = _table.userManager().ChairUser(uint16_t(chair));
        if (!user) continue;
        const std::u16string nick = user->Nickname();
        // Trophies and arena points appear only outside four-player games, while silver and cards
        // appear in every game. A negative trophy count already carries its own minus sign, and
        // zero writes no line.
        if (!fourPlayers) {
            if (end.trophies[chair] > 0)
                _chat.addPlainLine(nick + u"奖杯+" + int64ToWideString(end.trophies[chair]));
            else if (end.trophies[chair] < 0)
                _chat.addPlainLine(nick + u"奖杯" + int64ToWideString(end.trophies[chair]));
            if (end.arenaPoints[chair] > 0)
                _chat.addPlainLine(nick + u"竞技积分+" + int64ToWideString(end.arenaPoints[chair]));
        }
        // Only positive silver is written; a nonzero member level appends the member-bonus marker.
        if (end.silver[chair] > 0)
            _chat.addPlainLine(nick + u"银两+" + int64ToWideString(end.silver[chair]) +
                               (user->MemberLevel() != 0 ? u"(会员加成中)" : u""));
        if (!fourPlayers) {
            if (end.honour[chair] > 0)
                _chat.addPlainLine(nick + u"为棋社[" + user->SocietyName() + u"]获得" +
                                   int64ToWideString(end.honour[chair]) + u"点荣誉.");
            // The match line needs both a known match kind and a positive reward for this chair.
            const char16_t* match = matchKindText(end.matchKind);
            if (match && end.matchReward[chair] > 0)
                _chat.addPlainLine(nick + match + int64ToWideString(end.matchReward[chair]) + u"银两！");
        }
        // The card line appears only when the catalogue knows the card.
        if (const uint32_t card = cardItem(end.cards[chair])) _chat.addCardLine(nick, card);
    }
}

void TableGameEnd::showResultPopup(const GameEndRecord& end)
{
    const uint16_t myChair = _table.getMyChairId();
    // Masking with 3 keeps the index inside the four-entry arrays.
    const int chair = myChair & 3;
    // A winner of kNone is a draw, and a draw is never a win. Otherwise sides match by the low
    // bit: with winner 2 and own chair 0 the own side wins, with winner 1 it loses.
    const bool draw = end.winningChair == TableModel::kNone;
    // Each chair taken to its side: both members of a winning team win.
    const bool won = !draw && (end.winningChair & 1) == (myChair & 1);
    std::vector<TableAwardItem> items;
    // Trophies and arena points are listed even when negative; silver and honour only when
    // positive.
    if (end.trophies[chair] != 0) items.push_back({kAwardTrophies, end.trophies[chair]});
    if (end.arenaPoints[chair] != 0) items.push_back({kAwardArena, end.arenaPoints[chair]});
    if (end.silver[chair] > 0) items.push_back({ItemManager::kSilver, end.silver[chair]});
    // The card goes to the inventory before its catalogue lookup, so it is collected even when it
    // gets no popup entry.
    if (const uint16_t card = end.cards[chair]) {
        // The collection keeps it even when the catalogue cannot show it.
        if (_inventory) _inventory->addCollectionCard(card);
        if (const uint32_t item = cardItem(card)) items.push_back({item, 1});
    }
    if (end.honour[chair] > 0) items.push_back({kAwardHonour, end.honour[chair]});
    int64_t stake = 0;
    // Outcome 1 pays the winner only, and a missing own user counts as a non-member. Outcome 2
    // gives back the plain wager whether or not this side won. Any other value gives no stake.
    if (end.stakeOutcome == 1 && won)
        stake = stakeWinnings(_table.rules().wagerAmount, _table.ownUser() && _table.ownUser()->MemberLevel() > 0);
    else if (end.stakeOutcome == 2)
        stake = _table.rules().wagerAmount;
    // The stake is a second silver entry, kept apart from the game's silver.
    if (stake != 0) items.push_back({ItemManager::kSilver, stake});
    // The popup kind is 6 for a draw, 4 for a win and 5 for a loss.
    _dialogs.showResultPopup(draw ? 6u : won ? 4u : 5u, items);
}
