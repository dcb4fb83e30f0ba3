/*
 * Builds small GIF files for tests with giflib's encoder. Each GifFrameDesc describes one image
 * block. writeGif writes the screen descriptor with a global palette, then for each frame an
 * optional graphic control extension, an image descriptor with an optional local map, and its
 * rows. solidFrame fills a frame with one colour index. Once the file is open, writeGif stops at
 * the first failing encoder call but still frees the global map and closes the file, and a failed
 * close also makes it return false.
 */
#pragma once
// Writes tiny GIF fixtures with giflib's encoder.

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace chattest {

struct GifFrameDesc {
    int left = 0, top = 0, width = 0, height = 0;
    // Must hold at least width * height entries, because writeGif copies row y from offset y *
    // width.
    std::vector<uint8_t> pixels; // colour indexes, rows from the top
    int delay = -1; // hundredths; -1 = no graphic control block
    // Disposal and transparentIndex reach the file only through the graphic control block, so they
    // have no effect while delay is -1.
    int disposal = 0;
    int transparentIndex = -1;
    bool interlace = false;
    std::vector<GifColorType> localMap; // empty = use the global map
};

// Four-colour palette: 0 red, 1 green, 2 blue, 3 black.
inline std::vector<GifColorType> basicPalette()
{
    return {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
}

inline bool writeGif(const std::string& path, int width, int height, const std::vector<GifFrameDesc>& frames,
                     std::vector<GifColorType> palette = basicPalette())
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    // A GIF colour table has a power-of-two size. The palette is padded with black up to 1 <<
    // bits: four colours stay four (bits 2), and five would become eight (bits 3).
    int bits = GifBitSize(int(palette.size()));
    palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* global = GifMakeMapObject(int(palette.size()), palette.data());
    bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, global) == GIF_OK;
    for (const GifFrameDesc& f : frames) {
        if (!ok) break;
        // Only a non-negative delay writes the 4-byte extension, ahead of the image descriptor it
        // belongs to.
        if (f.delay >= 0) {
            GraphicsControlBlock gcb;
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = false;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparentIndex;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ColorMapObject* local = nullptr;
        if (!f.localMap.empty()) {
            auto lm = f.localMap;
            // Pads the local map the same way as the global one, so a three-colour local map is
            // written with four entries.
            lm.resize(size_t(1) << GifBitSize(int(lm.size())), GifColorType{0, 0, 0});
            local = GifMakeMapObject(int(lm.size()), lm.data());
        }
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local) == GIF_OK;
        // Freed as soon as the descriptor has been written, because nothing later in this loop
        // uses it.
        if (local) GifFreeMapObject(local);
        if (!ok) break;
        // The encoder takes rows in file order; interlaced files store passes.
        std::vector<int> order;
        if (f.interlace) {
            // The four interlace passes. For a height of 5 the rows go out in the order 0, 4, 2,
            // 1, 3.
            const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = starts[p]; y < f.height; y += steps[p]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> line(f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
            if (EGifPutLine(gif, line.data(), f.width) != GIF_OK) {
                ok = false;
                break;
            }
        }
    }
    GifFreeMapObject(global);
    // Closing flushes the file, so a close that fails also turns a successful write into false.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok;
}

// Every pixel gets the same index and transparentIndex stays -1. Pass a delay of 0 or more if the
// disposal should be written.
inline GifFrameDesc solidFrame(int w, int h, uint8_t index, int delay, int disposal = 0, int left = 0, int top = 0)
{
    GifFrameDesc f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.pixels.assign(size_t(w) * size_t(h), index);
    f.delay = delay;
    f.disposal = disposal;
    return f;
}

} // namespace chattest
