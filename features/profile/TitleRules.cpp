/*
 * Owned titles form a bit mask where bit n marks title n, so bit 0 never names a title. These
 * helpers read that mask to find the worn title, its texts and the catalogue walk. They also keep
 * the last seen mask in a per-user file of four little-endian bytes.
 */
#include "features/profile/TitleRules.h"

#include "common/ItemManager.h"
#include "common/PathHelpers.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BoundedFile.h"

#include <cstdio>
#include <iterator>

uint8_t shownWornTitle(uint32_t owned, uint8_t worn)
{
    if (worn == 0 || worn > kLastTitleId) return 0;
    // Owned 0x00010004 holds titles 2 and 16: worn 2 shows 2, worn 3 shows 0, and worn 31 is
    // refused by the range check before any shift.
    return (owned >> worn) & 1u ? worn : 0;
}

uint32_t titleItemId(uint8_t kind, uint8_t id)
{
    // The kind goes into bits 16..23 and the id into the low byte: kind 2, id 5 gives 0x03020005.
    return 0x03000000u + (uint32_t(kind) << 16) + id;
}

const char* titleKindText(uint8_t kind)
{
    switch (kind) {
    case 1: return "永久";
    case 2: return "限时";
    case 3: return "实时排行";
    default: return "";
    }
}

std::string remainDaysText(uint16_t days)
{
    return "剩余" + std::to_string(days) + "天";
}

WornTitleTexts wornTitleTexts(uint32_t owned, uint8_t worn, bool ownProfile)
{
    WornTitleTexts texts;
    // A worn title leaves every text empty.
    if (worn != 0) return texts;
    texts.infoText = owned != 0 ? "未佩戴称号" : "未获得称号";
    texts.pageText = texts.infoText;
    if (owned != 0 && ownProfile) texts.hint = "您可以选择佩戴已获得的称号";
    return texts;
}

TitleWalk walkTitles(uint32_t owned, const std::function<const tagUniqueItemInfo*(uint16_t)>& findTitle)
{
    TitleWalk walk;
    if (!findTitle) return walk;
    for (uint8_t id = 1; id <= kLastTitleId; ++id) {
        if (id == kSkippedTitleId) continue;
        const tagUniqueItemInfo* entry = findTitle(id);
        // A gap in the catalogue ends the walk, so later ids land in neither list.
        if (!entry) break;
        tagTitleInfo info;
        info.id = id;
        info.kind = entry->subType;
        info.name = entry->itemName;
        info.description = entry->description;
        if ((owned >> id) & 1u) {
            if (info.kind == 2) walk.limitedObtained.push_back(id);
            walk.obtained.push_back(std::move(info));
        } else {
            walk.missing.push_back(std::move(info));
        }
    }
    return walk;
}

std::string titleMarkPath(uint32_t userId)
{
    return getUserDataPath() + "userdata/gametitle_" + std::to_string(userId) + ".dat";
}

int32_t loadTitleMark(uint32_t userId)
{
    if (userId == 0) return 0;
    std::string text;
    if (cocos2d::readFileWithin(titleMarkPath(userId), 4, text) != cocos2d::BoundedRead::Read || text.size() != 4)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // Bytes 04 00 01 00 read back as 0x00010004, in the same order saveTitleMark writes them.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

bool saveTitleMark(uint32_t userId, int32_t value)
{
    if (userId == 0) return false;
    const std::string root = getUserDataPath();
    // An empty data root is refused; otherwise the userdata directory is made first, since the
    // file lives inside it.
    if (root.empty()) return false;
    createDirectoryIfMissing(root + "userdata");
    const std::string path = titleMarkPath(userId);
    const uint32_t bits = uint32_t(value);
    const char bytes[4] = {char(bits & 0xFF), char(bits >> 8 & 0xFF), char(bits >> 16 & 0xFF), char(bits >> 24)};
    return cocos2d::AtomicFile::writeWhole(path, bytes, sizeof bytes);
}
