// Random bytes as a GIF file: decoded and every frame composed, or refused.
#include "widgets/GIFMovie.h"
#include "widgets/GifFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    if (!isGifFile(file)) {
        std::fclose(file);
        return 0;
    }
    GIFMovie movie;
    if (!movie.loadFile(file)) return 0;
    Movie::Info info;
    movie.onGetInfo(&info);
    for (int i = 0; i < movie.imageCount() && i < 64; ++i) movie.frameAt(i);
    movie.onSetTime(info.duration / 2);
    return 0;
}
