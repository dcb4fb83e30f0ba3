// The society chat's address and own sender.

#include "features/society/SocietyChat.h"

#include "common/CGlobalUserInfo.h"

#include <cstring>
#include <utility>

void SocietyChat::setChatAddress(std::string host, uint16_t port)
{
    // An empty host or port 0 leaves hasAddress false, so the chat page then sends nothing.
    _chatHost = std::move(host);
    _chatPort = port;
}

tagSocietyChatSender SocietyChat::ownChatSender()
{
    tagSocietyChatSender sender;
    // Zeroed first, so without a logged-on user every field, societyId included, is 0 and
    // chatLogon loads no history.
    std::memset(&sender, 0, sizeof sender);
    if (!CGlobalUserInfo::instance) return sender;
    const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
    sender.userId = user.userId;
    sender.societyId = user.societyId;
    sender.role = user.societyRole;
    sender.memberLevel = user.memberLevel;
    sender.faceId = user.faceId;
    sender.customFaceVersion = user.customFaceVersion;
    std::memcpy(sender.nickname, user.nickname, sizeof sender.nickname);
    return sender;
}
