#pragma once
// Society names by id, learnt from the server on demand and kept in
// "society/society_name.dat" in the user data folder: 26-byte records
// (u32 id, 11 UTF-16 units, zero-padded) in ascending id order, no header.
// Changes and file work hold the cache mutex; lookups run on the UI thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class IPlazaRequests;

class SocietyNameCache {
public:
    static constexpr size_t kRecordSize = 26;
    static constexpr size_t kNameUnits = 11;
    // The file is read up to this many records (1.7 MB), far more
    // societies than a player learns of; a longer file loads its first ones
    // and is written back, at the next save, as the cache then is.
    static constexpr size_t kMostRecords = 65536;
    using NameMap = std::map<uint32_t, std::u16string>;

    // False, out untouched, unless the size is a non-zero multiple of 26.
    static bool readNameFile(const uint8_t* bytes, size_t size, NameMap& out);
    static std::vector<uint8_t> buildNameFile(const NameMap& names);
    static std::string nameFilePath();

    void setRequester(IPlazaRequests* requester) { _requester = requester; }

    // Null for id 0; an unknown id is asked of the plaza and gives null. The
    // pointer lives until that entry is replaced or the cache reloaded.
    const char16_t* getSocietyName(uint32_t societyId);
    void setSocietyName(uint32_t societyId, const std::u16string& name);
    // False, the cache unchanged, for a missing file, one that is no
    // regular file, or one whose size is 0 or no multiple of 26.
    bool loadSocietyNames();
    // An empty cache writes nothing and answers false.
    bool saveSocietyNames();
    size_t size() const { return _names.size(); }

private:
    std::mutex _mutex;
    NameMap _names;
    IPlazaRequests* _requester = nullptr;
};
