/*
 * Builds every output resource from the source tree in a fixed sequence of stages that run()
 * chains, stopping at the first stage that fails and leaving its message in the caller's error
 * string. Each stage reads a manifest or list under the source folder, draws or reads the content,
 * and writes it under the output root. Atlas containers, JPEG pictures and tables marked enc are
 * enciphered with keys that loadKeys must have read first. The FrameDrawer member draws through
 * the TextRenderer member, which run() opens before any drawing stage.
 */
#include "tools/resgen/Generator.h"

#include "tools/atlaspack/AtlasPacker.h"
#include "tools/resgen/BitmapFontWriter.h"
#include "tools/resgen/Emoticons.h"
#include "tools/resgen/Manifest.h"
#include "tools/resgen/Output.h"
#include "tools/resgen/Pictures.h"

#include "common/CSVParser.h"
#include "common/XXTEA.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace resgen {

namespace {

// True when s ends with suffix, and always true for an empty suffix. For "a.png" and ".png" the
// sizes are 5 and 4, so the comparison starts at index 1.
bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns the enciphered bytes, or an empty vector when xxteaEncrypt returns null; every caller
// here treats an empty result as a failure. The returned buffer is copied out and then released
// with std::free.
std::vector<unsigned char> encipher(const std::string& plain, const std::string& keyText)
{
    size_t outLen = 0;
    unsigned char* p =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), keyText, &outLen);
    std::vector<unsigned char> out;
    if (p) {
        out.assign(p, p + outLen);
        std::free(p);
    }
    return out;
}

// A page for people to look at: the atlas over a checkerboard.
std::vector<unsigned char> contactSheet(const atlaspack::Atlas& atlas)
{
    // Checkerboard of 16-pixel squares. Pixel (20, 5) gives 1 + 0 = 1, which is odd, so light
    // grey. Pixel (0, 0) gives 0, so dark grey.
    Canvas c(atlas.width, atlas.height);
    c.paintAll([](float x, float y) {
        const bool dark = (int(x) / 16 + int(y) / 16) % 2 == 0;
        return dark ? Color::rgb(200, 200, 200) : Color::rgb(235, 235, 235);
    });
    Canvas page(atlas.width, atlas.height);
    page.fromRgba(atlas.rgba.data());
    c.draw(page, 0, 0);
    return c.rgba();
}

// Rows end with CR LF; the last one too.
std::string crlf(const std::string& text)
{
    std::string out;
    // Every CR is dropped and every LF becomes CR LF, so "a\r\nb" and "a\nb" both give
    // "a\r\nb\r\n" after the final step. A lone CR simply vanishes: "a\rb" gives "ab".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n')
            out += "\r\n";
        else
            out += text[i];
    }
    // Empty input stays empty. Otherwise one CR LF is added only when the text does not already
    // end with one.
    if (!out.empty() && !endsWith(out, "\r\n")) out += "\r\n";
    return out;
}

// A misspelt key would be ignored silently; every key a recipe reads is listed.
bool checkKeys(const Entry& e, std::string& error)
{
    // Built once, on the first call. A key must match exactly, case included, and only the first
    // unknown key met in params order is reported.
    static const std::set<std::string> known = {
        "fill",         "border",        "bw",          "radius",    "inner",      "style",      "margin",
        "ornament",     "ornamentcolor", "hollow",      "pressed",   "gloss",      "color",      "alpha",
        "dot",          "rim",           "ring",        "scale",     "width",      "gem",        "laurel",
        "leaf",         "count",         "orient",      "knobs",     "tabs",       "gender",     "variant",
        "shape",        "band",          "pattern",     "roof",      "wall",       "top",        "bottom",
        "hills",        "seed",          "sun",         "board",     "slots",      "accent",     "set",
        "icon",         "iconcolor",     "iconscale",   "iconsize",  "iconx",      "icony",      "iconshadow",
        "mirror",       "theme",         "quality",     "folder",    "frames",     "text",       "textsize",
        "textcolor",    "textcolor2",    "outline",     "outlinew",  "textshadow", "bold",       "textx",
        "texty",        "vertical",      "maxw",        "text2",     "text2size",  "text2color", "text2color2",
        "text2outline", "text2outlinew", "text2shadow", "text2bold", "text2x",     "text2y",     "text2vertical",
        "text2maxw"};
    for (const auto& p : e.params)
        if (!known.count(p.first)) {
            error = e.where + ": unknown key " + p.first;
            return false;
        }
    return true;
}

} // namespace

// The options are moved in. The drawer member is bound to the text renderer by its own
// declaration.
Generator::Generator(GeneratorOptions options) : _opt(std::move(options))
{
}

// Reads keys.ini and only checks the keys: the data-file and image keys need at least 16
// characters, and the atlas key must parse into four words. The parsed words are discarded here
// and read again where they are used.
bool Generator::loadKeys(std::string& error)
{
    std::string text;
    if (!readBytes(_opt.source + "/config/keys.ini", text)) {
        error = "cannot read config/keys.ini";
        return false;
    }
    _keys.loadFromText(text);
    uint32_t parts[4];
    if (_keys.getDataFileKey().size() < 16 || _keys.getImageKey().size() < 16 || !_keys.getAtlasKey(parts)) {
        error = "keys.ini lacks a key";
        return false;
    }
    return true;
}

// Draws every entry of the atlas manifests, groups the pictures by entry group, then packs and
// writes one plist and one container per group. A frame name must end in .png and be unique across
// all atlases, because the owner map spans every group.
bool Generator::makeAtlases(std::string& error)
{
    std::vector<Entry> entries;
    if (!readManifestFolder(_opt.source + "/art/atlases", entries, error)) return false;
    std::map<std::string, std::string> owner;
    std::map<std::string, std::vector<atlaspack::Picture>> byAtlas;
    for (const Entry& e : entries) {
        if (!endsWith(e.name, ".png")) {
            error = e.where + ": frame names end with .png: " + e.name;
            return false;
        }
        // On a duplicate, emplace keeps the first owner, so the message names the atlas that took
        // the name first.
        if (!owner.emplace(e.name, e.group).second) {
            error = e.where + ": " + e.name + " is already in atlas " + owner[e.name];
            return false;
        }
        Canvas c(e.width, e.height);
        // Keys are checked before drawing, so an unknown key stops the run before any pixel work
        // for that entry.
        if (!checkKeys(e, error) || !_drawer.draw(e, c, error)) return false;
        atlaspack::Picture p;
        p.name = e.name;
        p.width = e.width;
        p.height = e.height;
        p.rgba = c.rgba();
        byAtlas[e.group].push_back(std::move(p));
    }
    uint32_t key[4];
    // loadKeys already required this call to succeed, so its result is not tested again.
    _keys.getAtlasKey(key);
    std::string index;
    // byAtlas is a std::map, so atlases are packed, written and listed in ascending name order.
    // The packer's own message gets the atlas name as a prefix.
    for (auto& [name, pictures] : byAtlas) {
        atlaspack::Atlas atlas;
        if (!atlaspack::pack(std::move(pictures), atlas, error)) {
            error = name + ": " + error;
            return false;
        }
        // The plist names the .pvr.ccz written beside it, and that container holds the pixels
        // sealed with the atlas key.
        const std::string plist = atlaspack::plistText(atlas, name + ".pvr.ccz");
        const auto container = atlaspack::containerBytes(atlas, key);
        const std::string base = _opt.out + "/imagesets/" + name;
        if (container.empty() || !writeText(base + ".plist", plist) ||
            !writeBytes(base + ".pvr.ccz", container.data(), container.size())) {
            error = "cannot write " + base;
            return false;
        }
        if (!_opt.contact.empty() &&
            !savePng(_opt.contact + "/" + name + ".png", atlas.width, atlas.height, contactSheet(atlas))) {
            error = "cannot write the contact sheet of " + name;
            return false;
        }
        // Adds one "atlas frame" line per frame, in the order the packer stored the frames.
        for (const auto& f : atlas.frames) index += name + " " + f.name + "\n";
    }
    // The frame list with its atlas, for checks and for people.
    return writeText(_opt.out + "/imagesets/frames.txt", index) || (error = "cannot write frames.txt", false);
}

// A missing loose.txt means there are no loose pictures, not an error. The landscape recipe goes
// to drawLandscape, and every other recipe goes through the frame drawer.
bool Generator::makeLoose(std::string& error)
{
    std::string text;
    if (!readBytes(_opt.source + "/art/loose.txt", text)) return true;
    std::vector<Entry> entries;
    if (!parseManifest(text, "loose", "loose.txt", entries, error)) return false;
    for (const Entry& e : entries) {
        if (!checkKeys(e, error)) return false;
        Canvas c(e.width, e.height);
        if (e.recipe == "landscape") {
            if (!drawLandscape(e, c, _drawer, error)) return false;
        } else if (!_drawer.draw(e, c, error)) {
            return false;
        }
        // folder defaults to imagesets, so a name such as logo.png lands at
        // <out>/imagesets/logo.png.
        const std::string folder = e.str("folder", "imagesets");
        const std::string path = _opt.out + "/" + folder + "/" + e.name;
        // A .jpg name is JPEG-encoded at quality 85 unless quality is given, then enciphered with
        // the image key. Any other name is saved as PNG.
        if (endsWith(e.name, ".jpg")) {
            std::vector<unsigned char> jpeg;
            if (!encodeJpeg(e.width, e.height, c.rgba(), int(e.num("quality", 85)), jpeg)) {
                error = e.where + ": JPEG encoding failed";
                return false;
            }
            const auto sealed = encipher(std::string(jpeg.begin(), jpeg.end()), _keys.getImageKey());
            if (sealed.empty() || !writeBytes(path, sealed.data(), sealed.size())) {
                error = "cannot write " + path;
                return false;
            }
            // The contact folder gets the unenciphered JPEG, and a failed write there is ignored.
            if (!_opt.contact.empty()) writeBytes(_opt.contact + "/" + e.name, jpeg.data(), jpeg.size());
        } else if (!savePng(path, e.width, e.height, c.rgba())) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// Each entry becomes one sheet of numbered frames, packed into a plain PNG with a plist that names
// that PNG. frames defaults to 9, and a missing animations.txt is not an error.
bool Generator::makeAnimations(std::string& error)
{
    std::string text;
    if (!readBytes(_opt.source + "/art/animations.txt", text)) return true;
    std::vector<Entry> entries;
    if (!parseManifest(text, "animations", "animations.txt", entries, error)) return false;
    for (const Entry& e : entries) {
        const int frames = int(e.num("frames", 9));
        const std::string kind = e.recipe;
        std::vector<atlaspack::Picture> pictures;
        // Playback starts at _02; _01 repeats it for readers that start at 1.
        for (int k = 1; k <= frames; ++k) {
            Canvas c(e.width, e.height);
            // k = 1 and k = 2 both draw phase 0. For frames = 9, k = 5 gives (5 - 2) / 8 = 0.375.
            // The max(1, ...) keeps frames = 1 from dividing by zero.
            const int drawn = std::max(2, k);
            if (!drawAnimationFrame(kind, c, float(drawn - 2) / float(std::max(1, frames - 1)), _drawer)) {
                error = e.where + ": unknown animation " + kind;
                return false;
            }
            char name[128];
            // For an entry named win and k = 3 the frame is win_03.png. snprintf cuts short any
            // name longer than the buffer.
            std::snprintf(name, sizeof name, "%s_%02d.png", e.name.c_str(), k);
            atlaspack::Picture p;
            p.name = name;
            p.width = e.width;
            p.height = e.height;
            p.rgba = c.rgba();
            pictures.push_back(std::move(p));
        }
        atlaspack::Atlas atlas;
        // Unlike makeAtlases, the packer's error is passed on without the entry name.
        if (!atlaspack::pack(std::move(pictures), atlas, error)) return false;
        const std::string folder = _opt.out + "/" + e.str("folder", "ui/animation");
        if (!writeText(folder + "/" + e.name + ".plist", atlaspack::plistText(atlas, e.name + ".png")) ||
            !savePng(folder + "/" + e.name + ".png", atlas.width, atlas.height, atlas.rgba)) {
            error = "cannot write the sheet " + e.name;
            return false;
        }
    }
    return true;
}

// Copies the TrueType file into fonts/, then writes two bitmap fonts there. The num font covers
// printable ASCII, and the arena font covers the level names.
bool Generator::makeFonts(std::string& error)
{
    std::string ttf;
    if (!readBytes(_opt.font, ttf) || !writeBytes(_opt.out + "/fonts/zhunyuan.ttf", ttf.data(), ttf.size())) {
        error = "cannot copy the font " + _opt.font;
        return false;
    }
    std::u32string ascii;
    // 0x20 through 0x7E are the 95 printable ASCII characters, space included.
    for (char32_t c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
    BitmapFontStyle num;
    num.size = 30;
    num.outline = 2;
    num.outlineColor = Color::rgb(80, 36, 8);
    if (!writeBitmapFont(_text, ascii, num, _opt.out + "/fonts", "num", error)) return false;
    // The arena font holds exactly the characters of the level names.
    std::string csv;
    if (!readBytes(_opt.source + "/data/arena_info.csv", csv)) {
        error = "cannot read data/arena_info.csv";
        return false;
    }
    CSVParser table;
    // Line ends are turned into CR LF before the CSV parser reads the file.
    if (!table.parseText(crlf(csv))) {
        error = "arena_info.csv: " + table.getError();
        return false;
    }
    table.setHeader();
    std::u32string names;
    // Row 0 is the header, and a row without a Name field is skipped. Names are appended as
    // decoded code points, so a character appears as often as it occurs.
    for (size_t r = 1; r < table.getRows().size(); ++r)
        if (const std::string* name = table.getRows()[r].find("Name")) names += utf8Decode(*name);
    if (names.empty()) {
        error = "arena_info.csv has no level names";
        return false;
    }
    BitmapFontStyle arena;
    arena.size = 32;
    return writeBitmapFont(_text, names, arena, _opt.out + "/fonts", "arena", error);
}

bool Generator::makeEmoticons(std::string& error)
{
    const std::string folder = _opt.out + "/ui/expression";
    // The output folder is made before any GIF is written into it.
    makeDirs(folder);
    for (int id = 0; id < kEmoticonCount; ++id) {
        const EmoticonSpec spec = emoticonSpec(id);
        std::vector<Canvas> frames;
        for (int f = 0; f < spec.frames; ++f) {
            Canvas c(spec.size, spec.size);
            drawEmoticon(c, spec.size / 2.0f, spec.size / 2.0f, float(spec.size), spec, f);
            frames.push_back(std::move(c));
        }
        char name[16];
        // Id 7 gives /007.gif, and the leading slash joins it to the folder path.
        std::snprintf(name, sizeof name, "/%03d.gif", id);
        if (!writeGif(folder + name, frames, spec.delay, error)) return false;
    }
    return writeText(folder + "/expression.ini", expressionTableText()) ||
        (error = "cannot write expression.ini", false);
}

// Each line of tables.txt reads "source destination mode [rows=N]", where mode is enc or plain. A
// line whose first word starts with # is skipped, and any words after the row rule are ignored.
bool Generator::makeTables(std::string& error)
{
    std::string list;
    if (!readBytes(_opt.source + "/data/tables.txt", list)) {
        error = "cannot read data/tables.txt";
        return false;
    }
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string src, dst, mode, rowRule;
        // f >> src fails on a blank or whitespace-only line, so such lines are skipped as well.
        if (!(f >> src) || src[0] == '#') continue;
        if (!(f >> dst >> mode) || (mode != "enc" && mode != "plain")) {
            error = "tables.txt: bad line: " + line;
            return false;
        }
        // An optional "rows=N": the table's readers take exactly N data rows.
        size_t dataRows = 0;
        // rows=12 gives 12, while rows= and rows=1a are rejected. rows=0 leaves dataRows at 0,
        // which means no row count is checked.
        if (f >> rowRule) {
            if (rowRule.compare(0, 5, "rows=") != 0 || rowRule.size() == 5 ||
                rowRule.find_first_not_of("0123456789", 5) != std::string::npos) {
                error = "tables.txt: bad line: " + line;
                return false;
            }
            dataRows = size_t(std::stoul(rowRule.substr(5)));
        }
        std::string text;
        if (!readBytes(_opt.source + "/data/" + src, text)) {
            error = "cannot read data/" + src;
            return false;
        }
        // Only .csv sources are normalised and checked. Other sources are written unchanged.
        if (endsWith(src, ".csv")) {
            text = crlf(text);
            // A blank line anywhere, or at the start, is rejected. Because crlf adds one final CR
            // LF, input ending in "\n\n" becomes "...\r\n\r\n" and fails here too.
            if (text.find("\r\n\r\n") != std::string::npos || text.compare(0, 2, "\r\n") == 0) {
                error = src + ": a blank line ends a table early";
                return false;
            }
            // The program's own reader must take the whole table.
            CSVParser table;
            // Fewer than two rows means there is no data under the header. When the parser gives
            // no message, "no data row" is reported.
            if (!table.parseText(text) || table.getRows().size() < 2) {
                error = src + ": " + (table.getError().empty() ? std::string("no data row") : table.getError());
                return false;
            }
            const size_t columns = table.getRows()[0].fields.size();
            // Row numbers in messages count the header as 0, so row 1 is the first data row.
            for (size_t r = 1; r < table.getRows().size(); ++r)
                if (table.getRows()[r].fields.size() != columns) {
                    error = src + ": row " + std::to_string(r) + " has " +
                        std::to_string(table.getRows()[r].fields.size()) + " fields, the header " +
                        std::to_string(columns);
                    return false;
                }
            if (dataRows != 0 && table.getRows().size() - 1 != dataRows) {
                error = src + ": " + std::to_string(table.getRows().size() - 1) + " data rows, not " +
                    std::to_string(dataRows);
                return false;
            }
        }
        const std::string path = _opt.out + "/" + dst;
        // enc tables are sealed with the data-file key. plain .csv tables are written with their
        // normalised CR LF line ends.
        if (mode == "enc") {
            const auto sealed = encipher(text, _keys.getDataFileKey());
            if (sealed.empty() || !writeBytes(path, sealed.data(), sealed.size())) {
                error = "cannot write " + path;
                return false;
            }
        } else if (!writeText(path, text)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool Generator::run(std::string& error)
{
    // Keys are loaded and the font opened before any stage, because the drawer draws through this
    // same TextRenderer. The stages then run in order, and && stops at the first failure, leaving
    // its message in error.
    if (!loadKeys(error)) return false;
    if (!_text.open(_opt.font)) {
        error = "cannot open the font " + _opt.font;
        return false;
    }
    return makeAtlases(error) && makeLoose(error) && makeAnimations(error) && makeFonts(error) &&
        makeEmoticons(error) && makeTables(error);
}

} // namespace resgen
