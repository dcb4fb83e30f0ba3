#include "game/renju/RenjuEngine.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace renju {

namespace {

std::mutex buildMutex;
std::unique_ptr<RenjuEngine>& engineSlot() {
    static std::unique_ptr<RenjuEngine> engine;  // destroyed, tables freed, at exit
    return engine;
}

}  // namespace

RenjuEngine::RenjuEngine(const RenjuPatterns& patterns, VcfEntry* vcf, SearchEntry* table)
    : position_(patterns), vcf_(vcf), table_(table) {}

RenjuEngine::~RenjuEngine() {
    std::free(vcf_);
    std::free(table_);
}

RenjuEngine* RenjuEngine::shared() {
    std::lock_guard<std::mutex> lock(buildMutex);
    auto& engine = engineSlot();
    if (engine) return engine.get();
    const RenjuPatterns* patterns = RenjuPatterns::shared();
    if (!patterns) return nullptr;
    // calloc leaves the pages untouched until a search writes them.
    auto* vcf = static_cast<VcfEntry*>(std::calloc(2 * size_t{kVcfSlots}, sizeof(VcfEntry)));
    auto* table = static_cast<SearchEntry*>(std::calloc(kSearchSlots, sizeof(SearchEntry)));
    RenjuEngine* built = nullptr;
    if (vcf && table) built = new (std::nothrow) RenjuEngine(*patterns, vcf, table);
    if (!built) {
        std::free(vcf);
        std::free(table);
        return nullptr;
    }
    engine.reset(built);
    return built;
}

bool RenjuEngine::isBuilt() {
    std::lock_guard<std::mutex> lock(buildMutex);
    return engineSlot() != nullptr;
}

bool RenjuEngine::loadForSearch(const uint8_t* moves, int count) {
    if (searched_) history_.rescale();
    searched_ = false;
    return position_.load(moves, count);
}

}  // namespace renju
