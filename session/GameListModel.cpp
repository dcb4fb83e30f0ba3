#include "session/GameListModel.h"

#include "common/BoundedText.h"
#include "common/IClientUserItem.h"
#include "common/TableRuleBlock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr uint8_t kStatusOver = 3;
constexpr uint8_t kStatusIdle = 4;

bool hasMemberPlayer(const tagGameListItem& item)
{
    for (int chair = 0; chair < 2; ++chair) {
        const IClientUserItem* user = item.displayedUsers[chair];
        if (user && user->MemberLevel() != 0) return true;
    }
    return false;
}

TableStatusBlock idleBlock(uint8_t mode)
{
    TableStatusBlock block{};
    block.mode = mode;
    block.status = kStatusIdle;
    block.byte3 = kStatusIdle;
    return block;
}

} // namespace

// A resort under way. The entries whose key changed are taken out with
// their new keys (collect), sorted by key (a stable radix sort: keys are
// below 2^25, the table id in their low 16 bits) and merged into the
// shown order, whose keys ascend, into a new order beside it (merge). Each
// step goes on where the last one stopped.
struct GameListModel::ResortJob {
    enum class Phase { Collect, Sort, Merge, Done };
    struct Moved {
        uint32_t key;
        tagGameListItem* entry;
    };
    static constexpr int kDigitBits = 9;
    static constexpr int kPasses = 3;
    static constexpr size_t kBins = size_t(1) << kDigitBits;
    static constexpr size_t kNoTarget = SIZE_MAX;

    Phase phase = Phase::Collect;
    std::vector<tagGameListItem*> changed;
    size_t shown = 0; // entries in the shown order when the resort began
    std::vector<uint8_t> movedOut; // by place in the shown order
    std::vector<Moved> moved, sorted;
    size_t next = 0; // the next of `changed`, of the moved in a sort pass, or of the shown order
    int pass = 0;
    bool scattering = false;
    std::array<uint32_t, kBins> counts{};
    size_t nextMoved = 0;
    size_t target = kNoTarget; // the place in the shown order the next moved entry goes before
    std::vector<tagGameListItem*> items;
    std::vector<uint32_t> keys, indexById;
};

GameListModel::GameListModel() = default;
GameListModel::~GameListModel() = default;

void CTableView::setState(const TableStatusBlock* block)
{
    if (!block) return;
    state = *block;
    chairCount = state.mode == 7 ? 4 : 2;
}

uint16_t CTableView::getEmptyChairs(uint16_t& first) const
{
    first = GameListModel::kNoChair;
    uint16_t empty = 0;
    for (uint16_t chair = 0; chair < std::min<uint16_t>(chairCount, GameListModel::kMaxChairs); ++chair) {
        if (chairUsers[chair]) continue;
        if (empty++ == 0) first = chair;
    }
    return empty;
}

bool GameListModel::initTables(uint16_t count, uint16_t chairsPerTable, uint16_t roomKind)
{
    clear();
    _tableCount = count;
    if (count == 0) return true;
    const bool matchTables = count > 32 && (roomKind == 3 || roomKind == 5);
    tagGameListItem prototype;
    prototype.displayedState = idleBlock(roomKind == 4 ? 7 : kModeNone);
    prototype.view.chairCount = std::min(chairsPerTable, kMaxChairs);
    prototype.view.state = idleBlock(kModeNone);
    auto block =
        std::make_unique<EntryBlock>(count, prototype, true, matchTables ? count - 32u : size_t(count), _entriesMade);
    ++_entryAllocations;
    _items.reserve(count);
    _keys.reserve(count);
    _indexById.resize(count);
    // Every entry has the same group: in table order they are sorted.
    const uint32_t group = tableSortKey(prototype) & ~uint32_t(0xFFFF);
    for (uint16_t id = 0; id < count; ++id) {
        _indexById[id] = id;
        _items.push_back(block->entries + id);
        _keys.push_back(group | id);
    }
    _tables = block.get();
    _blocks.push_back(std::move(block));
    buildRows(kRowsPerLoad);
    return true;
}

GameListModel::EntryBlock::EntryBlock(size_t count, const tagGameListItem& prototype, bool numbered,
                                      size_t firstMatchOnly, size_t& madeCounter)
    : entries(static_cast<tagGameListItem*>(::operator new(count * sizeof(tagGameListItem)))), count(count),
      made(count, false), prototype(prototype), numbered(numbered), firstMatchOnly(firstMatchOnly),
      madeCounter(madeCounter)
{
}

GameListModel::EntryBlock::~EntryBlock()
{
    for (size_t i = 0; i < count; ++i) {
        if (made[i]) entries[i].~tagGameListItem();
    }
    ::operator delete(entries);
}

tagGameListItem* GameListModel::EntryBlock::make(size_t index)
{
    tagGameListItem* item = entries + index;
    if (made[index]) return item;
    made[index] = true;
    ++madeCounter;
    new (item) tagGameListItem(prototype);
    if (!numbered) return item;
    item->tableId = uint16_t(index);
    item->view.tableId = uint16_t(index);
    if (index >= firstMatchOnly) {
        item->displayedState.matchOnly = 1;
        item->view.setState(&item->displayedState);
    }
    item->sortedKey = tableSortKey(*item);
    return item;
}

void GameListModel::addTable(const tagGameListItem& item)
{
    auto block = std::make_unique<EntryBlock>(1, item, false, 1, _entriesMade);
    ++_entryAllocations;
    tagGameListItem* copy = block->make(0);
    copy->rowBuilt = false;
    copy->row = nullptr;
    copy->keyChanged = false;
    _blocks.push_back(std::move(block));
    // Appended out of order: the next resort puts it in its place.
    place(copy, kUnsorted);
    copy->sortedKey = kUnsorted;
    noteKeyChange(*copy);
    if (_builtRows < kRowsPerLoad) buildRows(1);
}

void GameListModel::place(tagGameListItem* entry, uint32_t key)
{
    if (entry->tableId >= _indexById.size()) _indexById.resize(size_t(entry->tableId) + 1, kNotListed);
    if (_indexById[entry->tableId] == kNotListed) _indexById[entry->tableId] = uint32_t(_items.size());
    _items.push_back(entry);
    _keys.push_back(key);
}

void GameListModel::noteKeyChange(tagGameListItem& entry)
{
    if (entry.keyChanged) return;
    entry.keyChanged = true;
    _keyChanged.push_back(&entry);
}

void GameListModel::applyTableState(uint16_t tableId, const TableStatusBlock* state)
{
    tagGameListItem* entry = findItem(tableId);
    if (!state || !entry) return;
    entry->view.setState(state);
    tagGameListItem shown;
    shown.tableId = tableId;
    shown.displayedState = *state;
    std::copy(std::begin(entry->view.chairUsers), std::end(entry->view.chairUsers), shown.displayedUsers);
    updateTableItem(shown);
}

void GameListModel::updateTableItem(const tagGameListItem& item)
{
    tagGameListItem* entry = findItem(item.tableId);
    if (!entry) return;
    const uint8_t oldMode = entry->displayedState.mode;
    const uint8_t matchOnly = entry->displayedState.matchOnly;
    entry->displayedState = item.displayedState;
    entry->displayedState.matchOnly = matchOnly;
    std::copy(std::begin(item.displayedUsers), std::end(item.displayedUsers), entry->displayedUsers);
    if (tableSortKey(*entry) != entry->sortedKey) noteKeyChange(*entry);
    const uint8_t mode = entry->displayedState.mode;
    if (!entry->rowBuilt) {
        if (mode == oldMode || (mode != 3 && mode != 4)) return;
        // A match or lecture table is promoted by the next resort. Its row
        // and the rows up to it are not built for that: off screen they
        // cost a frame each, tens of thousands of them minutes. The resort
        // is due exactly when building up to the table would have reached it.
        if (entry->tableId >= _builtRows && _indexById[entry->tableId] <= entry->tableId) _resortPending = true;
        return;
    }
    if (_view) _view->refreshRow(*entry);
    if (mode != oldMode) {
        if (mode <= 4) _resortPending = true;
        if (_view) _view->relayoutRows();
    }
}

int GameListModel::buildRows(int count)
{
    const int before = _builtRows;
    int built = 0;
    // The built rows are the first entries: rows are built in order and a
    // resort unbuilds them all.
    for (size_t index = size_t(before); index < _items.size() && built < count; ++index) {
        tagGameListItem* item = ready(_items[index]);
        if (item->rowBuilt) continue;
        item->rowBuilt = true;
        if (_view) _view->buildRow(*item);
        ++built;
    }
    _builtRows += built;
    return built;
}

uint32_t GameListModel::tableSortKey(const tagGameListItem& item)
{
    const uint8_t mode = item.displayedState.mode;
    uint32_t group;
    if (mode <= 3)
        group = mode;
    else if (mode == 4)
        group = hasMemberPlayer(item) ? 4 : 5;
    else
        group = 6u + mode;
    return (group << 16) | item.tableId;
}

bool GameListModel::tableOrderBefore(const tagGameListItem& left, const tagGameListItem& right)
{
    return tableSortKey(left) < tableSortKey(right);
}

void GameListModel::resort()
{
    startResort();
    continueResort(nullptr);
}

void GameListModel::startResort()
{
    if (_job) continueResort(nullptr);
    _resortPending = false;
    _lastResortComparisons = 0;
    _job = std::make_unique<ResortJob>();
    _job->changed.swap(_keyChanged);
    _job->shown = _items.size();
    _job->movedOut.assign(_items.size(), 0);
}

bool GameListModel::continueResort(const std::function<bool()>& budgetSpent)
{
    // Between steps the frame's clock is read: a step is a few hundred
    // entries, tens of microseconds where memory is slow.
    constexpr size_t kStepUnits = 256;
    for (bool worked = false; _job; worked = true) {
        switch (_job->phase) {
        case ResortJob::Phase::Collect: _resortWork += collectChanges(kStepUnits); break;
        case ResortJob::Phase::Sort: _resortWork += sortMoved(kStepUnits); break;
        case ResortJob::Phase::Merge: _resortWork += mergeOrder(kStepUnits); break;
        case ResortJob::Phase::Done:
            // Showing the new order rebuilds the rows, and the frame draws
            // them: that frame does nothing else of the resort.
            if (budgetSpent && worked) return false;
            finishResort();
            return true;
        }
        if (budgetSpent && budgetSpent()) return false;
    }
    return true;
}

size_t GameListModel::collectChanges(size_t units)
{
    ResortJob& job = *_job;
    size_t done = 0;
    for (; job.next < job.changed.size() && done < units; ++job.next, ++done) {
        tagGameListItem* entry = job.changed[job.next];
        entry->keyChanged = false;
        const uint32_t key = tableSortKey(*entry);
        if (key == entry->sortedKey) continue;
        // From here a change is measured against this key, and waits for
        // the next resort.
        entry->sortedKey = key;
        size_t at = _indexById[entry->tableId];
        // A table id listed twice: its first entry may be another one.
        if (_items[at] != entry)
            at = size_t(std::find(_items.begin(), _items.begin() + std::ptrdiff_t(job.shown), entry) - _items.begin());
        job.movedOut[at] = 1;
        job.moved.push_back(ResortJob::Moved{key, entry});
    }
    if (job.next == job.changed.size()) {
        job.phase = ResortJob::Phase::Sort;
        job.next = 0;
        job.sorted.resize(job.moved.size());
    }
    return std::max<size_t>(done, 1);
}

size_t GameListModel::sortMoved(size_t units)
{
    ResortJob& job = *_job;
    const size_t count = job.moved.size();
    size_t done = 0;
    while (done < units) {
        if (job.pass == ResortJob::kPasses) {
            job.phase = ResortJob::Phase::Merge;
            job.next = 0;
            job.items.reserve(_items.size());
            job.keys.reserve(_items.size());
            job.indexById.assign(_indexById.size(), kNotListed);
            return done + 1;
        }
        const int shift = job.pass * ResortJob::kDigitBits;
        const auto digit = [shift](uint32_t key) { return (key >> shift) & (ResortJob::kBins - 1); };
        const size_t end = std::min(count, job.next + (units - done));
        done += end - job.next + 1;
        if (!job.scattering) {
            if (job.next == 0) job.counts.fill(0);
            for (; job.next < end; ++job.next) ++job.counts[digit(job.moved[job.next].key)];
            if (job.next < count) continue;
            uint32_t sum = 0;
            for (uint32_t& bin : job.counts) sum += std::exchange(bin, sum);
            job.scattering = true;
            job.next = 0;
        } else {
            for (; job.next < end; ++job.next) {
                const ResortJob::Moved& moved = job.moved[job.next];
                job.sorted[job.counts[digit(moved.key)]++] = moved;
            }
            if (job.next < count) continue;
            job.moved.swap(job.sorted);
            job.scattering = false;
            job.next = 0;
            ++job.pass;
        }
    }
    return done;
}

size_t GameListModel::mergeOrder(size_t units)
{
    ResortJob& job = *_job;
    size_t done = 0;
    while (done < units) {
        if (job.target == ResortJob::kNoTarget) {
            if (job.nextMoved == job.moved.size()) {
                job.target = job.shown;
            } else {
                // Where the moved entry goes among the shown ones, found by
                // galloping from the last place: few moved compare a few
                // times each, many move on by short hops.
                const uint32_t key = job.moved[job.nextMoved].key;
                const auto below = [this](uint32_t left, uint32_t right) {
                    ++_lastResortComparisons;
                    return left < right;
                };
                size_t low = job.next, high = job.next;
                for (size_t hop = 1; high < job.shown && below(_keys[high], key); hop *= 2) {
                    low = high + 1;
                    high = std::min(job.shown, high + hop);
                }
                job.target = size_t(std::lower_bound(_keys.begin() + std::ptrdiff_t(low),
                                                     _keys.begin() + std::ptrdiff_t(high), key, below) -
                                    _keys.begin());
            }
            ++done;
        }
        const size_t end = std::min(job.target, job.next + (units - done));
        done += end - job.next;
        for (; job.next < end; ++job.next)
            if (!job.movedOut[job.next]) emit(_items[job.next], _keys[job.next]);
        if (job.next < job.target) continue;
        if (job.nextMoved == job.moved.size()) {
            job.phase = ResortJob::Phase::Done;
            return std::max<size_t>(done, 1);
        }
        const ResortJob::Moved& moved = job.moved[job.nextMoved++];
        emit(moved.entry, moved.key);
        job.target = ResortJob::kNoTarget;
        ++done;
    }
    return done;
}

void GameListModel::emit(tagGameListItem* entry, uint32_t key)
{
    ResortJob& job = *_job;
    // The key holds the table id, so the entry is not reached for it.
    const uint16_t id = key == kUnsorted ? ready(entry)->tableId : uint16_t(key & 0xFFFF);
    // A table id listed twice is found at its first entry.
    if (job.indexById[id] == kNotListed) job.indexById[id] = uint32_t(job.items.size());
    job.items.push_back(entry);
    job.keys.push_back(key);
}

void GameListModel::finishResort()
{
    ResortJob& job = *_job;
    // Tables added since the resort began come last, as they came.
    if (job.indexById.size() < _indexById.size()) job.indexById.resize(_indexById.size(), kNotListed);
    for (size_t i = job.shown; i < _items.size(); ++i) emit(_items[i], _keys[i]);
    if (_view) _view->removeAllRows();
    for (int i = 0; i < _builtRows && size_t(i) < _items.size(); ++i) {
        tagGameListItem* built = ready(_items[size_t(i)]);
        built->rowBuilt = false;
        built->row = nullptr;
    }
    _builtRows = 0;
    _items.swap(job.items);
    _keys.swap(job.keys);
    _indexById.swap(job.indexById);
    _job.reset();
    buildRows(kRowsPerLoad);
}

void GameListModel::clear()
{
    _job.reset();
    _items.clear();
    _keys.clear();
    _keyChanged.clear();
    _tables = nullptr;
    _blocks.clear();
    _indexById.clear();
    _builtRows = 0;
    _resortPending = false;
    if (_view) _view->removeAllRows();
}

tagGameListItem* GameListModel::findItem(uint16_t tableId)
{
    if (tableId >= _items.size() || tableId >= _indexById.size()) return nullptr;
    const uint32_t index = _indexById[tableId];
    return index == kNotListed ? nullptr : ready(_items[index]);
}

CTableView* GameListModel::findTableView(uint16_t tableId)
{
    tagGameListItem* item = tableId == 0xFFFF ? nullptr : findItem(tableId);
    return item ? &item->view : nullptr;
}

TableStatusBlock* GameListModel::getTableState(uint16_t tableId)
{
    CTableView* view = findTableView(tableId);
    return view ? &view->state : nullptr;
}

tagGameListItem* GameListModel::itemAtRow(size_t row)
{
    return row < size_t(_builtRows) && row < _items.size() ? ready(_items[row]) : nullptr;
}

IClientUserItem* GameListModel::getChairUser(uint16_t tableId, uint16_t chair)
{
    CTableView* view = findTableView(tableId);
    return view && chair < kMaxChairs ? view->chairUsers[chair] : nullptr;
}

bool GameListModel::setChairUser(uint16_t tableId, uint16_t chair, IClientUserItem* user)
{
    CTableView* view = findTableView(tableId);
    if (view && chair < kMaxChairs) view->chairUsers[chair] = user;
    return true;
}

uint16_t GameListModel::getEmptyChairs(uint16_t tableId, uint16_t& first)
{
    first = kNoChair;
    CTableView* view = findTableView(tableId);
    return view ? view->getEmptyChairs(first) : 0;
}

GameListModel::ChairContent GameListModel::chairContent(const tagGameListItem& item, int chair)
{
    ChairContent content;
    if (chair < 0 || chair >= kMaxChairs) return content;
    const TableStatusBlock& state = item.displayedState;
    IClientUserItem* user = item.displayedUsers[chair];
    const bool over = state.status == kStatusOver;
    content.seated = user != nullptr;
    if (over)
        content.name = boundedText(state.playerNames[chair], 11);
    else if (user)
        content.name = user->Nickname();
    content.highlighted = user && (user->UserId() > 0x0FFFFFFF || user->PrivilegeRank() != 0);
    if (user)
        content.dan = user->Dan();
    else if (over)
        content.dan = state.playerDans[chair];
    content.buttonShown = !user && !over;
    return content;
}

std::u16string CGameLevelParser::levelName(uint8_t level) const
{
    if (level < 1 || level > 9) return u"";
    return std::u16string(1, char16_t(u'0' + level)) + u"段";
}

std::u16string CGameLevelParser::levelNameOfUser(IClientUserItem* user) const
{
    return user ? levelName(user->Dan()) : u"";
}
