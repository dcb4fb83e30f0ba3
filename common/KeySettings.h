#pragma once
// The cipher keys of the packaged data, read once from "keys.ini" (found
// through the resource search paths) instead of being spread through the code.
// A missing file or key leaves that key empty: enciphered files then fail to
// decipher and read as missing.

#include <cstdint>
#include <string>

class KeySettings {
public:
    static constexpr const char* kFileName = "keys.ini";

    // Loads the file on first use.
    static KeySettings* getInstance();

    // "Name=Value" lines; ';' or '#' starts a comment line. Keys not named
    // in the text are cleared.
    void loadFromText(const std::string& text);
    void loadFromFile(const std::string& fileName);

    // XXTEA key texts: data files (tables, records, levels), enciphered images,
    // the puzzle progress file.
    const std::string& getDataFileKey() const { return _dataFileKey; }
    const std::string& getImageKey() const { return _imageKey; }
    const std::string& getProgressKey() const { return _progressKey; }

    // The atlas key in four parts; false when the setting is missing or bad.
    bool getAtlasKey(uint32_t parts[4]) const;

private:
    std::string _dataFileKey;
    std::string _imageKey;
    std::string _progressKey;
    uint32_t _atlasKey[4] = {};
    bool _hasAtlasKey = false;
};
