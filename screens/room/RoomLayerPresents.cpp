// The online presents on the room's connection: the schedule query and its
// answer, the claim and its result. The plaza's present panel keeps the
// schedule; the room reaches it through its host.

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kPresentScheduleSize = 36;
constexpr uint32_t kPresentAwardType = 1; // the award title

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

} // namespace

void RoomLayer::queryOnlinePresent()
{
    sendRequest(room::kMainUser, room::kSubPresentQuery);
}

void RoomLayer::claimOnlinePresent()
{
    IPlazaPresents* presents = plazaPresents(_host);
    if (!presents) return;
    const uint32_t current = presents->getCurrentPresent();
    if (current >= IRoomHost::kNoPresent) return;
    const uint8_t index = uint8_t(current);
    sendRequest(room::kMainUser, room::kSubPresentClaim, &index, sizeof index);
}

void RoomLayer::resetOnlinePresents()
{
    if (IPlazaPresents* presents = plazaPresents(_host)) presents->resetOnlinePresents();
}

void RoomLayer::tickOnlinePresent()
{
    if (IPlazaPresents* presents = plazaPresents(_host)) presents->tickOnlinePresent(isRoomShown());
}

void RoomLayer::onPresentMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == room::kSubPresentQuery) {
        if (size != kPresentScheduleSize) return;
        IPlazaPresents* presents = plazaPresents(_host);
        if (presents) presents->applyOnlinePresentState(body);
        // Only a query the player asked for leaves the panel open.
        if (_session.isFirstPresentReplyPending()) {
            _session.setFirstPresentReplyPending(false);
            if (presents) presents->hidePresentPanel();
        }
        return;
    }
    if (sub != room::kSubPresentClaimResult || size != sizeof(OnlinePresentClaimResult)) return;
    OnlinePresentClaimResult result;
    std::memcpy(&result, body, sizeof result);
    if (result.index >= IRoomHost::kNoPresent) return;
    if (!_host) return;
    if (IPlazaPresents* presents = plazaPresents(_host)) {
        presents->markClaimed(result.index);
        presents->hidePresentPanel();
    }
    IPlazaInventory* inventory = plazaInventory(_host);

    std::vector<IRoomHost::FlaggedAwardItem> items;
    const uint32_t silver = result.silver;
    if (silver != 0) {
        uint32_t total = silver;
        if (CGlobalUserInfo::instance) {
            tagGlobalUserData& user = CGlobalUserInfo::instance->user();
            total = user.silver + silver; // a packed field: no reference to it
            user.silver = total;
        }
        if (_session.ownUserItem()) _session.ownUserItem()->UserData()->silver = total;
        items.push_back({kSilverItemId, int32_t(silver), result.rewardFlags});
    }
    const uint16_t card = result.cardId;
    if (card != 0) {
        if (inventory) inventory->addCollectionCard(card);
        // A card the catalogue does not know is recorded but not listed.
        const tagUniqueItemInfo* item =
            ItemManager::instance ? ItemManager::instance->findCollectionItem(card) : nullptr;
        if (item) items.push_back({item->uniqueId, 1, 0});
    }
    if (inventory) inventory->showFlaggedAward(kPresentAwardType, items);
}
