#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "widgets/PanelFrame.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr uint16_t kSocietyName = 509;
constexpr uint16_t kSocietyInfo = 501;

#pragma pack(push, 1)
struct SocietyNameReply {
    uint32_t societyId;
    char16_t name[11]; // may fill all 11 units without a NUL
};
#pragma pack(pop)
static_assert(sizeof(SocietyNameReply) == 26, "SocietyNameReply is 26 bytes on the wire");
static_assert(offsetof(SocietyNameReply, name) == 4, "name at 4");

} // namespace

void SocietyPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "社团");
}

bool SocietyPanel::onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (sub == kSocietyName) return onSocietyName(data, size);
    // The other society messages are read with the society pages; until then refused.
    return false;
}

bool SocietyPanel::onSocietyName(const uint8_t* data, uint16_t size)
{
    if (!data || size != sizeof(SocietyNameReply)) return false;
    uint32_t societyId;
    std::memcpy(&societyId, data + offsetof(SocietyNameReply, societyId), sizeof societyId);
    const std::u16string name = boundedText(data + offsetof(SocietyNameReply, name), 11);
    if (IPlazaRequester* requester = getRequester()) requester->removeSocietyNameQuery(societyId);
    ResourceManager::getInstance()->setSocietyName(societyId, name);
    // The society lists that show names come with the society's pages.
    return true;
}

void SocietyPanel::requestSocietyInfo(uint32_t societyId)
{
    _requestedSocietyId = societyId;
    sendRequest(4, kSocietyInfo, &societyId, sizeof societyId);
    show(true);
}

void SocietyPanel::resetSociety()
{
    _requestedSocietyId = 0;
}

void SocietyPanel::shareGameRecord(uint32_t recordId)
{
    // Kept until the society chat exists to post it.
    _sharedRecordId = recordId;
}

void SocietyPanel::shareCurrentGame(const tagGameServer*, uint16_t)
{
    // Nothing is posted until the society chat exists.
}

void SocietyPanel::showPage(int page)
{
    if (page != kOwnSocietyPage && page != kRankingPage) return;
    _page = page;
    // The pages and their requests come with the society's pages.
    show(true);
}

void SocietyPanel::setChatAddress(std::string host, uint16_t port)
{
    _chatHost = std::move(host);
    _chatPort = port;
}
