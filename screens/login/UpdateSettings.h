#pragma once
// The update kit's settings from "update.ini" (through the resource search
// paths): the game id and game key issued for this game, and the download
// and pre-download hosts. "Name=Value" lines; ';' or '#' starts a comment.

#include <cstdint>
#include <string>

struct UpdateSettings {
    static constexpr const char* kFileName = "update.ini";

    int64_t gameId = 0;
    std::string gameKey;
    std::string downloadHost;
    std::string preDownloadHost;
    // The voice service's id for the game ("VoiceAppId"; empty by default);
    // the voice service takes gameKey as its application key.
    std::string voiceAppId;

    // Keys not named in the text keep their defaults.
    static UpdateSettings fromText(const std::string& text);
    // Read once; a missing file gives the defaults (no update host).
    static const UpdateSettings& current();
    // Replaces what current() returns (tests point it at their server).
    static void replace(const UpdateSettings& settings);
};
