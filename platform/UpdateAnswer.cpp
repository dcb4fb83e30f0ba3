/*
 * Checks an update service answer line by line and turns it into an UpdateAnswer, or refuses all
 * of it. parse() splits the text into lines, each "key=value", and checks each known key's value
 * with a small validator. parseVersion() reads the dotted four-part version that both the answer
 * and the caller's running version use.
 */
#include "platform/UpdateAnswer.h"

#include <set>

namespace {

// At most ten digits keeps the value below 10^10, so it cannot overflow; no sign or spaces are
// allowed, and leading zeros are ("0042" gives 42).
bool parseUnsigned(const std::string& text, uint64_t limit, uint64_t& out)
{
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > limit) return false;
    out = value;
    return true;
}

// Either case is accepted here; lower() makes the stored digest lower case.
bool isHexDigest(const std::string& text)
{
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// An absolute path of plain URL characters: it is only ever appended to the
// update host, never used as a local path.
bool isPackagePath(const std::string& text)
{
    // ".." and "//" are refused anywhere in the path, so "/a..b" fails as well as "/a/../b".
    if (text.size() < 2 || text.size() > 512 || text[0] != '/') return false;
    if (text.find("..") != std::string::npos || text.find("//") != std::string::npos) return false;
    for (unsigned char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' ||
            c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

// Only A-F are changed, which is enough because the text was already checked to be hex.
std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    }
    return text;
}

} // namespace

// Only the last of the four parts may lack a following dot: "1.0.43" fails at the third part and
// "1.0.43.2.5" at the fourth. An empty part, more than five digits or a value over 65535 also
// fails.
std::optional<VersionParts> parseVersion(const std::string& text)
{
    VersionParts parts{};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find('.', start);
        const bool last = i == 3;
        if (last != (dot == std::string::npos)) return std::nullopt;
        const std::string piece = text.substr(start, last ? std::string::npos : dot - start);
        uint64_t value = 0;
        if (piece.size() > 5 || !parseUnsigned(piece, 0xffff, value)) return std::nullopt;
        parts[size_t(i)] = uint16_t(value);
        start = dot + 1;
    }
    return parts;
}

std::optional<UpdateAnswer> UpdateAnswer::parse(const std::string& text, const VersionParts& current)
{
    // The size limit is checked before any splitting.
    if (text.size() > kMaxAnswerBytes) return std::nullopt;
    UpdateAnswer answer;
    std::set<std::string> seen;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // CRLF line ends are taken like LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // Every key is recorded, unknown ones too, so a repeated unknown key also refuses the
        // answer.
        if (!seen.insert(key).second) return std::nullopt;
        if (key == "version") {
            auto version = parseVersion(value);
            if (!version) return std::nullopt;
            answer.version = *version;
        } else if (key == "need_update") {
            if (value != "0" && value != "1") return std::nullopt;
            answer.needUpdate = value == "1";
        } else if (key == "package") {
            if (!isPackagePath(value)) return std::nullopt;
            answer.packagePath = value;
        } else if (key == "size") {
            // A size of 0 is refused even though parseUnsigned accepts it.
            if (!parseUnsigned(value, kMaxPackageBytes, answer.packageSize) || answer.packageSize == 0) {
                return std::nullopt;
            }
        } else if (key == "sha256") {
            if (!isHexDigest(value)) return std::nullopt;
            answer.sha256 = lower(value);
        }
    }
    if (!seen.count("version")) return std::nullopt;
    if (answer.isNewerThan(current) &&
        (answer.packagePath.empty() || answer.packageSize == 0 || answer.sha256.empty())) {
        return std::nullopt;
    }
    return answer;
}
