/*
 * Parses the update settings text line by line and keeps one process-wide copy: current() loads
 * update.ini on its first call, and replace() swaps the stored copy.
 */
#include "screens/login/UpdateSettings.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <memory>

namespace {

std::string trim(const std::string& text)
{
    // Strips spaces, tabs and carriage returns, so CRLF line endings vanish; an all-blank line
    // gives empty text.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::unique_ptr<UpdateSettings>& slot()
{
    // The settings live behind a function-local static, created empty and filled on first use.
    static std::unique_ptr<UpdateSettings> settings;
    return settings;
}

} // namespace

UpdateSettings UpdateSettings::fromText(const std::string& text)
{
    UpdateSettings settings;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        // Steps past the newline; a last line without one ends the loop because start then passes
        // the end.
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const size_t eq = line.find('=');
        // Lines without '=' are ignored; the value is everything after the first '=', so
        // "UpdateHost=a=b" gives "a=b".
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "GameId") {
            char* rest = nullptr;
            const long long id = std::strtoll(value.c_str(), &rest, 10);
            // Taken only when the whole value parses as a number: "12x" or an empty value keeps
            // the earlier id, 0 by default.
            if (rest && *rest == '\0' && !value.empty()) settings.gameId = id;
        } else if (key == "GameKey") {
            settings.gameKey = value;
        } else if (key == "UpdateHost") {
            settings.downloadHost = value;
        } else if (key == "PreDownloadHost") {
            settings.preDownloadHost = value;
        } else if (key == "VoiceAppId") {
            settings.voiceAppId = value;
        }
    }
    return settings;
}

const UpdateSettings& UpdateSettings::current()
{
    if (!slot()) {
        slot() =
            std::make_unique<UpdateSettings>(fromText(cocos2d::FileUtils::getInstance()->getStringFromFile(kFileName)));
    }
    // The reference stays valid until replace() installs a new object and frees this one.
    return *slot();
}

void UpdateSettings::replace(const UpdateSettings& settings)
{
    slot() = std::make_unique<UpdateSettings>(settings);
}
