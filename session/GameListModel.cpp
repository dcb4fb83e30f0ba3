#include "session/GameListModel.h"

#include "common/BoundedText.h"
#include "common/IClientUserItem.h"
#include "common/TableRuleBlock.h"

#include <algorithm>
#include <cstring>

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
    _indexById.resize(count);
    // Every entry has the same group: in table order they are sorted.
    for (uint16_t id = 0; id < count; ++id) {
        _indexById[id] = id;
        _items.push_back(block->entries + id);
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
    place(copy);
    // Appended out of order: the next resort puts it in its place.
    copy->sortedKey = kUnsorted;
    noteKeyChange(*copy);
    if (_builtRows < kRowsPerLoad) buildRows(1);
}

void GameListModel::place(tagGameListItem* entry)
{
    if (entry->tableId >= _indexById.size()) _indexById.resize(size_t(entry->tableId) + 1, kNotListed);
    if (_indexById[entry->tableId] == kNotListed) _indexById[entry->tableId] = uint32_t(_items.size());
    _items.push_back(entry);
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
    _resortPending = false;
    _lastResortComparisons = 0;
    if (_view) _view->removeAllRows();
    for (int i = 0; i < _builtRows && size_t(i) < _items.size(); ++i) {
        tagGameListItem* built = ready(_items[size_t(i)]);
        built->rowBuilt = false;
        built->row = nullptr;
    }
    _builtRows = 0;

    // The entries whose key did not change are in order among themselves;
    // the others are taken out, sorted and put back where they belong.
    std::vector<tagGameListItem*> moved;
    std::vector<size_t> from;
    for (tagGameListItem* entry : _keyChanged) {
        entry->keyChanged = false;
        const uint32_t key = tableSortKey(*entry);
        if (key == entry->sortedKey) continue;
        entry->sortedKey = key;
        size_t at = _indexById[entry->tableId];
        // A table id listed twice: its first entry may be another one.
        if (_items[at] != entry) at = size_t(std::find(_items.begin(), _items.end(), entry) - _items.begin());
        moved.push_back(entry);
        from.push_back(at);
    }
    _keyChanged.clear();
    if (!moved.empty()) {
        auto byKey = [this](tagGameListItem* left, tagGameListItem* right) {
            ++_lastResortComparisons;
            return ready(left)->sortedKey < ready(right)->sortedKey;
        };
        std::sort(from.begin(), from.end());
        std::sort(moved.begin(), moved.end(), byKey);
        size_t changedFrom = from.front(), changedTo = from.back() + 1;
        // Out: the kept entries close up from the first one moved.
        std::vector<tagGameListItem*> kept;
        kept.reserve(_items.size() - moved.size());
        kept.assign(_items.begin(), _items.begin() + std::ptrdiff_t(from.front()));
        for (size_t i = 0, next = from.front(); next < _items.size(); ++next) {
            if (i < from.size() && from[i] == next) {
                ++i;
                continue;
            }
            kept.push_back(_items[next]);
        }
        // In: each where its key belongs among the kept ones.
        _items.clear();
        size_t taken = 0;
        for (tagGameListItem* entry : moved) {
            const size_t at =
                size_t(std::lower_bound(kept.begin() + std::ptrdiff_t(taken), kept.end(), entry, byKey) - kept.begin());
            _items.insert(_items.end(), kept.begin() + std::ptrdiff_t(taken), kept.begin() + std::ptrdiff_t(at));
            taken = at;
            changedFrom = std::min(changedFrom, _items.size());
            changedTo = std::max(changedTo, _items.size() + 1);
            _items.push_back(entry);
        }
        _items.insert(_items.end(), kept.begin() + std::ptrdiff_t(taken), kept.end());
        reindex(changedFrom, changedTo);
    }
    buildRows(kRowsPerLoad);
}

void GameListModel::reindex(size_t first, size_t end)
{
    // Going down, so a table id listed twice ends at its first entry; one
    // listed before the range keeps that entry.
    for (size_t index = std::min(end, _items.size()); index-- > first;) {
        uint32_t& slot = _indexById[ready(_items[index])->tableId];
        if (slot == kNotListed || slot >= first) slot = uint32_t(index);
    }
}

void GameListModel::clear()
{
    _items.clear();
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
