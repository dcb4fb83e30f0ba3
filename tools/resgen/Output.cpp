/*
 * Writes the generator's outputs to disk and to memory. makeDirs creates every missing folder of a
 * path recursively, and the byte, text and PNG writers call it on the parent folder first. Both
 * image paths pass through surfaceOf, which copies packed RGBA rows into an SDL surface. The PNG
 * path then saves that surface to a file, while the JPEG path converts it to RGB and encodes it
 * into a memory buffer.
 */
#include "tools/resgen/Output.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace resgen {

std::string dirName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // A path with no slash yields ".", which exists, and "/a" yields "". Either case ends the
    // recursion in makeDirs.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool makeDirs(const std::string& path)
{
    if (path.empty()) return true;
    struct stat st {};
    // An existing path counts as success only when it is a directory.
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirs(dirName(path))) return false;
    // EEXIST is accepted in case the folder appeared between the stat and the mkdir.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeBytes(const std::string& path, const void* data, size_t size)
{
    if (!makeDirs(dirName(path))) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // The stream state covers both a failed open and a failed write.
    return bool(out);
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeBytes(path, text.data(), text.size());
}

bool readBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

namespace {

SDL_Surface* surfaceOf(int w, int h, const std::vector<unsigned char>& rgba)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Copies one row at a time because the surface pitch may exceed w*4. `rgba` must hold at least
    // w*h*4 bytes.
    for (int y = 0; y < h; ++y)
        std::copy(rgba.begin() + std::ptrdiff_t(size_t(y) * w * 4),
                  rgba.begin() + std::ptrdiff_t(size_t(y + 1) * w * 4),
                  static_cast<unsigned char*>(s->pixels) + y * s->pitch);
    return s;
}

} // namespace

bool savePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba)
{
    if (!makeDirs(dirName(path))) return false;
    SDL_Surface* s = surfaceOf(w, h, rgba);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool encodeJpeg(int w, int h, const std::vector<unsigned char>& rgba, int quality, std::vector<unsigned char>& out)
{
    SDL_Surface* s = surfaceOf(w, h, rgba);
    if (!s) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!rgb) return false;
    // SDL_RWFromMem cannot grow, so the encoded JPEG has to fit in the raw RGB size plus 64 KiB.
    std::vector<unsigned char> buffer(size_t(w) * h * 3 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    bool ok = rw && IMG_SaveJPG_RW(rgb, rw, 0, quality) == 0;
    if (ok) {
        // The memory stream starts at the buffer's start, so its position after saving equals the
        // number of bytes written.
        const Sint64 size = SDL_RWtell(rw);
        ok = size > 0;
        if (ok) out.assign(buffer.begin(), buffer.begin() + size);
    }
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(rgb);
    return ok;
}

} // namespace resgen
