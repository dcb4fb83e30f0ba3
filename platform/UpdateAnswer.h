#pragma once
// The update service's answer to a version check: "key=value" lines.
//   version=1.0.44.0        newest version (four parts, 0..65535 each)
//   need_update=1           the player must take it (0 or 1; default 0)
//   package=/path/file.zip  path of the full package on the update host
//   size=123456             package size in bytes (1 .. 2^31-1)
//   sha256=<64 hex digits>  digest of the package
// version is required; package, size and sha256 are required when version is
// newer than the running one. Unknown keys are ignored; a repeated key, a
// malformed value or an answer over 4096 bytes refuses the whole answer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using VersionParts = std::array<uint16_t, 4>;

struct UpdateAnswer {
    static constexpr size_t kMaxAnswerBytes = 4096;
    static constexpr uint64_t kMaxPackageBytes = 0x7fffffff;

    VersionParts version{};
    bool needUpdate = false;
    std::string packagePath;
    uint64_t packageSize = 0;
    std::string sha256; // lower case

    // Refuses (nullopt) anything malformed; current is the running version.
    static std::optional<UpdateAnswer> parse(const std::string& text, const VersionParts& current);
    bool isNewerThan(const VersionParts& current) const { return version > current; }
};

// "1.0.43.2" -> {1, 0, 43, 2}; nullopt unless exactly four decimal parts.
std::optional<VersionParts> parseVersion(const std::string& text);
