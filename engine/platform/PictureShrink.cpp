/*
 * Decodes PNG, JPEG, GIF, BMP, WEBP, TIFF and QOI pictures from a buffer or an open regular file,
 * and averages each one to a planned destination size. shrinkFrom sniffs the first bytes, rewinds
 * and dispatches. PNG, JPEG, GIF and uncompressed BMP stream their rows straight into a
 * PictureShrinker. WEBP, TIFF, QOI and run-length BMP are first read whole (up to kMaxWholeBytes)
 * and decoded in memory. Every decoder passes the size it is about to allocate to planSize or
 * planWhole before allocating, so the request's limits bound memory. keep then turns the
 * shrinker's sums into RGBA and fills the ShrunkPicture.
 */
#include "engine/platform/PictureShrink.h"

#include "engine/platform/BoundedFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <cstdio>
// libjpeg's header wants FILE and size_t declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstring>

namespace cocos2d {

// ---------------------------------------------------------------------------
// Averaging

std::vector<PictureShrinker::Range> PictureShrinker::rangesOf(int destination, int source)
{
    // Destination pixel d covers the source pixels [d*S/D, (d+1)*S/D), at
    // least one; turned round, each source pixel reaches a run of them.
    std::vector<Range> ranges(size_t(source), Range{0, 0});
    // Example, shrinking 3 to 2: d0 covers [0,1) and d1 covers [1,3), so s0 reaches [0,1) while s1
    // and s2 reach [1,2). Enlarging 2 to 3: d0 and d1 both cover [0,1) and d2 covers [1,2), so s0
    // reaches [0,2) and s1 reaches [2,3).
    for (int d = 0; d < destination; ++d) {
        const int first = int(int64_t(d) * source / destination);
        const int end = std::max(int(int64_t(d + 1) * source / destination), first + 1);
        for (int s = first; s < end && s < source; ++s) {
            Range& range = ranges[size_t(s)];
            // An empty range means no destination has reached s yet; d only grows, so each
            // source's run stays contiguous. A source that no destination covers keeps {0,0}.
            if (range.end == range.first) range.first = d;
            range.end = d + 1;
        }
    }
    return ranges;
}

// Five uint64 sums per destination pixel: red, green and blue each weighted by alpha, then the
// alpha total and the pixel count. When not enlarging across, the covered spans do not overlap and
// each has at least one pixel, so every source column reaches exactly one destination column.
PictureShrinker::PictureShrinker(int sourceWidth, int sourceHeight, int width, int height)
    : _width(width), _height(height), _columns(rangesOf(width, sourceWidth)), _rows(rangesOf(height, sourceHeight)),
      _sums(size_t(width) * size_t(height) * 5, 0), _shrinksAcross(width <= sourceWidth)
{
}

void PictureShrinker::addRow(int y, const unsigned char* rgba, int count, int firstX, int stepX)
{
    // A row outside the source height, or a step below 1, is dropped whole without any error.
    if (y < 0 || size_t(y) >= _rows.size() || stepX < 1) return;
    const Range rows = _rows[size_t(y)];
    // When the strided run would leave the columns, count becomes the number of positions that
    // fit. Example: 10 columns, firstX 3, step 4, count 5 keeps 3 and 7, so count becomes 2. A
    // negative firstX gives 0.
    if (count > 0 && (firstX < 0 || int64_t(firstX) + int64_t(count - 1) * stepX >= int64_t(_columns.size()))) {
        count = 0;
        for (int64_t x = firstX; x >= 0 && x < int64_t(_columns.size()); x += stepX) ++count;
    }
    // Shrinking vertically, this loop runs for a single destination row; enlarging, the same
    // contributions go into several rows.
    for (int dy = rows.first; dy < rows.end; ++dy) {
        uint64_t* line = &_sums[size_t(dy) * size_t(_width) * 5];
        if (_shrinksAcross) {
            // Each source pixel reaches one destination pixel.
            const Range* columns = _columns.data() + firstX;
            for (int i = 0; i < count; ++i, columns += stepX) {
                const unsigned char* p = rgba + size_t(i) * 4;
                uint64_t* out = line + size_t(columns->first) * 5;
                // Colour is weighted by alpha so that transparent pixels add no colour, but every
                // pixel adds to the count, transparent ones included. 255 * 255 fits in 32 bits.
                const uint32_t a = p[3];
                out[0] += p[0] * a;
                out[1] += p[1] * a;
                out[2] += p[2] * a;
                out[3] += a;
                out[4] += 1;
            }
            continue;
        }
        // Enlarging across: one source pixel adds to every destination column in its range.
        int x = firstX;
        for (int i = 0; i < count; ++i, x += stepX) {
            if (x < 0 || size_t(x) >= _columns.size()) break;
            const unsigned char* p = rgba + size_t(i) * 4;
            const Range columns = _columns[size_t(x)];
            for (int dx = columns.first; dx < columns.end; ++dx) {
                uint64_t* out = line + size_t(dx) * 5;
                out[0] += uint64_t(p[0]) * p[3];
                out[1] += uint64_t(p[1]) * p[3];
                out[2] += uint64_t(p[2]) * p[3];
                out[3] += p[3];
                out[4] += 1;
            }
        }
    }
}

void PictureShrinker::finish(std::vector<unsigned char>& out) const
{
    out.resize(size_t(_width) * size_t(_height) * 4);
    for (size_t i = 0; i < size_t(_width) * size_t(_height); ++i) {
        const uint64_t* sum = &_sums[i * 5];
        const uint64_t alpha = sum[3];
        unsigned char* p = &out[i * 4];
        // Two divisions a pixel instead of four: x / a as x times 1 / a,
        // nudged so that an exact quotient is not floored one below. A sum is
        // below 2^44 (16384^2 pixels of 255 x 255) and a quotient at most
        // 255, so the product is off by under 2^-43, while a quotient's
        // fraction is 0 or at least 1 / a >= 2^-36.
        constexpr double kNudge = 1.0 / double(int64_t(1) << 40);
        // Colour is round(sum / alpha) and alpha is round(alpha total / count). Example:
        // (255,0,0,255) and (0,0,255,0) give red 65025, blue 0, alpha 255, count 2, so the result
        // is (255,0,0,128): red at half cover, not purple. A pixel with no alpha gets colour 0,
        // and one that no source reached gets alpha 0.
        const double perAlpha = alpha ? 1.0 / double(alpha) : 0.0;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(double(sum[c] + alpha / 2) * perAlpha + kNudge);
        const uint64_t count = sum[4];
        p[3] = count ? uint8_t(double(alpha + count / 2) / double(count) + kNudge) : 0;
    }
}

PictureKind pictureKindOf(const unsigned char* head, size_t n)
{
    // Signatures are tested in a fixed order, each only when n covers its length; a shorter head
    // cannot match that kind.
    if (!head) return PictureKind::Unknown;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(head, png, 8) == 0) return PictureKind::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PictureKind::Jpeg;
    if (n >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) return PictureKind::Gif;
    if (n >= 2 && head[0] == 'B' && head[1] == 'M') return PictureKind::Bmp;
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) return PictureKind::Webp;
    if (n >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0)) return PictureKind::Tiff;
    if (n >= 4 && std::memcmp(head, "qoif", 4) == 0) return PictureKind::Qoi;
    return PictureKind::Unknown;
}

namespace {

// ---------------------------------------------------------------------------
// Where the bytes come from: a buffer, or a file read as it goes.

struct Source {
    // With file null the bytes come from data and len, and pos is the cursor; a non-null file
    // sends every method to stdio.
    const unsigned char* data = nullptr;
    size_t len = 0;
    size_t pos = 0;
    FILE* file = nullptr;

    size_t read(void* into, size_t n)
    {
        if (file) return std::fread(into, 1, n, file);
        // In buffer mode, reading at the end returns 0 and a read near the end returns fewer bytes
        // than asked.
        const size_t got = std::min(n, len - pos);
        std::memcpy(into, data + pos, got);
        pos += got;
        return got;
    }
    bool seek(uint64_t at)
    {
        // File offsets above INT64_MAX are refused before the cast to off_t. In buffer mode,
        // seeking to len itself is allowed and anything past it is refused.
        if (file) return at <= uint64_t(INT64_MAX) && fseeko(file, off_t(at), SEEK_SET) == 0;
        if (at > len) return false;
        pos = size_t(at);
        return true;
    }
    // Everything, when it is at most max bytes.
    bool readAll(std::vector<unsigned char>& out, size_t max)
    {
        // Buffer mode copies the whole buffer whatever pos is. File mode rewinds first, so the
        // bytes already sniffed are included, and it stops as soon as the total would exceed max.
        if (!file) {
            if (len > max) return false;
            out.assign(data, data + len);
            return true;
        }
        if (!seek(0)) return false;
        out.clear();
        unsigned char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            if (out.size() + got > max) return false;
            out.insert(out.end(), chunk, chunk + got);
        }
        return true;
    }
};

uint32_t be16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const unsigned char* p)
{
    // Callers must make sure the bytes read are in range; these helpers check nothing.
    return be16(p) << 16 | be16(p + 2);
}
uint32_t le16(const unsigned char* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
uint32_t le32(const unsigned char* p)
{
    return le16(p + 2) << 16 | le16(p);
}

// A decoder's state, outside the function that decoder jumps out of on an
// error, so whatever it holds is freed all the same.
struct DecodeJob {
    // Because status starts Unreadable, a longjmp out of a decoder reports Unreadable, and row and
    // shrinker are freed when the job leaves scope in shrinkFrom.
    DecodeJob(Source& s, const PictureRequest& r, ShrunkPicture& o) : source(&s), request(&r), out(&o) {}
    Source* source;
    const PictureRequest* request;
    ShrunkPicture* out;
    PictureStatus status = PictureStatus::Unreadable;
    std::vector<unsigned char> row;
    std::unique_ptr<PictureShrinker> shrinker;
};

// The destination size for a source of w x h, after the limits.
PictureStatus planSize(const PictureRequest& request, int64_t w, int64_t h, int& width, int& height)
{
    // Checks run in order: an empty source is Unreadable, then limits give TooLarge, then the
    // request is checked. w * h is formed only after both sides have passed maxSide.
    if (w <= 0 || h <= 0) return PictureStatus::Unreadable;
    if (w > request.maxSide || h > request.maxSide || w * h > request.maxSourcePixels) return PictureStatus::TooLarge;
    if (request.width <= 0 || request.height <= 0) return PictureStatus::Unreadable;
    if (request.fit == PictureRequest::Fit::Exactly) {
        width = request.width;
        height = request.height;
    } else if (w <= request.width && h <= request.height) {
        width = int(w);
        height = int(h);
    } else {
        // Aspect is kept: a 1000 x 500 source into 200 x 200 has scale min(0.2, 0.4), giving 200 x
        // 100. A 1000 x 1 source into 10 x 10 rounds to 0 rows and is clamped to 1.
        const double scale = std::min(double(request.width) / double(w), double(request.height) / double(h));
        width = std::clamp(int(std::lround(double(w) * scale)), 1, request.width);
        height = std::clamp(int(std::lround(double(h) * scale)), 1, request.height);
    }
    return PictureStatus::Ok;
}

// sourceWidth and sourceHeight are the picture's own size, which for a scaled JPEG is not the size
// of the rows fed to the shrinker.
void keep(const PictureShrinker& shrinker, int sourceWidth, int sourceHeight, ShrunkPicture& out)
{
    shrinker.finish(out.pixels);
    out.width = shrinker.width();
    out.height = shrinker.height();
    out.sourceWidth = sourceWidth;
    out.sourceHeight = sourceHeight;
}

// ---------------------------------------------------------------------------
// PNG, row by row; an interlaced one pass by pass, each pixel where it lies.

using PngJob = DecodeJob;

void pngRead(png_structp png, png_bytep into, png_size_t n)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // A short read, whether from a truncated buffer or file, becomes a libpng error, which ends in
    // pngFail's jump.
    if (source->read(into, n) != n) png_error(png, "short");
}

void pngQuiet(png_structp, png_const_charp)
{
}

void pngFail(png_structp png, png_const_charp)
{
    // libpng's error callback must not return, so it jumps back to the setjmp in readPng; pngQuiet
    // drops warnings.
    png_longjmp(png, 1);
}

void readPng(PngJob& job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) return;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return;
    }
    // Every later libpng error lands here; job.row and job.shrinker outlive the jump and are freed
    // with the job.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, job.source, pngRead);
    // Only the pixels are drawn: every ancillary chunk but the transparency
    // is skipped unread (a text or a colour profile of a few bytes may
    // inflate to a megabyte, sixty times in one face), the rest is held to
    // little memory and few kept chunks.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, 1 << 20);
    png_set_chunk_cache_max(png, 16);
    // Only the header has been read, so the size is planned before any row buffer exists.
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    int width = 0, height = 0;
    job.status = planSize(*job.request, w, h, width, height);
    if (job.status != PictureStatus::Ok) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    // Reset so that an error during the row reads reports Unreadable rather than the Ok just
    // planned.
    job.status = PictureStatus::Unreadable;
    // Expansion, stripping 16 bits, gray to RGB and an opaque filler together bring every PNG type
    // to 4 bytes of RGBA per pixel; the next check refuses the picture if they did not.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    job.row.resize(size_t(w) * 4);
    job.shrinker = std::make_unique<PictureShrinker>(int(w), int(h), width, height);
    // The seven passes each deliver rows of their own width, starting at their first column and
    // with their own stride. addRow scatters each one onto its real columns, so the sums match a
    // non-interlaced read.
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7) {
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 columns = PNG_PASS_COLS(w, pass);
            const png_uint_32 rows = PNG_PASS_ROWS(h, pass);
            if (columns == 0 || rows == 0) continue;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, job.row.data(), nullptr);
                job.shrinker->addRow(int(PNG_ROW_FROM_PASS_ROW(r, pass)), job.row.data(), int(columns),
                                     int(PNG_COL_FROM_PASS_COL(0, pass)), 1 << PNG_PASS_COL_SHIFT(pass));
            }
        }
    } else {
        // One call per row, top to bottom, with the whole row from column 0.
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, job.row.data(), nullptr);
            job.shrinker->addRow(int(y), job.row.data(), int(w));
        }
    }
    keep(*job.shrinker, int(w), int(h), *job.out);
    job.status = PictureStatus::Ok;
    png_destroy_read_struct(&png, &info, nullptr);
}

// ---------------------------------------------------------------------------
// JPEG at the smallest DCT scale that still gives the destination's size.

struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    // Replaces libjpeg's default exit with a jump to readJpeg's setjmp.
    longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int)
{
}

// Each scan of a progressive picture is a pass over all its blocks: a face
// of 512 x 512 in 256 scans of a few bits each took 50 ms, ten times a face
// of ten. Encoders write at most a dozen or so; a picture of more is refused
// at its 33rd.
constexpr int kMaxJpegScans = 32;

void jpegProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // The monitor runs while decoding, so a picture is refused during its 33rd scan, before any
    // further scans are decoded.
    if (decompress->is_decompressor && decompress->input_scan_number > kMaxJpegScans) jpegFail(info);
}

struct JpegJob : DecodeJob {
    using DecodeJob::DecodeJob;
    // The converted CMYK row lives in the job so that it is freed even after a jump.
    std::vector<unsigned char> rgba;
};

void readJpeg(JpegJob& job)
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    jpeg_progress_mgr progress;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFail;
    failure.manager.emit_message = jpegQuiet;
    progress.progress_monitor = jpegProgress;
    // The jump target is set before any libjpeg call, so every later error, the scan limit
    // included, returns through it.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    // The file is read from its current position, which shrinkFrom has rewound to 0.
    if (job.source->file) {
        jpeg_stdio_src(&info, job.source->file);
    } else {
        jpeg_mem_src(&info, job.source->data, static_cast<unsigned long>(job.source->len));
    }
    // Only the header is read here, so the size is planned before any pixel memory is allocated.
    jpeg_read_header(&info, TRUE);
    const int64_t w = info.image_width, h = info.image_height;
    int width = 0, height = 0;
    job.status = planSize(*job.request, w, h, width, height);
    if (job.status != PictureStatus::Ok) {
        jpeg_destroy_decompress(&info);
        return;
    }
    job.status = PictureStatus::Unreadable;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK are decoded as CMYK and converted below; every other colour space is decoded
    // straight to 4-byte RGBA.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.mem->max_memory_to_use = long(job.request->maxDecoderBytes);
    info.dct_method = JDCT_ISLOW;
    // Takes the smallest n/8 whose output is at least the destination, or the whole picture when
    // that is smaller. A 4000 x 3000 source into 500 x 375 stops at 1/8; into 600 x 450 it goes on
    // to 2/8. If no n below 8 fits, the loop leaves 8/8, which is full size.
    info.scale_denom = 8;
    for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
        jpeg_calc_output_dimensions(&info);
        if (int(info.output_width) >= std::min<int64_t>(width, w) &&
            int(info.output_height) >= std::min<int64_t>(height, h))
            break;
    }
    jpeg_start_decompress(&info);
    const int ow = int(info.output_width), oh = int(info.output_height);
    if (ow <= 0 || oh <= 0 || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return;
    }
    job.row.resize(size_t(ow) * 4);
    if (cmyk) job.rgba.resize(size_t(ow) * 4);
    // The shrinker works on the scaled output size, while keep records the picture's own size.
    job.shrinker = std::make_unique<PictureShrinker>(ow, oh, width, height);
    const bool inverted = info.saw_Adobe_marker; // Adobe writes CMYK inverted
    // If jpeg_read_scanlines returns no row the loop stops, and any rows left unread add nothing
    // to the sums.
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {job.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        const unsigned char* pixels = job.row.data();
        if (cmyk) {
            for (int x = 0; x < ow; ++x) {
                const unsigned char* p = &job.row[size_t(x) * 4];
                unsigned char* q = &job.rgba[size_t(x) * 4];
                // Without the marker, each channel is (255 − c)(255 − k) / 255, so c = k = 0 gives
                // 255, which is white. With the marker, the stored values are used as they stand:
                // c * k / 255.
                const unsigned k = inverted ? p[3] : 255u - p[3];
                for (int c = 0; c < 3; ++c) q[c] = uint8_t((inverted ? p[c] : 255u - p[c]) * k / 255u);
                q[3] = 255;
            }
            pixels = job.rgba.data();
        }
        job.shrinker->addRow(y, pixels, ow);
    }
    jpeg_finish_decompress(&info);
    keep(*job.shrinker, int(w), int(h), *job.out);
    job.status = PictureStatus::Ok;
    jpeg_destroy_decompress(&info);
}

// ---------------------------------------------------------------------------
// GIF: the first frame on its logical screen, line by line.

int gifRead(GifFileType* gif, GifByteType* into, int n)
{
    // Ends with a short count when the source runs out; giflib treats that as an error.
    return int(static_cast<Source*>(gif->UserData)->read(into, size_t(n)));
}

PictureStatus readGif(Source& source, const PictureRequest& request, ShrunkPicture& out)
{
    int error = 0;
    // Closer closes the GIF on every return below. Only the first image record is used, and
    // records after it are never read.
    GifFileType* gif = DGifOpen(&source, gifRead, &error);
    if (!gif) return PictureStatus::Unreadable;
    struct Closer {
        GifFileType* gif;
        ~Closer()
        {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
        }
    } closer{gif};
    int transparent = -1;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &record) == GIF_OK) {
        // A file that ends before any image is Unreadable.
        if (record == TERMINATE_RECORD_TYPE) return PictureStatus::Unreadable;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) return PictureStatus::Unreadable;
            // A graphic control extension of at least 4 bytes with its transparency flag set gives
            // the transparent index; a later one before the image replaces an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
            while (block) {
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) return PictureStatus::Unreadable;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) != GIF_OK) return PictureStatus::Unreadable;
        const GifImageDesc& frame = gif->Image;
        // The logical screen is the canvas. A screen declared empty is replaced by the frame's own
        // extent from the origin.
        int64_t w = gif->SWidth, h = gif->SHeight;
        if (w <= 0 || h <= 0) {
            w = int64_t(frame.Left) + frame.Width;
            h = int64_t(frame.Top) + frame.Height;
        }
        // The frame's own lines are read whatever the screen: they count too.
        int frameWidth = 0, frameHeight = 0;
        PictureStatus status =
            planSize(request, std::max(frame.Width, 1), std::max(frame.Height, 1), frameWidth, frameHeight);
        if (status != PictureStatus::Ok) return status;
        int width = 0, height = 0;
        status = planSize(request, w, h, width, height);
        if (status != PictureStatus::Ok) return status;
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        // A frame with no colour map, local or global, cannot be coloured and is refused.
        if (!colours || frame.Width <= 0 || frame.Height <= 0) return PictureStatus::Unreadable;
        PictureShrinker shrinker(int(w), int(h), width, height);
        std::vector<GifPixelType> line(size_t(frame.Width));
        // rgba holds one screen-wide row, and covered marks the screen rows already fed, so each
        // row reaches the shrinker exactly once.
        std::vector<unsigned char> rgba(size_t(w) * 4, 0);
        std::vector<bool> covered(size_t(h), false);
        // Interlaced frames send their rows in four passes; r is the frame row each line belongs
        // to.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
            for (int r = start; r < frame.Height; r += step) {
                if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return PictureStatus::Unreadable;
                const int64_t y = int64_t(frame.Top) + r;
                // Lines below the screen are still read, to keep the decoder in step, and then
                // dropped.
                if (y >= h) continue;
                // The row is cleared for each line, so columns outside the frame and pixels that
                // are transparent or out of the palette stay (0,0,0,0).
                std::fill(rgba.begin(), rgba.end(), 0);
                for (int x = 0; x < frame.Width && int64_t(frame.Left) + x < w; ++x) {
                    const int index = line[size_t(x)];
                    if (index == transparent || index >= colours->ColorCount) continue;
                    unsigned char* p = &rgba[(size_t(frame.Left) + size_t(x)) * 4];
                    p[0] = colours->Colors[index].Red;
                    p[1] = colours->Colors[index].Green;
                    p[2] = colours->Colors[index].Blue;
                    p[3] = 255;
                }
                if (!covered[size_t(y)]) shrinker.addRow(int(y), rgba.data(), int(w));
                covered[size_t(y)] = true;
            }
        }
        // Screen rows the frame leaves out are transparent.
        std::fill(rgba.begin(), rgba.end(), 0);
        for (int64_t y = 0; y < h; ++y) {
            if (!covered[size_t(y)]) shrinker.addRow(int(y), rgba.data(), int(w));
        }
        keep(shrinker, int(w), int(h), out);
        return PictureStatus::Ok;
    }
    return PictureStatus::Unreadable;
}

// ---------------------------------------------------------------------------
// Uncompressed BMP, row by row; compressed ones are read whole when small.

struct Mask {
    // shift counts the mask's trailing zero bits, and a zero mask stops early because that loop
    // would never end.
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0; // the largest value under the mask

    explicit Mask(uint32_t m = 0) : mask(m)
    {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        top = m >> shift;
    }
    unsigned char of(uint32_t pixel, unsigned char absent) const
    {
        if (!mask) return absent;
        // Scales the field to 0..255: mask 0x7C00 has shift 10 and top 31, so a field of 31 gives
        // 255 and a field of 16 gives 16 * 255 / 31 = 131.
        return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / top);
    }
};

PictureStatus readBmp(Source& source, const PictureRequest& request, ShrunkPicture& out, bool& whole)
{
    whole = false;
    // The file header plus the longest info header; a file that yields fewer than 26 bytes is
    // refused.
    unsigned char head[14 + 124] = {};
    const size_t got = source.read(head, sizeof head);
    if (got < 26) return PictureStatus::Unreadable;
    const uint32_t pixelsAt = le32(head + 10);
    const uint32_t headerSize = le32(head + 14);
    int64_t w = 0, h = 0;
    int bits = 0;
    uint32_t compression = 0, used = 0;
    bool topDown = false;
    size_t paletteEntry = 4;
    // A 12-byte header holds 16-bit sizes and 3-byte palette entries; the longer headers hold
    // signed 32-bit sizes.
    if (headerSize == 12) {
        w = le16(head + 18);
        h = le16(head + 20);
        bits = int(le16(head + 24));
        paletteEntry = 3;
    } else if (headerSize >= 40 && got >= 14 + 40) {
        w = int32_t(le32(head + 18));
        h = int32_t(le32(head + 22));
        bits = int(le16(head + 28));
        compression = le32(head + 30);
        used = le32(head + 46);
        // A negative height marks rows stored top to bottom; otherwise they are stored bottom-up,
        // and each is fed with y = h − 1 − i.
        if (h < 0) {
            h = -h;
            topDown = true;
        }
    } else {
        return PictureStatus::Unreadable;
    }
    int width = 0, height = 0;
    PictureStatus status = planSize(request, w, h, width, height);
    if (status != PictureStatus::Ok) return status;
    Mask red, green, blue, alpha;
    // The channel masks follow the 40-byte header. An alpha mask is read only for compression 6 or
    // a header of at least 56 bytes; without one, alpha is 255.
    if (compression == 3 || compression == 6) { // bit fields, after a 40-byte header or inside a longer one
        if (got < 14 + 40 + 12 || (bits != 16 && bits != 32)) return PictureStatus::Unreadable;
        red = Mask(le32(head + 54));
        green = Mask(le32(head + 58));
        blue = Mask(le32(head + 62));
        if ((compression == 6 || headerSize >= 56) && got >= 14 + 40 + 16) alpha = Mask(le32(head + 66));
    } else if (compression == 0) {
        // Uncompressed 16-bit uses 5 bits per channel, and 24- and 32-bit use 8 bits with no
        // alpha, so alpha is 255.
        if (bits == 16) {
            red = Mask(0x7C00);
            green = Mask(0x03E0);
            blue = Mask(0x001F);
        } else if (bits == 24 || bits == 32) {
            red = Mask(0xFF0000);
            green = Mask(0x00FF00);
            blue = Mask(0x0000FF);
        } else if (bits != 1 && bits != 4 && bits != 8) {
            return PictureStatus::Unreadable;
        }
    } else if (compression == 1 || compression == 2) {
        // whole tells shrinkFrom to decode the file whole through SDL_image instead; the status
        // returned here is then ignored.
        whole = true; // run-length, read whole
        return PictureStatus::Unreadable;
    } else {
        return PictureStatus::Unreadable; // a JPEG or PNG inside, or unknown
    }
    std::vector<unsigned char> palette;
    if (bits <= 8) {
        // The colours-used count applies when it is from 1 to 256, otherwise 2^bits: 4 bits with a
        // count of 0 gives 16 entries. Stored entries are BGR, and each becomes opaque RGBA.
        const size_t entries = used && used <= 256u ? used : size_t(1) << bits;
        palette.assign(entries * 4, 0);
        if (!source.seek(14 + uint64_t(headerSize))) return PictureStatus::Unreadable;
        std::vector<unsigned char> raw(entries * paletteEntry);
        if (source.read(raw.data(), raw.size()) != raw.size()) return PictureStatus::Unreadable;
        for (size_t i = 0; i < entries; ++i) {
            palette[i * 4] = raw[i * paletteEntry + 2];
            palette[i * 4 + 1] = raw[i * paletteEntry + 1];
            palette[i * 4 + 2] = raw[i * paletteEntry];
            palette[i * 4 + 3] = 255;
        }
    }
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72 + 31) / 32 * 4 = 12 bytes.
    const size_t stride = size_t((w * bits + 31) / 32) * 4;
    if (!source.seek(pixelsAt)) return PictureStatus::Unreadable;
    std::vector<unsigned char> raw(stride), rgba(size_t(w) * 4);
    PictureShrinker shrinker(int(w), int(h), width, height);
    const size_t bytesPerPixel = size_t(bits) / 8;
    for (int64_t i = 0; i < h; ++i) {
        if (source.read(raw.data(), stride) != stride) return PictureStatus::Unreadable;
        for (int64_t x = 0; x < w; ++x) {
            unsigned char* p = &rgba[size_t(x) * 4];
            if (bits <= 8) {
                // Indexes are packed from the high bits down: at 4 bits, x = 3 reads byte 1 with
                // shift 8 − 4 * 2 = 0, which is the low nibble.
                const int perByte = 8 / bits;
                const unsigned byte = raw[size_t(x / perByte)];
                const int shift = 8 - bits * int(x % perByte + 1);
                const size_t index = (byte >> shift) & ((1u << bits) - 1);
                // An index beyond the palette becomes opaque black instead of reading past the
                // palette.
                if (index * 4 < palette.size()) {
                    std::memcpy(p, &palette[index * 4], 4);
                } else {
                    std::memset(p, 0, 3);
                    p[3] = 255;
                }
                continue;
            }
            uint32_t pixel = 0;
            // The pixel is assembled little-endian from 2, 3 or 4 bytes before the masks are
            // applied.
            for (size_t b = 0; b < bytesPerPixel; ++b) pixel |= uint32_t(raw[size_t(x) * bytesPerPixel + b]) << (8 * b);
            p[0] = red.of(pixel, 0);
            p[1] = green.of(pixel, 0);
            p[2] = blue.of(pixel, 0);
            p[3] = alpha.of(pixel, 255);
        }
        shrinker.addRow(int(topDown ? i : h - 1 - i), rgba.data(), int(w));
    }
    keep(shrinker, int(w), int(h), out);
    return PictureStatus::Ok;
}

// ---------------------------------------------------------------------------
// Whatever SDL_image reads, whole, when its header says it is small.

// A view of some rows of a decoded surface with its palette and keys, so
// that converting the view converts those rows as the whole would be.
SDL_Surface* rowsOf(SDL_Surface* surface, int first, int count)
{
    // The view shares the decoded surface's memory, so the caller keeps that surface alive and
    // locked while the view is used.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<unsigned char*>(surface->pixels) + size_t(first) * surface->pitch, surface->w, count,
        surface->format->BitsPerPixel, surface->pitch, surface->format->format);
    if (!view) return nullptr;
    if (surface->format->palette) SDL_SetSurfacePalette(view, surface->format->palette);
    Uint32 key = 0;
    if (SDL_GetColorKey(surface, &key) == 0) SDL_SetColorKey(view, SDL_TRUE, key);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (SDL_GetSurfaceBlendMode(surface, &mode) == 0) SDL_SetSurfaceBlendMode(view, mode);
    return view;
}

// Whole pictures of any format are read from at most this many bytes.
constexpr size_t kMaxWholeBytes = size_t(32) << 20;

// The destination size for a picture read whole, of the size its decoder
// will allocate.
PictureStatus planWhole(const PictureRequest& request, int64_t w, int64_t h, int& width, int& height)
{
    // Whole decoders allocate all w * h pixels, so maxWholePixels is checked first. Sides of zero
    // or less pass on to planSize, which calls them Unreadable.
    if (w > 0 && h > 0 && w * h > request.maxWholePixels) return PictureStatus::TooLarge;
    return planSize(request, w, h, width, height);
}

// Shrinks w x h RGBA pixels, rows top to bottom.
void keepWhole(const std::vector<unsigned char>& rgba, int w, int h, int width, int height, ShrunkPicture& out)
{
    PictureShrinker shrinker(w, h, width, height);
    // rgba must hold w * h * 4 bytes, rows packed with no padding.
    for (int y = 0; y < h; ++y) shrinker.addRow(y, &rgba[size_t(y) * size_t(w) * 4], w);
    keep(shrinker, w, h, out);
}

// ---------------------------------------------------------------------------
// TIFF through libtiff itself: the size checked is the one it read from the
// directory (the first of a tag named twice), and every block it allocates
// (strip, tile, tables) is held to the decoder's budget, whatever a tile or
// a strip claims.

struct TiffBytes {
    const std::vector<unsigned char>* bytes;
    uint64_t pos;
};

tmsize_t tiffRead(thandle_t handle, void* into, tmsize_t n)
{
    auto* file = static_cast<TiffBytes*>(handle);
    const uint64_t size = file->bytes->size();
    // A position at or past the end reads 0 bytes, which libtiff sees as end of data.
    if (n <= 0 || file->pos >= size) return 0;
    const size_t got = size_t(std::min<uint64_t>(uint64_t(n), size - file->pos));
    std::memcpy(into, file->bytes->data() + file->pos, got);
    file->pos += got;
    return tmsize_t(got);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TiffBytes*>(handle);
    const uint64_t base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->bytes->size() : 0;
    // Offsets above half the range, or a total past INT64_MAX, return −1 as a failure. A position
    // past the end is accepted, and reads there return 0.
    if (offset > UINT64_MAX / 2 || base + offset > uint64_t(INT64_MAX)) return toff_t(-1);
    file->pos = base + offset;
    return file->pos;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffBytes*>(handle)->bytes->size();
}

int tiffMap(thandle_t, void**, toff_t*)
{
    // Returning 0 means no mapping, so libtiff falls back to tiffRead.
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t)
{
}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

PictureStatus readTiff(const std::vector<unsigned char>& bytes, const PictureRequest& request, ShrunkPicture& out)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return PictureStatus::Unreadable;
    // The limit on any single libtiff allocation is the smaller of maxDecoderBytes and INT32_MAX.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(std::min<size_t>(request.maxDecoderBytes, INT32_MAX)));
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TiffBytes file{&bytes, 0};
    // "m": never mapped, every read goes through the bounded blocks.
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &file, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                   tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) return PictureStatus::Unreadable;
    struct Closer {
        TIFF* tiff;
        ~Closer() { TIFFClose(tiff); }
    } closer{tiff};
    uint32_t w = 0, h = 0;
    uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 1;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h))
        return PictureStatus::Unreadable;
    int width = 0, height = 0;
    // The size is planned from the directory libtiff read, before the RGBA buffer is allocated.
    const PictureStatus status = planWhole(request, w, h, width, height);
    if (status != PictureStatus::Ok) return status;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    // The lossless codecs picture files use; the others (JPEG inside, fax,
    // and more) run decoders of their own, outside libtiff's budget. At
    // most RGBA of 16 bits: a row is at most 8 bytes a pixel.
    if (compression != COMPRESSION_NONE && compression != COMPRESSION_LZW && compression != COMPRESSION_DEFLATE &&
        compression != COMPRESSION_ADOBE_DEFLATE && compression != COMPRESSION_PACKBITS)
        return PictureStatus::Unreadable;
    if (samples < 1 || samples > 4 || bits < 1 || bits > 16) return PictureStatus::Unreadable;
    char problem[1024] = {};
    // TIFFRGBAImageOK refuses layouts that TIFFReadRGBAImage cannot convert; the problem text is
    // not used.
    if (!TIFFRGBAImageOK(tiff, problem)) return PictureStatus::Unreadable;
    // ABGR words, which on a little-endian machine are bytes R, G, B, A.
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "TIFF pixels are taken as RGBA bytes");
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    // TOPLEFT orientation gives rows top to bottom, as keepWhole expects.
    if (!TIFFReadRGBAImageOriented(tiff, w, h, reinterpret_cast<uint32_t*>(rgba.data()), ORIENTATION_TOPLEFT, 0))
        return PictureStatus::Unreadable;
    keepWhole(rgba, int(w), int(h), width, height, out);
    return PictureStatus::Ok;
}

// ---------------------------------------------------------------------------
// WEBP through libwebp itself: the size checked is the one its decoder goes
// by (it refuses a canvas that differs from the picture's own). An animation
// is refused: each of its frames names a size of its own.

PictureStatus readWebp(const std::vector<unsigned char>& bytes, const PictureRequest& request, ShrunkPicture& out)
{
    WebPBitstreamFeatures features;
    // The size checked is the bitstream's own. Animations are refused before any pixel buffer is
    // allocated.
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK || features.has_animation)
        return PictureStatus::Unreadable;
    int width = 0, height = 0;
    const PictureStatus status = planWhole(request, features.width, features.height, width, height);
    if (status != PictureStatus::Ok) return status;
    const size_t stride = size_t(features.width) * 4;
    std::vector<unsigned char> rgba(stride * size_t(features.height));
    // Decodes into the buffer sized above with the same stride, and gives null on failure.
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(), int(stride)))
        return PictureStatus::Unreadable;
    keepWhole(rgba, features.width, features.height, width, height, out);
    return PictureStatus::Ok;
}

// ---------------------------------------------------------------------------
// QOI and run-length bitmaps through SDL_image, whole, when small: each of
// them names its size once, in the header fields read here, and its decoder
// allocates that size and no other.

// The format's own loader: SDL_image's typed load still goes by the content,
// and would take bytes that also look like another format (an SVG, drawn at
// whatever size it names) for that one.
using WholeLoader = SDL_Surface* (*)(SDL_RWops*);

PictureStatus readWhole(const std::vector<unsigned char>& bytes, WholeLoader load, const PictureRequest& request,
                        ShrunkPicture& out)
{
    int w = 0, h = 0;
    // The size comes from the header, before decoding, and it is what planWhole checks.
    if (!readPictureSize(bytes.data(), bytes.size(), w, h)) return PictureStatus::Unreadable;
    int width = 0, height = 0;
    const PictureStatus status = planWhole(request, w, h, width, height);
    if (status != PictureStatus::Ok) return status;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = rw ? load(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!decoded) return PictureStatus::Unreadable;
    // A decoded size that differs from the header would void the check above, so such a picture is
    // refused.
    if (decoded->w != w || decoded->h != h) {
        SDL_FreeSurface(decoded);
        return PictureStatus::Unreadable;
    }
    const bool ok = shrinkSurface(decoded, width, height, out.pixels);
    SDL_FreeSurface(decoded);
    if (!ok) return PictureStatus::Unreadable;
    out.width = width;
    out.height = height;
    out.sourceWidth = w;
    out.sourceHeight = h;
    return PictureStatus::Ok;
}

enum class WholeKind { Webp, Tiff, Qoi, Bmp };

PictureStatus readWholeOf(Source& source, WholeKind kind, const PictureRequest& request, ShrunkPicture& out)
{
    std::vector<unsigned char> bytes;
    // A file larger than kMaxWholeBytes is TooLarge, and none of it is decoded.
    if (!source.readAll(bytes, kMaxWholeBytes)) return PictureStatus::TooLarge;
    switch (kind) {
    case WholeKind::Webp: return readWebp(bytes, request, out);
    case WholeKind::Tiff: return readTiff(bytes, request, out);
    case WholeKind::Qoi: return readWhole(bytes, IMG_LoadQOI_RW, request, out);
    case WholeKind::Bmp: return readWhole(bytes, IMG_LoadBMP_RW, request, out);
    }
    return PictureStatus::Unreadable;
}

PictureStatus shrinkFrom(Source& source, const PictureRequest& request, ShrunkPicture& out)
{
    // Sixteen bytes cover the longest signature tested. Rewinding lets every decoder start at byte
    // 0, and a shorter source just gives fewer bytes to match.
    unsigned char head[16] = {};
    const size_t got = source.read(head, sizeof head);
    if (!source.seek(0)) return PictureStatus::Unreadable;
    out.kind = pictureKindOf(head, got);
    switch (out.kind) {
    case PictureKind::Png: {
        PngJob job(source, request, out);
        readPng(job);
        return job.status;
    }
    case PictureKind::Jpeg: {
        JpegJob job(source, request, out);
        readJpeg(job);
        return job.status;
    }
    case PictureKind::Gif: return readGif(source, request, out);
    case PictureKind::Bmp: {
        bool whole = false;
        const PictureStatus status = readBmp(source, request, out, whole);
        // Only run-length BMPs set whole; every other BMP outcome comes from the streaming reader.
        if (!whole) return status;
        return readWholeOf(source, WholeKind::Bmp, request, out);
    }
    case PictureKind::Webp: return readWholeOf(source, WholeKind::Webp, request, out);
    case PictureKind::Tiff: return readWholeOf(source, WholeKind::Tiff, request, out);
    case PictureKind::Qoi: return readWholeOf(source, WholeKind::Qoi, request, out);
    case PictureKind::Unknown: break;
    }
    return PictureStatus::Unreadable;
}

} // namespace

bool shrinkSurface(SDL_Surface* decoded, int width, int height, std::vector<unsigned char>& pixels)
{
    // Rows are converted 16 at a time, so the RGBA copy never holds more than one band of the
    // picture.
    constexpr int kBandRows = 16;
    if (!decoded || decoded->w <= 0 || decoded->h <= 0 || width <= 0 || height <= 0) return false;
    PictureShrinker shrinker(decoded->w, decoded->h, width, height);
    if (SDL_LockSurface(decoded) != 0) return false;
    bool ok = true;
    for (int top = 0; ok && top < decoded->h; top += kBandRows) {
        const int count = std::min(kBandRows, decoded->h - top);
        SDL_Surface* view = rowsOf(decoded, top, count);
        SDL_Surface* band = view ? SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (view) SDL_FreeSurface(view);
        // A failed conversion stops the loop; pixels is left untouched and false is returned.
        if (!band) {
            ok = false;
            break;
        }
        for (int y = 0; y < count; ++y)
            shrinker.addRow(top + y, static_cast<const unsigned char*>(band->pixels) + size_t(y) * band->pitch,
                            decoded->w);
        SDL_FreeSurface(band);
    }
    SDL_UnlockSurface(decoded);
    if (ok) shrinker.finish(pixels);
    return ok;
}

bool readPictureSize(const unsigned char* data, size_t len, int& width, int& height)
{
    // Every branch falls through to the final check, so an unknown kind, a too-short buffer or a
    // zero side gives false.
    if (!data) return false;
    uint32_t w = 0, h = 0;
    const PictureKind kind = pictureKindOf(data, len);
    if (len >= 24 && kind == PictureKind::Png && std::memcmp(data + 12, "IHDR", 4) == 0) {
        w = be32(data + 16);
        h = be32(data + 20);
    } else if (len >= 10 && kind == PictureKind::Gif) {
        w = le16(data + 6);
        h = le16(data + 8);
    } else if (len >= 30 && kind == PictureKind::Webp) {
        // Each of the three WebP chunk kinds stores its size differently; an unrecognised chunk
        // leaves w at 0.
        const unsigned char* chunk = data + 12;
        if (std::memcmp(chunk, "VP8 ", 4) == 0) {
            w = le16(data + 26) & 0x3FFF;
            h = le16(data + 28) & 0x3FFF;
        } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
            const uint32_t bits = le32(data + 21);
            w = (bits & 0x3FFF) + 1;
            h = ((bits >> 14) & 0x3FFF) + 1;
        } else if (std::memcmp(chunk, "VP8X", 4) == 0) {
            w = (le16(data + 24) | uint32_t(data[26]) << 16) + 1;
            h = (le16(data + 27) | uint32_t(data[29]) << 16) + 1;
        }
    } else if (len >= 8 && kind == PictureKind::Tiff) {
        const bool little = data[0] == 'I';
        auto u16 = [&](size_t at) { return little ? le16(data + at) : be16(data + at); };
        auto u32 = [&](size_t at) { return little ? le32(data + at) : be32(data + at); };
        // Entries are read only while a full 12-byte entry fits in the buffer. A value of any type
        // other than 3 or 4 counts as 0, so a size given that way reads as missing.
        const size_t ifd = u32(4);
        if (ifd > len || len - ifd < 2) return false;
        const size_t entries = u16(ifd);
        bool sawWidth = false, sawHeight = false;
        for (size_t i = 0; i < entries && ifd + 2 + (i + 1) * 12 <= len; ++i) {
            const size_t at = ifd + 2 + i * 12;
            const uint32_t tag = u16(at), type = u16(at + 2);
            const uint32_t value = type == 3 ? u16(at + 8) : type == 4 ? u32(at + 8) : 0;
            // A size named twice is no size: readers differ on which counts.
            if ((tag == 256 && sawWidth) || (tag == 257 && sawHeight)) return false;
            if (tag == 256) {
                w = value;
                sawWidth = true;
            }
            if (tag == 257) {
                h = value;
                sawHeight = true;
            }
        }
    } else if (len >= 12 && kind == PictureKind::Qoi) {
        w = be32(data + 4);
        h = be32(data + 8);
    } else if (len >= 26 && kind == PictureKind::Bmp) {
        if (le32(data + 14) == 12) {
            w = le16(data + 18);
            h = le16(data + 20);
        } else {
            const int32_t bw = int32_t(le32(data + 18)), bh = int32_t(le32(data + 22));
            // A negative width is refused, and so is INT32_MIN, whose negation would overflow. A
            // negative height means top-down rows and is taken as its absolute value.
            if (bw < 0 || bh == INT32_MIN) return false;
            w = uint32_t(bw);
            h = uint32_t(bh < 0 ? -bh : bh);
        }
    } else if (kind == PictureKind::Jpeg) {
        // Walks the segments from just after the first marker. Runs of 0xFF are skipped and
        // markers without a length are passed over. Reaching the end or scan markers first gives
        // false, and the first frame header gives height, then width.
        size_t pos = 2;
        while (pos + 1 < len && !w) {
            if (data[pos] != 0xFF) return false;
            const unsigned char marker = data[pos + 1];
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            pos += 2;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
            if (marker == 0xD9 || marker == 0xDA || pos + 2 > len) return false;
            const size_t length = be16(data + pos);
            if (length < 2) return false;
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (length < 7 || pos + 7 > len) return false;
                h = be16(data + pos + 3);
                w = be16(data + pos + 5);
                break;
            }
            pos += length;
        }
    }
    if (w == 0 || h == 0 || w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) return false;
    width = int(w);
    height = int(h);
    return true;
}

PictureStatus shrinkPicture(const unsigned char* data, size_t len, const PictureRequest& request, ShrunkPicture& out)
{
    // Null or empty input is refused before a Source is built.
    if (!data || len == 0) return PictureStatus::Unreadable;
    Source source;
    source.data = data;
    source.len = len;
    return shrinkFrom(source, request, out);
}

PictureStatus shrinkPictureFile(const std::string& path, const PictureRequest& request, ShrunkPicture& out)
{
    Source source;
    BoundedRead why = BoundedRead::Failed;
    source.file = openRegularFile(path, why); // a FIFO picked by name would hold the reader for good
    if (!source.file) return PictureStatus::Unreadable;
    const PictureStatus status = shrinkFrom(source, request, out);
    // The file is closed once, after decoding, whatever status the decoder returned.
    std::fclose(source.file);
    return status;
}

} // namespace cocos2d
