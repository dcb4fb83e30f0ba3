/*
 * Converts the society-name file to and from an id-ordered map, answers lookups from that map and
 * asks the plaza for the names it lacks. Names arrive through setSocietyName, and saveSocietyNames
 * writes the whole map back to the file.
 */
#include "common/SocietyNameCache.h"

#include "common/BoundedText.h"
#include "common/IPlazaRequests.h"
#include "common/PathHelpers.h"
#include "common/WireRead.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"

bool SocietyNameCache::readNameFile(const uint8_t* bytes, size_t size, NameMap& out)
{
    if (!bytes || size == 0 || size % kRecordSize != 0) return false;
    // Parsing into a fresh map and swapping it in replaces out wholesale, so ids held before but
    // absent from the file are dropped.
    NameMap names;
    for (size_t at = 0; at < size; at += kRecordSize) {
        // A later record of the same id replaces an earlier one.
        names[readAt<uint32_t>(bytes + at)] = boundedText(bytes + at + 4, kNameUnits);
    }
    out.swap(names);
    return true;
}

std::vector<uint8_t> SocietyNameCache::buildNameFile(const NameMap& names)
{
    std::vector<uint8_t> file(names.size() * kRecordSize, 0);
    size_t at = 0;
    for (const auto& [id, name] : names) {
        // Ids are written low byte first, and the map's order makes the records ascend by id.
        for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(id >> (8 * i));
        storeBoundedText(file.data() + at + 4, kNameUnits, name);
        at += kRecordSize;
    }
    return file;
}

std::string SocietyNameCache::nameFilePath()
{
    return getUserDataPath() + "society/society_name.dat";
}

const char16_t* SocietyNameCache::getSocietyName(uint32_t societyId)
{
    if (societyId == 0) return nullptr;
    const auto found = _names.find(societyId);
    if (found != _names.end()) return found->second.c_str();
    // Each miss queues a query again, and null comes back until setSocietyName stores the name.
    if (_requester) _requester->queueSocietyNameQuery(societyId);
    return nullptr;
}

void SocietyNameCache::setSocietyName(uint32_t societyId, const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _names[societyId] = name;
}

bool SocietyNameCache::loadSocietyNames()
{
    std::string bytes;
    uint64_t size = 0;
    // At most kMostRecords records are read, and the file is read outside the lock; only the parse
    // holds it.
    if (cocos2d::readFileHead(nameFilePath(), kMostRecords * kRecordSize, bytes, size) != cocos2d::BoundedRead::Read ||
        size == 0 || size % kRecordSize != 0)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    return readNameFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), _names);
}

bool SocietyNameCache::saveSocietyNames()
{
    std::vector<uint8_t> file;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_names.empty()) return false;
        // The file image is built under the lock and written after the lock is released, so disk
        // work does not hold the mutex.
        file = buildNameFile(_names);
    }
    createDirectoryIfMissing(getUserDataPath() + "society/");
    return cocos2d::FileUtils::getInstance()->writeBytesToFile(file.data(), file.size(), nameFilePath());
}
