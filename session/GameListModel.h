#pragma once
// The room's store of every table's state, kept apart from its rows: one
// entry per table with the state as last shown and the table's live view,
// the order of the rows, which rows exist (built lazily, 20 at a time) and
// when the list wants resorting. The row widgets implement IGameListView.

#include "session/TableState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

class IClientUserItem;

// The live state object of one table.
class CTableView {
public:
    virtual ~CTableView() = default;
    // Copies the block; chair count 4 for mode 7, else 2. Null: nothing.
    void setState(const TableStatusBlock* state);
    // The chairs 0 .. chair count - 1 without a user; the first goes to
    // `first`, 0xFFFF when there is none.
    uint16_t getEmptyChairs(uint16_t& first) const;

    TableStatusBlock state{};
    uint16_t tableId = 0;
    uint16_t chairCount = 0; // at most 4
    IClientUserItem* chairUsers[4] = {};
};

struct tagGameListItem {
    uint16_t tableId = 0;
    IClientUserItem* displayedUsers[4] = {}; // as at the last state applied
    TableStatusBlock displayedState{};
    CTableView view;
    bool rowBuilt = false;
    void* row = nullptr; // the view's own row, while rowBuilt
    // The list's own: the key the entry had when a resort last took it,
    // and whether its key may have changed since.
    uint32_t sortedKey = 0;
    bool keyChanged = false;
};

// The rows of the list: appended at the end in the list's order.
class IGameListView {
public:
    virtual ~IGameListView() = default;
    virtual void buildRow(tagGameListItem& item) = 0;
    virtual void refreshRow(tagGameListItem& item) = 0;
    virtual void relayoutRows() = 0; // a row's height may have changed
    virtual void removeAllRows() = 0;
};

class GameListModel {
public:
    static constexpr int kRowsPerLoad = 20;
    static constexpr uint16_t kNoChair = 0xFFFF;
    static constexpr uint16_t kMaxChairs = 4;

    GameListModel();
    ~GameListModel();
    GameListModel(const GameListModel&) = delete;
    GameListModel& operator=(const GameListModel&) = delete;

    void setView(IGameListView* view) { _view = view; }

    // Creates `count` tables (replacing any before), in one allocation, each
    // entry written when first reached. In kinds 3 and 5 with more than 32
    // tables the last 32 are match-only.
    bool initTables(uint16_t count, uint16_t chairsPerTable, uint16_t roomKind);
    void addTable(const tagGameListItem& item);
    // The view takes the block, then the entry shows it (updateTableItem).
    void applyTableState(uint16_t tableId, const TableStatusBlock* state);
    void updateTableItem(const tagGameListItem& item);
    int buildRows(int count);
    // Orders the entries (tableSortKey) and rebuilds the first 20 rows, all
    // at once. Only the entries whose key changed since the last resort are
    // compared: the others are still in order among themselves.
    void resort();
    // The same in steps, a frame's share at a time: a room of 65,535 tables
    // whose states all came in took 30 to 120 ms in one go. startResort
    // clears the pending flag and takes the key changes so far (later ones
    // wait for the next resort); continueResort goes on while `budgetSpent`
    // answers false, asking it between steps of a few hundred entries, and
    // true when the resort is done. The new order is made beside the shown
    // one and replaces it whole, rows and all, at the start of a call of its
    // own: until then rows, finders and scrolling keep the order shown before.
    void startResort();
    bool continueResort(const std::function<bool()>& budgetSpent);
    bool isResorting() const { return _job != nullptr; }
    // Starts a resort when one is pending and none is under way.
    void startResortIfPending()
    {
        if (_resortPending && !_job) startResort();
    }
    void resortIfPending()
    {
        if (_resortPending) resort();
    }
    void clear();

    TableStatusBlock* getTableState(uint16_t tableId);
    CTableView* findTableView(uint16_t tableId);
    tagGameListItem* findItem(uint16_t tableId);
    tagGameListItem* itemAtRow(size_t row);
    IClientUserItem* getChairUser(uint16_t tableId, uint16_t chair);
    bool setChairUser(uint16_t tableId, uint16_t chair, IClientUserItem* user);
    uint16_t getEmptyChairs(uint16_t tableId, uint16_t& first);

    size_t size() const { return _items.size(); }
    tagGameListItem& at(size_t index) { return *ready(_items[index]); }
    // Allocations of entries since the list was made: a room's tables come in
    // one, however many there are.
    size_t entryAllocations() const { return _entryAllocations; }
    // Entries written since the list was made: each costs fresh memory the
    // first time, so a frame's share of them is what a budget must bound.
    size_t entriesMade() const { return _entriesMade; }
    // Comparisons of keys the last resort made.
    size_t lastResortComparisons() const { return _lastResortComparisons; }
    // Entries and keys resorts have handled since the list was made, each a
    // like amount of work: what a frame's budget of a resort must bound.
    size_t resortWork() const { return _resortWork; }
    int builtRows() const { return _builtRows; }
    bool isResortPending() const { return _resortPending; }
    uint16_t tableCount() const { return _tableCount; }

    // Groups: modes 0..3 in mode order, lecture tables with a member player
    // in chair 0 or 1, the other lecture tables, then the higher modes in
    // mode order (127 last); by table id within a group.
    static uint32_t tableSortKey(const tagGameListItem& item);
    static bool tableOrderBefore(const tagGameListItem& left, const tagGameListItem& right);

    // A touch on a row's button: "Table" carries the table id, "Chair<k>"
    // the table id x 4 + k.
    struct Touch {
        uint16_t tableId;
        uint16_t chair;
    };
    static Touch tableTouch(int tag) { return {uint16_t(tag), kNoChair}; }
    static Touch chairTouch(int tag) { return {uint16_t(tag / 4), uint16_t(tag % 4)}; }

    // What a row shows on one chair.
    struct ChairContent {
        std::u16string name;
        bool highlighted = false; // red
        uint8_t dan = 0; // the seated user's; without one, 0: no dan picture
        bool seated = false; // a displayed user
        bool buttonShown = false;
    };
    static ChairContent chairContent(const tagGameListItem& item, int chair);

private:
    static constexpr uint32_t kNotListed = UINT32_MAX;
    static constexpr uint32_t kUnsorted = UINT32_MAX; // above every key
    struct ResortJob;
    void place(tagGameListItem* entry, uint32_t key);
    void noteKeyChange(tagGameListItem& entry);
    // The steps of a resort; each does `units` of work at most (a little
    // more for the last entry it takes) and tells what it did.
    size_t collectChanges(size_t units);
    size_t sortMoved(size_t units);
    size_t mergeOrder(size_t units);
    void emit(tagGameListItem* entry, uint32_t key);
    void finishResort();

    // Storage of entries, each written from a prototype when first reached:
    // a room's 65,535 tables take 32 MB, and writing them all at once held
    // up the frame that entered the room, while a table's entry is needed
    // only when its state, a user at it or its row comes. Numbered blocks
    // give entry i table id i (and the match-only flag from
    // `firstMatchOnly` on); the others copy the prototype as it is.
    struct EntryBlock {
        EntryBlock(size_t count, const tagGameListItem& prototype, bool numbered, size_t firstMatchOnly,
                   size_t& madeCounter);
        ~EntryBlock();
        EntryBlock(const EntryBlock&) = delete;
        EntryBlock& operator=(const EntryBlock&) = delete;
        bool holds(const tagGameListItem* entry) const { return entry >= entries && entry < entries + count; }
        tagGameListItem* make(size_t index);

        tagGameListItem* entries;
        size_t count;
        std::vector<bool> made;
        tagGameListItem prototype;
        bool numbered;
        size_t firstMatchOnly;
        size_t& madeCounter;
    };
    // The entry behind a pointer of _items, written first if it is not yet.
    tagGameListItem* ready(tagGameListItem* entry)
    {
        return _tables && _tables->holds(entry) ? _tables->make(size_t(entry - _tables->entries)) : entry;
    }
    std::vector<std::unique_ptr<EntryBlock>> _blocks;
    EntryBlock* _tables = nullptr; // initTables' block, among _blocks
    std::vector<tagGameListItem*> _items; // display order
    // The key each entry of _items was placed by, in the same order: they
    // ascend, so a resort merges without reaching into the entries.
    std::vector<uint32_t> _keys;
    std::vector<tagGameListItem*> _keyChanged; // since the last resort began
    std::unique_ptr<ResortJob> _job; // a resort under way
    // By table id the index in _items of its first entry: a burst of states
    // for every table would otherwise walk the list once per record.
    std::vector<uint32_t> _indexById;
    IGameListView* _view = nullptr;
    int _builtRows = 0;
    uint16_t _tableCount = 0;
    bool _resortPending = false;
    size_t _entryAllocations = 0;
    size_t _entriesMade = 0;
    size_t _lastResortComparisons = 0;
    size_t _resortWork = 0;
};

// Dan names of the room and its table windows.
class IGameLevelParser {
public:
    virtual std::u16string levelNameOfUser(IClientUserItem* user) const = 0;
    virtual std::u16string levelName(uint8_t level) const = 0;
    virtual ~IGameLevelParser() = default;
};

class CGameLevelParser : public IGameLevelParser {
public:
    std::u16string levelNameOfUser(IClientUserItem* user) const override;
    std::u16string levelName(uint8_t level) const override;
};
