/*
 * Builds the profile's plaza requests as packed records, stamps them with the signed-in player's
 * id and hands them to the injected sender; nothing is sent when no one is signed in. Own-profile
 * changes go through one pending slot, so a second change while one awaits the server's answer is
 * refused with a toast. Buffers holding digests are zeroed after sending.
 */
#include "features/profile/ProfileRequests.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "features/profile/ProfileCatalogue.h"
#include "features/profile/ProfileRecords.h"

#include <cstring>
#include <vector>

std::optional<uint32_t> ProfileRequests::ownUserId()
{
    if (!CGlobalUserInfo::instance) return std::nullopt;
    return CGlobalUserInfo::instance->user().userId;
}

double ProfileRequests::now() const
{
    // Without a clock every time reads 0, so a pending change never ages out.
    return _clock ? _clock() : 0;
}

bool ProfileRequests::send(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) const
{
    // False when no sender is set or when the sender reports failure.
    return _sender && _sender(mainCommand, subCommand, payload, size);
}

void ProfileRequests::requestFriendship(uint32_t userId)
{
    // A friend request is a pair record holding the player's id and the other user's id.
    sendPair(RelationSub::AddFriend, userId);
}

void ProfileRequests::sendMessage(uint32_t receiverId, const std::u16string& text)
{
    MessageSendRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.senderId = *signedIn;
    request.kind = 2;
    request.receiverId = receiverId;
    storeBoundedText(request.text, 100, text);
    send(profilemain::kMail, MailSub::Send, &request, sizeof request);
}

void ProfileRequests::sendPair(uint16_t sub, uint32_t otherId)
{
    RelationPairRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.ownId = *signedIn;
    request.otherId = otherId;
    send(profilemain::kRelation, sub, &request, sizeof request);
}

bool ProfileRequests::beginOwnChange(PendingProfileChange::Operation operation, const std::u16string& text)
{
    // Expiring first lets a change that went unanswered for its lifetime stop blocking new ones.
    _pending.expire(now());
    if (_pending.begin(operation, text, now())) return true;
    if (_busyNotice) _busyNotice(u"上一次修改尚未完成，请稍候！");
    return false;
}

bool ProfileRequests::changePassword(const std::u16string& newDigest, const std::u16string& oldDigest)
{
    PasswordChangeRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return false;
    request.ownId = *signedIn;
    // The pending slot is taken only after the id is known, so a signed-out call neither sends nor
    // blocks later changes.
    if (!beginOwnChange(PendingProfileChange::kPassword, newDigest)) return false;
    storeBoundedText(request.newDigest, 33, newDigest);
    storeBoundedText(request.oldDigest, 33, oldDigest);
    send(profilemain::kUser, ProfileUserSub::PasswordChange, &request, sizeof request);
    // Zeroes the record's copies of both digests once they are sent.
    std::memset(&request, 0, sizeof request);
    return true;
}

bool ProfileRequests::changeSignature(const std::u16string& signature)
{
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return false;
    const uint32_t own = *signedIn;
    // A signature keeps at most 31 units, and the same text is both sent and kept.
    const std::u16string kept = signature.substr(0, 31);
    if (!beginOwnChange(PendingProfileChange::kSignature, kept)) return false;
    // The body is the 4-byte id, 2 bytes per unit and a zero terminator: 5 units give 4 + 10 + 2 =
    // 16 bytes.
    std::vector<uint8_t> body(4 + 2 * kept.size() + 2, 0);
    std::memcpy(body.data(), &own, sizeof own);
    std::memcpy(body.data() + 4, kept.data(), 2 * kept.size());
    send(profilemain::kUser, ProfileUserSub::SignatureChange, body.data(), body.size());
    return true;
}

bool ProfileRequests::changeGameName(const std::u16string& name)
{
    GameNameChangeRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return false;
    request.ownId = *signedIn;
    // The kept name is cut to 10 units.
    if (!beginOwnChange(PendingProfileChange::kGameName, name.substr(0, 10))) return false;
    storeBoundedText(request.nickname, 11, name);
    send(profilemain::kUser, ProfileUserSub::GameNameChange, &request, sizeof request);
    return true;
}

bool ProfileRequests::bindPhone(const std::u16string& phone, const std::u16string& loginDigest)
{
    PhoneBindRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return false;
    request.ownId = *signedIn;
    // A phone binding keeps no text, and 439 also ends it.
    if (!beginOwnChange(PendingProfileChange::kPhone, u"")) return false;
    storeBoundedText(request.phone, 12, phone);
    storeBoundedText(request.loginDigest, 33, loginDigest);
    send(profilemain::kUser, ProfileUserSub::PhoneBind, &request, sizeof request);
    std::memset(&request, 0, sizeof request);
    return true;
}

void ProfileRequests::chooseStockFace(uint16_t faceId)
{
    StockFaceRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.ownId = *signedIn;
    request.faceId = faceId;
    // Stock faces and title-day queries are not own changes and skip the pending slot.
    send(profilemain::kUser, ProfileUserSub::StockFace, &request, sizeof request);
}

void ProfileRequests::queryTitleDays(uint8_t titleId)
{
    TitleRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.ownId = *signedIn;
    request.titleId = titleId;
    send(profilemain::kUser, ProfileUserSub::TitleDays, &request, sizeof request);
}
