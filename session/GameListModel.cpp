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
    const bool matchTables = count > 32 && (roomKind == 3 || roomKind == 5);
    for (uint16_t id = 0; id < count; ++id) {
        tagGameListItem item;
        item.tableId = id;
        item.displayedState = idleBlock(roomKind == 4 ? 7 : kModeNone);
        item.view.tableId = id;
        item.view.chairCount = std::min(chairsPerTable, kMaxChairs);
        item.view.state = idleBlock(kModeNone);
        if (matchTables && id >= count - 32) {
            item.displayedState.matchOnly = 1;
            item.view.setState(&item.displayedState);
        }
        addTable(item);
    }
    return true;
}

void GameListModel::addTable(const tagGameListItem& item)
{
    auto copy = std::make_unique<tagGameListItem>(item);
    copy->rowBuilt = false;
    copy->row = nullptr;
    if (copy->tableId >= _indexById.size()) _indexById.resize(size_t(copy->tableId) + 1, kNotListed);
    if (_indexById[copy->tableId] == kNotListed) _indexById[copy->tableId] = uint32_t(_items.size());
    _items.push_back(std::move(copy));
    if (_builtRows < kRowsPerLoad) buildRows(1);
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
    for (auto& item : _items) {
        if (built >= count || before + built >= int(_items.size())) break;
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
    if (_view) _view->removeAllRows();
    for (auto& item : _items) {
        item->rowBuilt = false;
        item->row = nullptr;
    }
    _builtRows = 0;
    std::sort(_items.begin(), _items.end(),
              [](const auto& left, const auto& right) { return tableOrderBefore(*left, *right); });
    reindex();
    buildRows(kRowsPerLoad);
}

void GameListModel::reindex()
{
    std::fill(_indexById.begin(), _indexById.end(), kNotListed);
    for (size_t index = _items.size(); index-- > 0;) _indexById[_items[index]->tableId] = uint32_t(index);
}

void GameListModel::clear()
{
    _items.clear();
    _indexById.clear();
    _builtRows = 0;
    _resortPending = false;
    if (_view) _view->removeAllRows();
}

tagGameListItem* GameListModel::findItem(uint16_t tableId)
{
    if (tableId >= _items.size() || tableId >= _indexById.size()) return nullptr;
    const uint32_t index = _indexById[tableId];
    return index == kNotListed ? nullptr : _items[index].get();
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
    size_t index = 0;
    for (auto& item : _items) {
        if (!item->rowBuilt) continue;
        if (index++ == row) return item.get();
    }
    return nullptr;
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
