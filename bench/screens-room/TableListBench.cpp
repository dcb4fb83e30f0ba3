// The table list's store: resorting 1,000 tables with the first 20 rows
// rebuilt (goal: at most 5 ms) and one table state applied to a built row
// (goal: at most 0.1 ms). The rows are counted, not drawn.
#include "screens/room/GameListModel.h"

#include <benchmark/benchmark.h>

namespace {

class CountingView : public IGameListView {
public:
    void buildRow(tagGameListItem& item) override { benchmark::DoNotOptimize(item.tableId); }
    void refreshRow(tagGameListItem& item) override { benchmark::DoNotOptimize(item.tableId); }
    void relayoutRows() override {}
    void removeAllRows() override {}
};

void fill(GameListModel& list, uint16_t count)
{
    list.initTables(count, 2, 3);
    uint32_t x = 28;
    for (uint16_t id = 0; id < count; ++id) {
        x = x * 1103515245u + 12345u;
        TableStatusBlock state{};
        const uint8_t modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 127};
        state.mode = modes[(x >> 16) % 9];
        state.status = uint8_t(1 + (x >> 8) % 4);
        list.applyTableState(id, &state);
    }
}

void BM_ResortThousandTables(benchmark::State& state)
{
    CountingView view;
    GameListModel list;
    list.setView(&view);
    fill(list, 1000);
    for (auto _ : state) {
        list.resort();
        benchmark::DoNotOptimize(list.builtRows());
    }
}
BENCHMARK(BM_ResortThousandTables)->Unit(benchmark::kMicrosecond);

void BM_ApplyStateToBuiltRow(benchmark::State& state)
{
    CountingView view;
    GameListModel list;
    list.setView(&view);
    fill(list, 1000);
    list.resort();
    const uint16_t table = list.at(5).tableId;
    TableStatusBlock block = *list.getTableState(table);
    for (auto _ : state) {
        block.userCount = uint16_t(block.userCount + 1);
        list.applyTableState(table, &block);
    }
}
BENCHMARK(BM_ApplyStateToBuiltRow)->Unit(benchmark::kNanosecond);

} // namespace
BENCHMARK_MAIN();
