// Memory a picked picture costs while it is read: the most heap bytes in use
// at once above the start, for a 4096 x 4096 RGBA PNG (the largest an avatar
// may be picked from), read whole as a texture's file is read (decoded,
// converted, copied: three copies, 192 MB) and read straight to 96 x 96. The
// figure to watch is peak_MB: for the avatar at most the decoder's one copy,
// 64 MB; the time is a side figure.

#include "engine/platform/Image.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void noteGrowth(int64_t bytes)
{
    const int64_t now = liveBytes.fetch_add(bytes) + bytes;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
}

} // namespace

// Every heap block of the program is counted.
extern "C" void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    if (block) noteGrowth(int64_t(malloc_usable_size(block)));
    return block;
}
extern "C" void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    if (block) noteGrowth(int64_t(malloc_usable_size(block)));
    return block;
}
extern "C" void* realloc(void* old, size_t size)
{
    const int64_t before = old ? int64_t(malloc_usable_size(old)) : 0;
    void* block = __libc_realloc(old, size);
    if (block) noteGrowth(int64_t(malloc_usable_size(block)) - before);
    return block;
}
extern "C" void free(void* block)
{
    if (block) liveBytes.fetch_sub(int64_t(malloc_usable_size(block)));
    __libc_free(block);
}

namespace {

constexpr int kSide = 4096;

// The bench's own folder, removed with its picture at the end.
struct Scratch {
    std::string folder, file;
    ~Scratch()
    {
        if (!file.empty()) unlink(file.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
};
Scratch scratch;

// An RGBA PNG of kSide x kSide with a gradient, written once.
const std::string& picturePath()
{
    std::string& path = scratch.file;
    if (!path.empty()) return path;
    char folder[] = "/tmp/qp-picture-bench-XXXXXX";
    if (!mkdtemp(folder)) return path;
    scratch.folder = folder;
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
        rgba[i * 4] = uint8_t(i % kSide);
        rgba[i * 4 + 1] = uint8_t(i / kSide);
        rgba[i * 4 + 2] = 90;
        rgba[i * 4 + 3] = 255;
    }
    cocos2d::Image source;
    source.initWithRawData(rgba.data(), ssize_t(rgba.size()), kSide, kSide, 8);
    const std::string file = std::string(folder) + "/picked.png";
    if (source.saveToFile(file)) path = file;
    return path;
}

void report(benchmark::State& state, int64_t start)
{
    state.counters["peak_MB"] = double(peakBytes.load() - start) / (1024.0 * 1024.0);
}

void BM_PickedPictureReadWhole(benchmark::State& state)
{
    const std::string& path = picturePath();
    if (path.empty()) state.SkipWithError("no picture");
    const int64_t start = liveBytes.load();
    peakBytes = start;
    for (auto _ : state) {
        cocos2d::Image image;
        benchmark::DoNotOptimize(image.initWithImageFile(path));
    }
    report(state, start);
}
BENCHMARK(BM_PickedPictureReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickedPictureReadTo96(benchmark::State& state)
{
    const std::string& path = picturePath();
    if (path.empty()) state.SkipWithError("no picture");
    const int64_t start = liveBytes.load();
    peakBytes = start;
    for (auto _ : state) {
        cocos2d::Image image;
        benchmark::DoNotOptimize(image.initWithImageFileResized(path, 96, 96, int64_t(kSide) * kSide));
    }
    report(state, start);
}
BENCHMARK(BM_PickedPictureReadTo96)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
