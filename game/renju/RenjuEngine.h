// The program's one renju search engine: a position, the history lists and the
// two single-slot hash tables. Built on the first search, freed at exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "game/renju/RenjuHistory.h"
#include "game/renju/RenjuPosition.h"

namespace renju {

struct VcfEntry {
    uint32_t key;
    int8_t result;
    uint8_t move;
    uint16_t unused;
};
static_assert(sizeof(VcfEntry) == 8, "VCF entries are 8 bytes");

enum Bound : uint8_t { kExact = 0, kUpper = 1, kLower = 2 };

struct SearchEntry {
    uint32_t key;
    int8_t depth;
    uint8_t stamp;
    int8_t value;
    uint8_t bound;
};
static_assert(sizeof(SearchEntry) == 8, "search entries are 8 bytes");

class RenjuEngine {
public:
    static constexpr uint32_t kVcfSlots = 4194304; // per colour
    static constexpr uint32_t kSearchSlots = 16777216;

    // The engine, built on first call; nullptr when memory ran out (a later call retries).
    static RenjuEngine* shared();
    // True once the engine and its tables exist (for memory checks).
    static bool isBuilt();
    // Builds the engine and faults its tables in on a thread of its own, so
    // that the first search does not pay for the pages; called when a renju
    // game opens, never earlier (the tables are 192 MiB).
    static void prepareInBackground();
    // Waits for a preparation started above; returns at once when none was.
    // A search calls it before its clock starts.
    static void waitForPreparation();
    // True once a preparation has built the engine and faulted its tables in.
    static bool isPrepared();

    ~RenjuEngine();
    RenjuEngine(const RenjuEngine&) = delete;
    RenjuEngine& operator=(const RenjuEngine&) = delete;

    // Loads a move list for a search; rescales history after a searched position.
    bool loadForSearch(const uint8_t* moves, int count);

    RenjuPosition& position() { return _position; }
    RenjuHistory& history() { return _history; }
    VcfEntry& vcfSlot(int colour, uint32_t key1) { return _vcf[colour * kVcfSlots + key1 % kVcfSlots]; }
    SearchEntry& searchSlot(uint32_t key1) { return _table[key1 % kSearchSlots]; }

    // Only one search may run in the program at a time.
    bool tryBeginSearch() { return !_busy.exchange(true); }
    void endSearch() { _busy.store(false); }
    bool busy() const { return _busy.load(); }

    void markSearched() { _searched = true; }

private:
    // An anonymous mapping aligned to huge pages, zero-filled by the kernel.
    struct Mapping {
        void* base = nullptr;
        size_t length = 0;
        void* data = nullptr;
    };
    static Mapping mapTable(size_t bytes);
    static void unmapTable(Mapping& mapping);
    void prefault();
    static void populate(void* data, size_t bytes);

    RenjuEngine(const RenjuPatterns& patterns, Mapping vcf, Mapping table);

    RenjuPosition _position;
    RenjuHistory _history;
    Mapping _vcfMapping;
    Mapping _tableMapping;
    VcfEntry* _vcf;
    SearchEntry* _table;
    bool _searched = false;
    std::atomic<bool> _busy{false};
};

} // namespace renju
