#pragma once
// The frame manifest: one text file per atlas under resources/art/ (the file's
// stem names the atlas). Each line is
//
//   <name> <W>x<H> <recipe> key=value key="value with spaces" ...
//
// A name may hold one range "{1..12}" or "{01..28}" (zero-padded like its
// first bound) or one list "{black,white}"; such a line stands for one frame
// per item, and in its values "$n" is the item as written in the name, "$i" the position in the range
// (from 0) and "@{a|b|c}" the position's item of the list. '#' starts a
// comment line.

#include "tools/resgen/Canvas.h"

#include <map>
#include <string>
#include <vector>

namespace resgen {

struct Entry {
    std::string name;
    std::string group; // atlas or output group (the manifest file's stem)
    int width = 0, height = 0;
    std::string recipe;
    std::map<std::string, std::string> params;
    std::string where; // file:line, for messages

    std::string str(const std::string& key, const std::string& fallback = "") const;
    float num(const std::string& key, float fallback = 0) const;
    Color color(const std::string& key, const std::string& fallback) const;
    bool has(const std::string& key) const { return params.count(key) != 0; }
};

// "#rrggbb[aa]", or a palette name with an optional "/aa" alpha ("body/80").
Color namedColor(const std::string& value);

// Parses one manifest text; false with a message on a malformed line.
bool parseManifest(const std::string& text, const std::string& group, const std::string& fileName,
                   std::vector<Entry>& out, std::string& error);

// Reads every "*.txt" of a folder in name order.
bool readManifestFolder(const std::string& folder, std::vector<Entry>& out, std::string& error);

} // namespace resgen
