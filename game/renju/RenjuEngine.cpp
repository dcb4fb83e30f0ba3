#include "game/renju/RenjuEngine.h"

#include <sys/mman.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace renju {

namespace {

std::mutex buildMutex;
std::unique_ptr<RenjuEngine>& engineSlot()
{
    static std::unique_ptr<RenjuEngine> engine; // destroyed, tables freed, at exit
    return engine;
}

} // namespace

RenjuEngine::RenjuEngine(const RenjuPatterns& patterns, Mapping vcf, Mapping table)
    : _position(patterns), _vcfMapping(vcf), _tableMapping(table), _vcf(static_cast<VcfEntry*>(vcf.data)),
      _table(static_cast<SearchEntry*>(table.data))
{
}

RenjuEngine::~RenjuEngine()
{
    unmapTable(_vcfMapping);
    unmapTable(_tableMapping);
}

// The tables are probed at random: on 4 KiB pages nearly every probe of a
// fresh search faults a page in and misses the TLB. Huge pages cut both.
RenjuEngine::Mapping RenjuEngine::mapTable(size_t bytes)
{
    constexpr size_t kHugePage = size_t{2} << 20;
    Mapping mapping;
    const size_t length = bytes + kHugePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return mapping;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
    mapping.base = base;
    mapping.length = length;
    mapping.data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(mapping.data, bytes, MADV_HUGEPAGE); // advice only: 4 KiB pages still work
#endif
    return mapping;
}

void RenjuEngine::unmapTable(Mapping& mapping)
{
    if (mapping.base) munmap(mapping.base, mapping.length);
    mapping = Mapping{};
}

// Faults every page in before the first search: the kernel zeroing pages on
// demand made that search ten to a hundred times slower. No search runs
// meanwhile (a search waits for a preparation under way).
void RenjuEngine::prefault()
{
    populate(_vcf, 2 * size_t{kVcfSlots} * sizeof(VcfEntry));
    populate(_table, size_t{kSearchSlots} * sizeof(SearchEntry));
}

void RenjuEngine::populate(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (madvise(data, bytes, MADV_POPULATE_WRITE) == 0) return;
#endif
    // Kernels without the advice: one write per page does the same.
    volatile char* page = static_cast<char*>(data);
    for (size_t offset = 0; offset < bytes; offset += 4096) page[offset] = 0;
}

RenjuEngine* RenjuEngine::shared()
{
    std::lock_guard<std::mutex> lock(buildMutex);
    auto& engine = engineSlot();
    if (engine) return engine.get();
    const RenjuPatterns* patterns = RenjuPatterns::shared();
    if (!patterns) return nullptr;
    // The kernel hands out the pages untouched until they are first used.
    Mapping vcf = mapTable(2 * size_t{kVcfSlots} * sizeof(VcfEntry));
    Mapping table = mapTable(size_t{kSearchSlots} * sizeof(SearchEntry));
    RenjuEngine* built = nullptr;
    if (vcf.data && table.data) built = new (std::nothrow) RenjuEngine(*patterns, vcf, table);
    if (!built) {
        unmapTable(vcf);
        unmapTable(table);
        return nullptr;
    }
    engine.reset(built);
    return built;
}

namespace {

// The preparing thread, joined before the engine is destroyed at exit.
struct Preparation {
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    std::atomic<bool> prepared{false};
    std::thread thread;
    ~Preparation()
    {
        if (thread.joinable()) thread.join();
    }
};

Preparation& preparation()
{
    engineSlot(); // constructed first, so destroyed after the thread is joined
    static Preparation instance;
    return instance;
}

} // namespace

void RenjuEngine::prepareInBackground()
{
    Preparation& prep = preparation();
    std::lock_guard<std::mutex> lock(prep.mutex);
    // Once per program is enough; one that ran out of memory may be tried again.
    if (prep.started && (!prep.done || prep.prepared.load())) return;
    if (prep.thread.joinable()) prep.thread.join(); // finished: it only leaves its function
    prep.started = true;
    prep.done = false;
    prep.thread = std::thread([&prep] {
        RenjuEngine* engine = shared();
        if (engine) engine->prefault();
        std::lock_guard<std::mutex> lock(prep.mutex);
        prep.prepared.store(engine != nullptr);
        prep.done = true;
        prep.finished.notify_all();
    });
}

void RenjuEngine::waitForPreparation()
{
    Preparation& prep = preparation();
    std::unique_lock<std::mutex> lock(prep.mutex);
    // The mutex is free meanwhile: a new game may ask for the preparation again.
    prep.finished.wait(lock, [&prep] { return !prep.started || prep.done; });
}

bool RenjuEngine::isPrepared()
{
    return preparation().prepared.load();
}

bool RenjuEngine::isBuilt()
{
    std::lock_guard<std::mutex> lock(buildMutex);
    return engineSlot() != nullptr;
}

bool RenjuEngine::loadForSearch(const uint8_t* moves, int count)
{
    if (_searched) _history.rescale();
    _searched = false;
    return _position.load(moves, count);
}

} // namespace renju
