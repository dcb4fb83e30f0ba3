/*
 * Puts counting wrappers in front of glibc's allocator entry points, so every heap block in the
 * program adds its usable size to one live byte count. Allocations and reallocs go through
 * noteGrowth, which also raises a shared peak; free only lowers the live count. markHeapPeak sets
 * the peak to the current count, and heapPeakSinceMark reports how far the peak has risen above
 * that mark.
 */
#include "tests/support/HeapMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
// The wrappers reach glibc's allocator under these names, so they never call themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
std::atomic<int64_t> markBytes{0};

// The bytes may be negative when a realloc shrinks a block. The loop retries only while the new
// count is still above a peak that another thread may have raised meanwhile.
void noteGrowth(int64_t bytes)
{
    const int64_t now = liveBytes.fetch_add(bytes) + bytes;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
}

} // namespace

extern "C" void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    // The usable size is counted, not the size asked for, so free later subtracts exactly what was
    // added.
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
    // The old size is read before the call, since the old block may be gone afterwards. Only the
    // difference is counted.
    const int64_t before = old ? int64_t(malloc_usable_size(old)) : 0;
    void* block = __libc_realloc(old, size);
    if (block) noteGrowth(int64_t(malloc_usable_size(block)) - before);
    return block;
}
extern "C" void* memalign(size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    if (block) noteGrowth(int64_t(malloc_usable_size(block)));
    return block;
}
extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* block = memalign(alignment, size);
    if (!block) return 12; // ENOMEM
    *out = block;
    return 0;
}
extern "C" void free(void* block)
{
    if (block) liveBytes.fetch_sub(int64_t(malloc_usable_size(block)));
    __libc_free(block);
}

namespace qptest {

int64_t heapBytesInUse()
{
    return liveBytes.load();
}

void markHeapPeak()
{
    markBytes = liveBytes.load();
    peakBytes = markBytes.load();
}

int64_t heapPeakSinceMark()
{
    // The peak only rises after the mark, so this is never negative. For example, a mark at 1000
    // bytes, a rise to 1500 and a fall to 800 gives 500.
    return peakBytes.load() - markBytes.load();
}

} // namespace qptest
