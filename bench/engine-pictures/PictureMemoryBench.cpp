// Memory a picture costs while it is read: the most heap bytes in use at once
// above the start (peak_MB), the time a side figure.
// - A picked 4096 x 4096 RGBA PNG read whole as a texture's file is read
//   (decoded, converted, copied) and read straight to 96 x 96.
// - Camera photos of 20, 50 and 100 megapixels read to 96 x 96, and the 20
//   one read whole as before.
// - Another player's face that declares 8192 x 8192 in 8 KB, decoded whole
//   as faces were, and through the face's limits; an ordinary 96 x 96 face.
// - A face of 96 x 96 grey pixels whose TIFF directory names its width and
//   height twice, 30000 first and 96 after.
// - A face of 61 KB whose 58 text chunks inflate to 1 MB each.
#include "engine/platform/Image.h"
#include "engine/platform/PictureShrink.h"
#include "tests/support/BlackPng.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/PictureWriters.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;

// The bench's own folder, removed with its pictures at the end.
struct Scratch {
    std::string folder;
    std::vector<std::string> files;
    ~Scratch()
    {
        for (const std::string& file : files) unlink(file.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
    const std::string& made()
    {
        if (folder.empty()) {
            char name[] = "/tmp/qp-picture-bench-XXXXXX";
            if (mkdtemp(name)) folder = name;
        }
        return folder;
    }
};
Scratch scratch;

// An RGBA PNG of kSide x kSide with a gradient, written once.
const std::string& picturePath()
{
    static std::string path;
    if (!path.empty() || scratch.made().empty()) return path;
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
        rgba[i * 4] = uint8_t(i % kSide);
        rgba[i * 4 + 1] = uint8_t(i / kSide);
        rgba[i * 4 + 2] = 90;
        rgba[i * 4 + 3] = 255;
    }
    cocos2d::Image source;
    source.initWithRawData(rgba.data(), ssize_t(rgba.size()), kSide, kSide, 8);
    const std::string file = scratch.folder + "/picked.png";
    if (source.saveToFile(file)) path = file;
    scratch.files.push_back(file);
    return path;
}

// A camera photo of width x height (sky over grass with some texture), written once.
std::string photoPath(int width, int height)
{
    const std::string file = scratch.made() + "/photo" + std::to_string(width) + ".jpg";
    if (access(file.c_str(), R_OK) == 0) return file;
    scratch.files.push_back(file);
    const bool written = qptest::writeJpegRows(file, width, height, [width, height](int y, unsigned char* rgba) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = rgba + size_t(x) * 4;
            const bool sky = y < height / 2;
            p[0] = uint8_t((sky ? 90 : 40) + (x * 7 + y * 3) % 16);
            p[1] = uint8_t((sky ? 150 : 160) + (x + y) % 8);
            p[2] = sky ? 230 : 50;
            p[3] = 255;
        }
    });
    return written ? file : std::string();
}

cocos2d::PictureRequest faceRequest()
{
    cocos2d::PictureRequest face;
    face.fit = cocos2d::PictureRequest::Fit::Within;
    face.maxSourcePixels = int64_t(512) * 512; // as the face cache asks
    face.maxDecoderBytes = size_t(16) << 20;
    return face;
}

// Reads once an iteration; "peak_MB" is the most heap in use at once above
// what was in use at the start.
template <typename Read>
void measurePeak(benchmark::State& state, Read read)
{
    qptest::markHeapPeak();
    for (auto _ : state) {
        cocos2d::Image image;
        read(image);
    }
    state.counters["peak_MB"] = double(qptest::heapPeakSinceMark()) / (1024.0 * 1024.0);
}

void readWhole(benchmark::State& state, const std::string& path)
{
    measurePeak(state, [&](cocos2d::Image& image) { benchmark::DoNotOptimize(image.initWithImageFile(path)); });
}

void readFaceBytes(benchmark::State& state, const std::vector<unsigned char>& face)
{
    measurePeak(state, [&](cocos2d::Image& image) {
        benchmark::DoNotOptimize(image.initWithImageDataShrunk(face.data(), face.size(), faceRequest()));
    });
}

void BM_PickedPictureReadWhole(benchmark::State& state)
{
    const std::string& path = picturePath();
    if (path.empty()) state.SkipWithError("no picture");
    readWhole(state, path);
}
BENCHMARK(BM_PickedPictureReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickedPictureReadTo96(benchmark::State& state)
{
    const std::string& path = picturePath();
    if (path.empty()) state.SkipWithError("no picture");
    measurePeak(state, [&](cocos2d::Image& image) {
        benchmark::DoNotOptimize(image.initWithImageFileResized(path, 96, 96, int64_t(kSide) * kSide));
    });
}
BENCHMARK(BM_PickedPictureReadTo96)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhotoReadWhole(benchmark::State& state)
{
    const std::string path = photoPath(int(state.range(0)), int(state.range(1)));
    if (path.empty()) state.SkipWithError("no photo");
    readWhole(state, path);
}
BENCHMARK(BM_PhotoReadWhole)->Args({5472, 3648})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PhotoReadTo96(benchmark::State& state)
{
    const std::string path = photoPath(int(state.range(0)), int(state.range(1)));
    if (path.empty()) state.SkipWithError("no photo");
    measurePeak(state, [&](cocos2d::Image& image) {
        if (!image.initWithImageFileResized(path, 96, 96, int64_t(128) << 20)) state.SkipWithError("not read");
    });
}
BENCHMARK(BM_PhotoReadTo96)
    ->Args({5472, 3648})
    ->Args({8660, 5773})
    ->Args({12247, 8165})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

const std::vector<unsigned char>& bombFace()
{
    static const std::vector<unsigned char> bomb = qptest::blackPng(8192, 8192);
    return bomb;
}

void BM_BombFaceDecodedWhole(benchmark::State& state)
{
    const std::vector<unsigned char>& bomb = bombFace();
    measurePeak(state, [&](cocos2d::Image& image) {
        benchmark::DoNotOptimize(image.initWithImageData(bomb.data(), ssize_t(bomb.size())));
    });
}
BENCHMARK(BM_BombFaceDecodedWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BombFaceWithinFaceLimits(benchmark::State& state)
{
    readFaceBytes(state, bombFace());
}
BENCHMARK(BM_BombFaceWithinFaceLimits)->Unit(benchmark::kMicrosecond);

// A face of 61 KB carrying 58 compressed text chunks that inflate to 1 MB
// each: fourteen at one table stopped the window for seconds.
void BM_FaceCarryingText(benchmark::State& state)
{
    static const std::vector<unsigned char> face = qptest::textChunkPng(96, 96, 58, size_t(1) << 20);
    state.counters["file_KB"] = double(face.size()) / 1024.0;
    readFaceBytes(state, face);
}
BENCHMARK(BM_FaceCarryingText)->Unit(benchmark::kMicrosecond);

void BM_OrdinaryFace(benchmark::State& state)
{
    static const std::vector<unsigned char> face = qptest::blackPng(96, 96);
    readFaceBytes(state, face);
}
BENCHMARK(BM_OrdinaryFace)->Unit(benchmark::kMicrosecond);

void BM_FaceNamingItsSizeTwice(benchmark::State& state)
{
    static const std::vector<unsigned char> face =
        qptest::tiffRows(96, 96, [](int, unsigned char* rgba) { std::memset(rgba, 90, 96 * 4); },
                         {{256, 4, 1, 30000}, {256, 4, 1, 96}, {257, 4, 1, 30000}, {257, 4, 1, 96}});
    readFaceBytes(state, face);
}
BENCHMARK(BM_FaceNamingItsSizeTwice)->Unit(benchmark::kMicrosecond);

// The most a face may declare, in RGBA with a gradient (still a few KB).
void BM_FaceAtTheLimit(benchmark::State& state)
{
    static std::vector<unsigned char> face;
    if (face.empty() && !scratch.made().empty()) {
        const std::string file = scratch.folder + "/limit.png";
        scratch.files.push_back(file);
        qptest::writePngRows(file, 512, 512, [](int y, unsigned char* rgba) {
            for (int x = 0; x < 512; ++x) {
                unsigned char* p = rgba + size_t(x) * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x + y);
                p[3] = 255;
            }
        });
        FILE* in = std::fopen(file.c_str(), "rb");
        unsigned char chunk[65536];
        size_t got = 0;
        while (in && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) face.insert(face.end(), chunk, chunk + got);
        if (in) std::fclose(in);
    }
    state.counters["file_KB"] = double(face.size()) / 1024.0;
    measurePeak(state, [&](cocos2d::Image& image) {
        if (image.initWithImageDataShrunk(face.data(), face.size(), faceRequest()) != cocos2d::PictureStatus::Ok)
            state.SkipWithError("not read");
    });
}
BENCHMARK(BM_FaceAtTheLimit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
