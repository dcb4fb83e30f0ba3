/*
 * Drives online presents through the session and the plaza's present and inventory roles. query
 * and claim send requests, while tick and reset pass straight through. onMessage applies either
 * the 36-byte schedule reply or the 11-byte claim result. A claim result marks the present
 * claimed, adds silver to the global and own user totals, and shows the award list. A null plaza
 * or role skips just the part that needs it.
 */
#include "session/RoomPresentModel.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IPlazaInventory.h"
#include "common/IPlazaPresents.h"
#include "common/ItemManager.h"
#include "common/PlazaRoles.h"
#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kPresentScheduleSize = 36;
constexpr uint32_t kPresentAwardType = 1; // the award title
constexpr uint32_t kPresentSilverItem = 0x01010002;

#pragma pack(push, 1)
struct OnlinePresentClaimResult {
    uint8_t index; // 4 or more: not a present
    uint32_t silver;
    uint16_t cardId; // 0: none
    uint32_t rewardFlags;
};
#pragma pack(pop)
static_assert(sizeof(OnlinePresentClaimResult) == 11, "OnlinePresentClaimResult is 11 bytes on the wire");
static_assert(offsetof(OnlinePresentClaimResult, silver) == 1, "silver at 1");
static_assert(offsetof(OnlinePresentClaimResult, cardId) == 5, "card at 5");
static_assert(offsetof(OnlinePresentClaimResult, rewardFlags) == 7, "flags at 7");

IPlazaPresents* presentsOf(const PlazaRoles* plaza)
{
    return plaza ? plaza->presents : nullptr;
}

} // namespace

void RoomPresentModel::query()
{
    _session.request(room::kMainUser, room::kSubPresentQuery);
}

void RoomPresentModel::claim(const PlazaRoles* plaza)
{
    IPlazaPresents* presents = presentsOf(plaza);
    if (!presents) return;
    const uint32_t current = presents->getCurrentPresent();
    // Nothing is sent while no present is current. The index fits one byte because it is below
    // kNoPresent.
    if (current >= IPlazaPresents::kNoPresent) return;
    const uint8_t index = uint8_t(current);
    _session.request(room::kMainUser, room::kSubPresentClaim, &index, sizeof index);
}

void RoomPresentModel::reset(const PlazaRoles* plaza)
{
    if (IPlazaPresents* presents = presentsOf(plaza)) presents->resetOnlinePresents();
}

void RoomPresentModel::tick(const PlazaRoles* plaza, bool roomShown)
{
    if (IPlazaPresents* presents = presentsOf(plaza)) presents->tickOnlinePresent(roomShown);
}

void RoomPresentModel::onMessage(uint16_t sub, const uint8_t* body, uint16_t size, const PlazaRoles* plaza)
{
    if (sub == room::kSubPresentQuery) {
        // Schedule replies of any other size are ignored.
        if (size != kPresentScheduleSize) return;
        IPlazaPresents* presents = presentsOf(plaza);
        if (presents) presents->applyOnlinePresentState(body);
        // Only a query the player asked for leaves the panel open.
        if (_firstReplyPending) {
            // The first schedule reply while the flag is set clears it and hides the panel.
            _firstReplyPending = false;
            if (presents) presents->hidePresentPanel();
        }
        return;
    }
    // Claim results must be exactly 11 bytes.
    if (sub != room::kSubPresentClaimResult || size != sizeof(OnlinePresentClaimResult)) return;
    OnlinePresentClaimResult result;
    std::memcpy(&result, body, sizeof result);
    if (result.index >= IPlazaPresents::kNoPresent) return;
    if (!plaza) return;
    if (IPlazaPresents* presents = plaza->presents) {
        presents->markClaimed(result.index);
        presents->hidePresentPanel();
    }
    IPlazaInventory* inventory = plaza->inventory;

    std::vector<IPlazaInventory::FlaggedAwardItem> items;
    const uint32_t silver = result.silver;
    if (silver != 0) {
        // With global user info the silver is added to its total, so 500 held plus 20 gives 520 on
        // both records. Without it, the own item's silver is set to the bare 20.
        uint32_t total = silver;
        if (CGlobalUserInfo::instance) {
            tagGlobalUserData& user = CGlobalUserInfo::instance->user();
            total = user.silver + silver; // a packed field: no reference to it
            user.silver = total;
        }
        if (_session.ownUserItem()) _session.ownUserItem()->UserData()->silver = total;
        // The silver entry carries the amount and the server's reward flags.
        items.push_back({kPresentSilverItem, int32_t(silver), result.rewardFlags});
    }
    const uint16_t card = result.cardId;
    if (card != 0) {
        if (inventory) inventory->addCollectionCard(card);
        // A card the catalogue does not know is recorded but not listed.
        const tagUniqueItemInfo* item =
            ItemManager::instance ? ItemManager::instance->findCollectionItem(card) : nullptr;
        if (item) items.push_back({item->uniqueId, 1, 0});
    }
    // The award is shown whenever an inventory exists, even when the list is empty.
    if (inventory) inventory->showFlaggedAward(kPresentAwardType, items);
}
