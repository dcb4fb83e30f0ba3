#pragma once
// The profile's own requests on the plaza connection (main 3 changes, main
// 17 pairs, main 7 messages) and the one own-profile change that waits for
// the server. No widgets: the panel hands in how a request goes out, the
// clock, and where the refusal of a second change is shown. Requests that
// carry the player's id are not sent before a player is logged in.

#include "features/profile/PendingProfileChange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class ProfileRequests {
public:
    // False when nothing was sent.
    using Sender = std::function<bool(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)>;

    void setSender(Sender sender) { _sender = std::move(sender); }
    // Seconds of the program's clock; tests drive their own.
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }
    double now() const;
    // Told the toast when a change is asked for while another one waits.
    void setBusyNotice(std::function<void(const std::u16string&)> notice) { _busyNotice = std::move(notice); }

    // Main 17: {own id, other id}.
    void sendPair(uint16_t sub, uint32_t otherId);
    // Main 17 sub 102: ask that user to become a friend.
    void requestFriendship(uint32_t userId);
    // Main 7 sub 112: a player's message (at most 99 characters).
    void sendMessage(uint32_t receiverId, const std::u16string& text);

    // The own-profile changes. Each refuses while another waits; the
    // server's 900 completes it. The password change keeps only the new
    // digest until then.
    bool changePassword(const std::u16string& newDigest, const std::u16string& oldDigest);
    bool changeSignature(const std::u16string& signature);
    bool changeGameName(const std::u16string& name);
    bool bindPhone(const std::u16string& phone, const std::u16string& loginDigest);
    // Starts a change another screen sends itself (the store's rename).
    bool beginOwnChange(PendingProfileChange::Operation operation, const std::u16string& text);
    void chooseStockFace(uint16_t faceId);
    void queryTitleDays(uint8_t titleId);

    PendingProfileChange& pending() { return _pending; }
    const PendingProfileChange& pending() const { return _pending; }

private:
    static std::optional<uint32_t> ownUserId();
    bool send(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) const;

    Sender _sender;
    std::function<double()> _clock;
    std::function<void(const std::u16string&)> _busyNotice;
    PendingProfileChange _pending;
};
