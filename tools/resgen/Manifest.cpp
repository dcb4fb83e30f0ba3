/*
 * Turns manifest text into Entry records. readManifestFolder collects the folder's ".txt" files in
 * sorted order, reads each one whole and passes it to parseManifest, using the file name without
 * ".txt" as the group. parseManifest splits each line into fields with splitFields, checks the
 * size, gathers the key=value parameters, and expands a brace range or list in the name into one
 * entry per item. Each entry's values are then rewritten by substitute for its own item and
 * position. Entry's accessors read those parameters with fallbacks, and colours resolve through
 * namedColor.
 */
#include "tools/resgen/Manifest.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace resgen {

std::string Entry::str(const std::string& key, const std::string& fallback) const
{
    // A missing key gives the fallback, but a key given with an empty value returns that empty
    // string.
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

float Entry::num(const std::string& key, float fallback) const
{
    auto it = params.find(key);
    // atof yields 0 for text that isn't a number, so "w=abc" reads as 0, not as the fallback.
    return it == params.end() ? fallback : float(std::atof(it->second.c_str()));
}

Color namedColor(const std::string& value)
{
    // Palette names map to hex strings, which go through the same Color::parse as literal colours.
    static const std::map<std::string, std::string> palette = {
        {"body", "#6c310a"},   {"title", "#8d5d2c"},  {"titlebrown", "#764a2c"}, {"tab", "#553923"},
        {"yellow", "#fcf31c"}, {"green", "#3fae2a"},  {"lime", "#51e414"},       {"parchment", "#f0e2c4"},
        {"wood", "#966032"},   {"red", "#c83a2a"},    {"blue", "#2e7fd0"},       {"gold", "#e8b923"},
        {"silver", "#b4bec8"}, {"bronze", "#c07a3e"}, {"white", "#ffffff"},      {"black", "#000000"},
        {"grey", "#8a8a8a"},   {"orange", "#e07b24"}, {"purple", "#8e44ad"},     {"teal", "#16a085"},
        {"pink", "#e86aa6"},   {"dark", "#3b2a1a"},   {"cream", "#fff6e0"},      {"brown", "#a0642e"},
        {"cyan", "#20b8c8"},   {"ink", "#c0281e"},    {"navy", "#25407a"},       {"jade", "#2f9e74"},
    };
    // A leading '#' skips the palette and the "/aa" suffix handling entirely.
    if (!value.empty() && value[0] == '#') return Color::parse(value);
    // "name" or "name/aa" (alpha in hex)
    const size_t slash = value.find('/');
    // With no slash, substr(0, npos) looks up the whole value.
    auto it = palette.find(value.substr(0, slash));
    // An unknown name yields a fixed fallback colour rather than an error, so a typo shows up in
    // the picture, not in the log.
    if (it == palette.end()) return Color::parse("#ff00ff");
    Color c = Color::parse(it->second);
    // The digits after the slash are hex alpha over 255: "body/80" gives 0x80 = 128, so alpha ≈
    // 0.502. Text that isn't hex gives 0, which is fully transparent.
    if (slash != std::string::npos) c.a = float(std::strtol(value.c_str() + slash + 1, nullptr, 16)) / 255.f;
    return c;
}

Color Entry::color(const std::string& key, const std::string& fallback) const
{
    // The fallback is itself a colour spec and resolves the same way as a given value.
    return namedColor(str(key, fallback));
}

namespace {

// Splits on spaces and tabs outside double quotes and drops the quotes themselves, so `key="a b"`
// becomes the single field `key=a b`. `any` lets a bare `""` still produce an empty field.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // Flushes the last field, since a line need not end in a separator.
    if (any) out.push_back(cur);
    return out;
}

// Resolves every "@{...}" first, then "$n", then "$i". A list item that contains "$n" is therefore
// still replaced by the number.
std::string substitute(std::string v, const std::string& number, int index)
{
    size_t p;
    while ((p = v.find("@{")) != std::string::npos) {
        const size_t e = v.find('}', p);
        // An unclosed "@{" stops list expansion and leaves the rest of the text as it stands.
        if (e == std::string::npos) break;
        std::vector<std::string> items;
        std::stringstream ss(v.substr(p + 2, e - p - 2));
        std::string item;
        while (std::getline(ss, item, '|')) items.push_back(item);
        // Picks by position modulo the item count: for "@{a|b|c}" at index 4, 4 % 3 = 1 gives "b".
        // An empty "@{}" has no items and becomes "".
        const std::string pick = items.empty() ? std::string() : items[size_t(index) % items.size()];
        v = v.substr(0, p) + pick + v.substr(e + 1);
    }
    while ((p = v.find("$n")) != std::string::npos) v.replace(p, 2, number);
    while ((p = v.find("$i")) != std::string::npos) v.replace(p, 2, std::to_string(index));
    return v;
}

} // namespace

bool parseManifest(const std::string& text, const std::string& group, const std::string& fileName,
                   std::vector<Entry>& out, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Drops a trailing CR so files with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fields = splitFields(line);
        // A line is a comment only when its first field starts with '#'. A '#' later in a line is
        // ordinary text.
        if (fields.empty() || fields[0][0] == '#') continue;
        // The location label, e.g. "ui.txt:12", is kept in every entry so later errors can point
        // back to the line.
        const std::string where = fileName + ":" + std::to_string(lineNo);
        if (fields.size() < 3) {
            error = where + ": expected <name> <W>x<H> <recipe>";
            return false;
        }
        int w = 0, h = 0;
        // "64x32" gives w=64 and h=32. Both must lie in 1..4096, and text such as "64x" fails the
        // two-value match.
        if (std::sscanf(fields[1].c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
            error = where + ": bad size " + fields[1];
            return false;
        }
        std::map<std::string, std::string> params;
        for (size_t i = 3; i < fields.size(); ++i) {
            // Splits at the first '=', so a value may itself contain '='. A repeated key keeps its
            // last value.
            const size_t eq = fields[i].find('=');
            if (eq == std::string::npos) {
                error = where + ": expected key=value, got " + fields[i];
                return false;
            }
            params[fields[i].substr(0, eq)] = fields[i].substr(eq + 1);
        }
        const std::string& name = fields[0];
        // Only the first '{' in the name is treated as a range or list.
        const size_t open = name.find('{');
        std::vector<std::pair<std::string, std::string>> names; // (name, number)
        if (open == std::string::npos) {
            names.emplace_back(name, "");
        } else {
            const size_t close = name.find('}', open);
            const size_t dots = name.find("..", open);
            // This is the list case: there is a closing brace, no ".." inside the braces, and a
            // comma before the close. When there is no comma, find returns npos, which is never
            // below close. "tile{a,b}" gives "tilea" and "tileb", with $n set to "a" and then "b".
            if (close != std::string::npos && (dots == std::string::npos || dots > close) &&
                name.find(',', open) < close) {
                std::stringstream items(name.substr(open + 1, close - open - 1));
                std::string item;
                while (std::getline(items, item, ','))
                    names.emplace_back(name.substr(0, open) + item + name.substr(close + 1), item);
            } else if (close == std::string::npos || dots == std::string::npos || dots > close) {
                error = where + ": bad range in " + name;
                return false;
            } else {
                const std::string lo = name.substr(open + 1, dots - open - 1);
                const std::string hi = name.substr(dots + 2, close - dots - 2);
                const int a = std::atoi(lo.c_str()), b = std::atoi(hi.c_str());
                // "{01..12}" is padded because its low bound starts with 0 and has more than one
                // digit. It yields "01" through "12". A low bound above the high bound yields no
                // entries at all.
                const bool padded = lo.size() > 1 && lo[0] == '0';
                for (int k = a; k <= b; ++k) {
                    std::string num = std::to_string(k);
                    // Pads only up to the low bound's width. Numbers already that wide or wider
                    // stay as they are.
                    if (padded) num.insert(0, lo.size() > num.size() ? lo.size() - num.size() : 0, '0');
                    names.emplace_back(name.substr(0, open) + num + name.substr(close + 1), num);
                }
            }
        }
        // Every expanded name shares the size, recipe and location. A plain name is one entry with
        // an empty $n and index 0.
        for (size_t k = 0; k < names.size(); ++k) {
            Entry e;
            e.name = names[k].first;
            e.group = group;
            e.width = w;
            e.height = h;
            e.recipe = fields[2];
            e.where = where;
            for (const auto& p : params) e.params[p.first] = substitute(p.second, names[k].second, int(k));
            out.push_back(std::move(e));
        }
    }
    return true;
}

bool readManifestFolder(const std::string& folder, std::vector<Entry>& out, std::string& error)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* d = readdir(dir)) {
            const std::string n = d->d_name;
            // Requires something before ".txt", so a file named just ".txt" is skipped.
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) files.push_back(n);
        }
        closedir(dir);
    } else {
        error = "cannot open " + folder;
        return false;
    }
    // readdir returns names in no set order. Sorting fixes both the order of entries and which
    // file's error is reported first.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // An unreadable file gives empty text, and so adds no entries instead of raising an error.
        std::ifstream in(folder + "/" + f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Stops at the first malformed file. Entries already appended from earlier files stay in
        // `out`.
        if (!parseManifest(ss.str(), f.substr(0, f.size() - 4), f, out, error)) return false;
    }
    return true;
}

} // namespace resgen
