/*
 * Decodes a GIF with giflib's DGifOpen and DGifSlurp and composes its frames into a Bitmap.
 * loadFile or loadPath must succeed first. onSetTime then picks the frame for a time, and
 * onGetBitmap draws up to that frame, continuing from the last drawn one when it can. frameAt does
 * both into the movie's own canvas. _backup holds the image that a restore-to-previous frame
 * returns to.
 */
#include "widgets/GIFMovie.h"

#include "widgets/GifFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kGraphicControl = 0xF9;

struct GraphicControl {
    bool transparent = false;
    int disposal = 0;
    int transparentIndex = -1;
};

// Reads the 4-byte graphic control extension: bit 0 of the packed byte is the transparency flag,
// bits 2 to 4 are the disposal method, and byte 3 is the transparent index. When there are several
// such blocks, the last one wins.
GraphicControl graphicControlOf(const SavedImage& frame)
{
    GraphicControl gc;
    for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = frame.ExtensionBlocks[i];
        if (block.Function != kGraphicControl || block.ByteCount != 4 || !block.Bytes) continue;
        gc.transparent = (block.Bytes[0] & 1) != 0;
        gc.disposal = (block.Bytes[0] >> 2) & 7;
        gc.transparentIndex = block.Bytes[3];
    }
    return gc;
}

bool willBeCleared(const SavedImage& frame)
{
    for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = frame.ExtensionBlocks[i];
        if (block.Function != kGraphicControl || block.ByteCount != 4 || !block.Bytes) continue;
        int disposal = (block.Bytes[0] >> 2) & 7;
        // Disposal 2 restores to background and 3 restores to previous, so the frame's pixels will
        // not stay on the canvas.
        if (disposal == 2 || disposal == 3) return true;
    }
    return false;
}

void fillRect(Bitmap* target, const GifImageDesc& rect, uint32_t color)
{
    // The rectangle is clipped to the bitmap, and the 64-bit sums keep Left + Width from
    // overflowing int.
    int x0 = std::max(0, rect.Left), y0 = std::max(0, rect.Top);
    int x1 = std::min<int64_t>(target->width, int64_t(rect.Left) + rect.Width);
    int y1 = std::min<int64_t>(target->height, int64_t(rect.Top) + rect.Height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = target->row(y);
        for (int x = x0; x < x1; ++x) row[x] = color;
    }
}

bool covers(const GifImageDesc& next, const GifImageDesc& prev)
{
    return next.Left <= prev.Left && int64_t(prev.Left) + prev.Width <= int64_t(next.Left) + next.Width &&
        next.Top <= prev.Top && int64_t(prev.Top) + prev.Height <= int64_t(next.Top) + next.Height;
}

void disposeFrameIfNeeded(Bitmap* target, const SavedImage& prev, const SavedImage& next, Bitmap* backup)
{
    GraphicControl prevGc = graphicControlOf(prev);
    GraphicControl nextGc = graphicControlOf(next);
    if ((prevGc.disposal == 2 || prevGc.disposal == 3) &&
        (nextGc.transparent || !covers(next.ImageDesc, prev.ImageDesc))) {
        if (prevGc.disposal == 2)
            fillRect(target, prev.ImageDesc, kOpaqueWhite);
        else
            target->swap(*backup);
    }
    // Before a frame that will restore to previous is drawn, the current image is copied into the
    // backup, so the swap at the following step can bring it back.
    if (nextGc.disposal == 3 && target->isValid() && backup->isValid() && target->width == backup->width &&
        target->height == backup->height)
        std::memcpy(backup->pixels, target->pixels, size_t(target->width) * size_t(target->height) * 4);
}

void drawFrame(Bitmap* target, const SavedImage& frame, const ColorMapObject* globalMap)
{
    GraphicControl gc = graphicControlOf(frame);
    int transparentIndex = gc.transparent ? gc.transparentIndex : -1;
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : globalMap;
    // Only a colour map of 1 to 8 bits with exactly 2^bits entries is used. Otherwise the frame is
    // not drawn.
    if (!map || !map->Colors || map->BitsPerPixel < 1 || map->BitsPerPixel > 8 ||
        map->ColorCount != (1 << map->BitsPerPixel))
        return;
    const GifImageDesc& d = frame.ImageDesc;
    if (!frame.RasterBits || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) return;
    int x1 = int(std::min<int64_t>(target->width, int64_t(d.Left) + d.Width));
    int y1 = int(std::min<int64_t>(target->height, int64_t(d.Top) + d.Height));
    for (int y = d.Top; y < y1; ++y) {
        // Source rows are d.Width bytes long, and any columns or rows past the canvas edge are
        // skipped.
        const GifByteType* src = frame.RasterBits + int64_t(y - d.Top) * d.Width;
        uint32_t* dst = target->row(y);
        for (int x = d.Left; x < x1; ++x) {
            int index = src[x - d.Left];
            if (index == transparentIndex) continue;
            if (index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            dst[x] = packRGBA(c.Red, c.Green, c.Blue, 255);
        }
    }
}

} // namespace

GIFMovie::~GIFMovie()
{
    release();
}

void GIFMovie::release()
{
    // Nulling _gif after closing makes a repeated release, including the one in the destructor, do
    // nothing.
    if (_gif) {
        int error = 0;
        DGifCloseFile(_gif, &error);
        _gif = nullptr;
    }
}

int GIFMovie::readFromFile(GifFileType* gif, GifByteType* buffer, int length)
{
    if (length <= 0) return 0;
    // This is giflib's read callback; UserData holds the FILE* given to DGifOpen.
    FILE* file = static_cast<FILE*>(gif->UserData);
    return int(std::fread(buffer, 1, size_t(length), file));
}

bool GIFMovie::loadFile(FILE* file)
{
    release();
    // Resetting both indices makes the next onGetBitmap redraw from frame 0.
    _currentIndex = _lastDrawnIndex = -1;
    if (!file) return false;
    int error = 0;
    GifFileType* gif = DGifOpen(file, &GIFMovie::readFromFile, &error);
    bool ok = gif && DGifSlurp(gif) == GIF_OK;
    // The file is closed here whether decoding succeeded or not, since DGifSlurp has already read
    // the whole file.
    std::fclose(file);
    if (ok && (gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > kMaxCanvasSide || gif->SHeight > kMaxCanvasSide))
        ok = false;
    if (!ok) {
        if (gif) DGifCloseFile(gif, &error);
        return false;
    }
    _gif = gif;
    return true;
}

bool GIFMovie::loadPath(const std::string& path)
{
    return loadFile(openGifFile(path));
}

int32_t GIFMovie::frameDuration(const SavedImage& frame)
{
    for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = frame.ExtensionBlocks[i];
        if (block.Function != kGraphicControl) continue;
        if (block.ByteCount < 4 || !block.Bytes) return 50;
        // The delay is little-endian in hundredths of a second: byte 1 = 10 and byte 2 = 0 give
        // 100 ms. Anything below 50 ms, including 0, becomes 50. The first control block found
        // decides.
        int32_t d = (block.Bytes[2] * 256 + block.Bytes[1]) * 10;
        return std::max(d, 50);
    }
    return 50;
}

bool GIFMovie::onGetInfo(Info* info)
{
    if (!_gif || !info) return false;
    int32_t total = 0;
    for (int i = 0; i < _gif->ImageCount; ++i) total += frameDuration(_gif->SavedImages[i]);
    info->duration = total;
    info->width = _gif->SWidth;
    info->height = _gif->SHeight;
    info->opaque = false;
    return true;
}

bool GIFMovie::onSetTime(uint32_t ms)
{
    if (!_gif || _gif->ImageCount <= 0) return false;
    int64_t sum = 0;
    int32_t chosen = _gif->ImageCount - 1;
    for (int i = 0; i < _gif->ImageCount; ++i) {
        sum += frameDuration(_gif->SavedImages[i]);
        // Picks the first frame whose end time reaches ms. With durations 100, 100, 100, ms = 150
        // gives frame 1 and ms = 0 gives frame 0, and any time past the total keeps the last
        // frame.
        if (sum >= ms) {
            chosen = i;
            break;
        }
    }
    _currentIndex = chosen;
    // Returns true only when the chosen frame differs from the last one drawn, which tells the
    // caller a redraw is due.
    return _currentIndex != _lastDrawnIndex;
}

bool GIFMovie::onGetBitmap(Bitmap* target)
{
    if (!_gif || _gif->ImageCount <= 0 || !target) return false;
    int32_t width = _gif->SWidth, height = _gif->SHeight;
    if (width <= 0 || height <= 0) return false;
    if (_lastDrawnIndex >= 0 && _lastDrawnIndex == _currentIndex) return true;

    // Frames after the last drawn one are composed on top. A first draw, or a bitmap of the wrong
    // size, reallocates both bitmaps; that case, or a step backwards, restarts from frame 0.
    int32_t start = _lastDrawnIndex + 1;
    if (_lastDrawnIndex < 0 || !target->isValid() || target->width != width || target->height != height) {
        target->width = _backup.width = width;
        target->height = _backup.height = height;
        target->allocPixels();
        _backup.allocPixels();
        if (!target->isValid() || !_backup.isValid()) return false;
        start = 0;
    } else if (start > _currentIndex) {
        start = 0;
    }

    int32_t last = _currentIndex < 0 ? 0 : std::min(_currentIndex, _gif->ImageCount - 1);
    for (int32_t i = start; i <= last; ++i) {
        const SavedImage& frame = _gif->SavedImages[i];
        if (i == 0) {
            target->eraseColor(kOpaqueWhite);
            _backup.eraseColor(kOpaqueWhite);
        } else {
            disposeFrameIfNeeded(target, _gif->SavedImages[i - 1], frame, &_backup);
        }
        // An intermediate frame whose disposal will clear it is skipped, since the next step
        // removes it anyway. The target frame is always drawn.
        if (i == last || !willBeCleared(frame)) drawFrame(target, frame, _gif->SColorMap);
    }
    _lastDrawnIndex = last;
    return true;
}

GIFMovie::Frame GIFMovie::frameAt(int32_t index)
{
    Frame f;
    if (!_gif || index < 0 || index >= _gif->ImageCount) return f;
    _currentIndex = index;
    // The Frame points at the movie's own canvas, which the next frameAt draws over. On any
    // failure the default Frame is returned.
    if (!onGetBitmap(&_canvas)) return f;
    f.canvas = &_canvas;
    f.duration = frameDuration(_gif->SavedImages[index]);
    f.index = index;
    return f;
}
