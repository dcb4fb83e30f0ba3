/*
 * Reads name=value lines into three text keys and a four-part hex key, with one shared instance
 * created and loaded from kFileName on first use. Each load starts from a default-constructed
 * object, so a setting missing from the text does not survive from an earlier load.
 */
#include "common/KeySettings.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// At most eight hex digits, so the value fits 32 bits; trailing characters after the digits reject
// the part.
bool parseHexWord(const std::string& text, uint32_t& value)
{
    const std::string t = trim(text);
    if (t.empty() || t.size() > 8) {
        return false;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &end, 16);
    if (*end != '\0') {
        return false;
    }
    value = uint32_t(v);
    return true;
}

} // namespace

KeySettings* KeySettings::getInstance()
{
    // A function-local static runs this once, even with concurrent first callers; the instance is
    // never deleted.
    static KeySettings* instance = [] {
        auto* settings = new KeySettings();
        settings->loadFromFile(kFileName);
        return settings;
    }();
    return instance;
}

void KeySettings::loadFromFile(const std::string& fileName)
{
    loadFromText(cocos2d::FileUtils::getInstance()->getStringFromFile(fileName));
}

void KeySettings::loadFromText(const std::string& text)
{
    *this = KeySettings();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        // Lines starting with ';' or '#' are comments; a repeated name overwrites the earlier
        // value.
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string name = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (name == "DataFileKey") {
            _dataFileKey = value;
        } else if (name == "ImageKey") {
            _imageKey = value;
        } else if (name == "ProgressKey") {
            _progressKey = value;
        } else if (name == "AtlasKey") {
            std::istringstream parts(value);
            std::string part;
            int count = 0;
            bool ok = true;
            // Stops at a bad part or a fifth part; "1,2,3" fails on its count, and parts parsed
            // before a failure stay written while the flag reports false.
            while (ok && std::getline(parts, part, ',')) {
                ok = count < 4 && parseHexWord(part, _atlasKey[count]);
                ++count;
            }
            _hasAtlasKey = ok && count == 4;
        }
    }
}

bool KeySettings::getAtlasKey(uint32_t parts[4]) const
{
    // On false the caller's array is left unchanged.
    if (!_hasAtlasKey) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        parts[i] = _atlasKey[i];
    }
    return true;
}
