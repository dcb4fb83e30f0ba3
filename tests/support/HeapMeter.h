#pragma once
// Every heap block of the program counted (malloc, calloc, realloc, free, so
// the C decoders' blocks too): the bytes in use and the most in use since a
// mark. Linking this library replaces the program's allocator entry points,
// so only programs that measure memory link it (never a sanitizer build).

#include <cstdint>

namespace qptest {

int64_t heapBytesInUse();
// Starts a new peak at the bytes in use now.
void markHeapPeak();
// The most bytes in use at once since the mark, above what was in use then.
int64_t heapPeakSinceMark();

} // namespace qptest
