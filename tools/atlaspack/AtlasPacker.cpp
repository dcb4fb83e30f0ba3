/*
 * Turns a list of PNG files into one sprite-sheet page and its frame list, then writes a plist
 * describing the frames and a compressed texture container. packFiles drives the path: loadPicture
 * decodes each file, and pack checks the pictures, picks the smallest power-of-two width whose
 * shelf layout is no taller than it is wide, and copies the pixels into the page. plistText and
 * containerBytes then produce the two outputs. shelfPack relies on pack having sorted the pictures
 * tallest first, and pack relies on shelfPack returning placements in picture order so it can pair
 * them by index.
 */
#include "tools/atlaspack/AtlasPacker.h"

#include "engine/base/ZipUtils.h"
#include "engine/platform/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace atlaspack {

namespace {

// One horizontal strip of the page: y is its top, height is set by the first (tallest) picture
// placed on it, and usedWidth is the next free x, padding included.
struct Shelf {
    int y = 0, height = 0, usedWidth = 0;
};

// Places pictures (already in packing order) within pageWidth; returns the page height.
int shelfPack(const std::vector<Picture>& pictures, int pageWidth, std::vector<Placement>& out)
{
    out.clear();
    std::vector<Shelf> shelves;
    int pageHeight = 0;
    for (const auto& p : pictures) {
        // Only reachable for a picture wider than the page; -1 tells pack that this width cannot
        // work.
        if (p.width > pageWidth) return -1;
        Shelf* shelf = nullptr;
        for (auto& s : shelves) {
            if (p.height <= s.height && s.usedWidth + p.width <= pageWidth) {
                shelf = &s;
                break;
            }
        }
        if (!shelf) {
            // A new shelf starts kPadding below the previous one, so its bottom is the page height
            // so far. Example at width 128 with 100x50, 60x50 and 30x20: 100x50 goes to (0,0),
            // leaving usedWidth 102; 60x50 does not fit beside it, so a shelf opens at y 52 and
            // the page height becomes 102; 30x20 then fits on that shelf at (62,52).
            int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height + kPadding;
            shelves.push_back(Shelf{y, p.height, 0});
            shelf = &shelves.back();
            pageHeight = y + p.height;
        }
        out.push_back(Placement{p.name, shelf->usedWidth, shelf->y, p.width, p.height});
        // Padding is added after every picture, so a picture fits when its own width reaches the
        // edge even though its trailing padding would not.
        shelf->usedWidth += p.width + kPadding;
    }
    return pageHeight;
}

// Escapes the characters that would break the plist's XML text; every other byte passes through
// unchanged.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Splits on '/' only; a path with no slash is returned whole.
std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeFile(const std::string& path, const void* data, size_t size)
{
    // A file that cannot be opened leaves the stream failed, so the write does nothing and the
    // function returns false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

} // namespace

// Takes the pictures by value because it reorders them. atlas is cleared first, so on any failure
// the caller gets an empty atlas and a message in error.
bool pack(std::vector<Picture> pictures, Atlas& atlas, std::string& error)
{
    atlas = Atlas{};
    if (pictures.empty()) {
        error = "no pictures to pack";
        return false;
    }
    std::set<std::string> names;
    long long area = 0;
    int widest = 0;
    for (const auto& p : pictures) {
        // Names become plist keys, so a repeat is rejected; because loadPicture names pictures by
        // base name, same-named files from different folders also end here.
        if (!names.insert(p.name).second) {
            error = "frame name used twice: " + p.name;
            return false;
        }
        if (p.width <= 0 || p.height <= 0 || p.rgba.size() != size_t(p.width) * p.height * 4) {
            error = "bad picture: " + p.name;
            return false;
        }
        // The padded area only rules out widths whose square is too small; it does not guarantee a
        // fit.
        area += (long long)(p.width + kPadding) * (p.height + kPadding);
        widest = std::max(widest, p.width);
    }
    // Tallest first, then widest, then by name: a fixed order gives fixed output.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        if (a.height != b.height) return a.height > b.height;
        if (a.width != b.width) return a.width > b.width;
        return a.name < b.name;
    });
    std::vector<Placement> placements;
    int pageWidth = 0, pageHeight = -1;
    // Tries widths 64, 128, ..., 2048 and keeps the first whose layout is no taller than the
    // width; the height stays exactly the layout height, not rounded. For the example above (area
    // 9232, widest 100), 64 is skipped and 128 gives a 128x102 page.
    for (int w = 64; w <= kMaxPageSide; w *= 2) {
        if (w < widest || (long long)w * w < area) continue;
        int h = shelfPack(pictures, w, placements);
        if (h >= 0 && h <= w) {
            pageWidth = w;
            pageHeight = h;
            break;
        }
    }
    // No width gave a layout that fits within a square, so the widest page is tried and allowed to
    // grow downward; it succeeds only if the height stays within kMaxPageSide.
    if (pageHeight < 0) {
        pageWidth = kMaxPageSide;
        pageHeight = shelfPack(pictures, pageWidth, placements);
    }
    if (pageHeight < 0 || pageHeight > kMaxPageSide) {
        error = "the pictures do not fit one 2048 x 2048 page";
        return false;
    }
    atlas.width = pageWidth;
    atlas.height = pageHeight;
    // Gaps and padding stay as zero bytes, that is, transparent black.
    atlas.rgba.assign(size_t(pageWidth) * pageHeight * 4, 0);
    // placements[i] belongs to pictures[i] only until the name sort below, so the copy must come
    // first.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const Placement& at = placements[i];
        for (int row = 0; row < p.height; ++row) {
            // Copies one row at a time at byte offset ((y + row) * pageWidth + x) * 4; for
            // example, the first row of a picture at (62,52) on a 128-wide page starts at
            // (52*128+62)*4 = 26872.
            std::memcpy(&atlas.rgba[(size_t(at.y + row) * pageWidth + at.x) * 4], &p.rgba[size_t(row) * p.width * 4],
                        size_t(p.width) * 4);
        }
    }
    // Name order gives the plist a fixed frame order, independent of the layout order.
    std::sort(placements.begin(), placements.end(),
              [](const Placement& a, const Placement& b) { return a.name < b.name; });
    atlas.frames = std::move(placements);
    return true;
}

// Frames are untrimmed and unrotated, so each offset is zero and both sourceColorRect and
// sourceSize equal the frame's own size.
std::string plistText(const Atlas& atlas, const std::string& textureFileName)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& f : atlas.frames) {
        s << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
          << "            <key>frame</key>\n            <string>{{" << f.x << ',' << f.y << "},{" << f.width << ','
          << f.height << "}}</string>\n"
          << "            <key>offset</key>\n            <string>{0,0}</string>\n"
          << "            <key>rotated</key>\n            <false/>\n"
          << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << f.width << ',' << f.height
          << "}}</string>\n"
          << "            <key>sourceSize</key>\n            <string>{" << f.width << ',' << f.height << "}</string>\n"
          << "        </dict>\n";
    }
    s << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>2</integer>\n"
      << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(textureFileName) << "</string>\n"
      << "        <key>size</key>\n        <string>{" << atlas.width << ',' << atlas.height << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureFileName) << "</string>\n"
      << "    </dict>\n</dict>\n</plist>\n";
    return s.str();
}

// packFiles treats an empty result as a compression failure.
std::vector<unsigned char> containerBytes(const Atlas& atlas, const uint32_t* key)
{
    auto payload = cocos2d::ZipUtils::encodeRgbaPayload(atlas.width, atlas.height, atlas.rgba.data());
    return cocos2d::ZipUtils::deflateCCZBuffer(payload.data(), payload.size(), key);
}

bool loadPicture(const std::string& path, Picture& picture, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty buffer and takes the error path below.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cocos2d::Image image;
    if (bytes.empty() || !image.initWithImageData(bytes.data(), ssize_t(bytes.size()))) {
        error = "cannot read picture: " + path;
        return false;
    }
    picture.name = baseName(path);
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    // The decoded bytes are copied as they are; if their length is not width*height*4, pack
    // rejects the picture.
    picture.rgba.assign(image.getData(), image.getData() + image.getDataLen());
    return true;
}

// Stops at the first picture that fails to load. The plist names the texture by the base name of
// outBase, so it refers to the container written next to it.
bool packFiles(const std::vector<std::string>& pngFiles, const std::string& outBase, const uint32_t* key,
               std::string& error)
{
    std::vector<Picture> pictures;
    for (const auto& path : pngFiles) {
        Picture p;
        if (!loadPicture(path, p, error)) return false;
        pictures.push_back(std::move(p));
    }
    Atlas atlas;
    if (!pack(std::move(pictures), atlas, error)) return false;
    std::string textureName = baseName(outBase) + ".pvr.ccz";
    std::string plist = plistText(atlas, textureName);
    auto container = containerBytes(atlas, key);
    if (container.empty()) {
        error = "compression failed";
        return false;
    }
    if (!writeFile(outBase + ".plist", plist.data(), plist.size()) ||
        !writeFile(outBase + ".pvr.ccz", container.data(), container.size())) {
        error = "cannot write " + outBase + ".plist/.pvr.ccz";
        return false;
    }
    return true;
}

} // namespace atlaspack
