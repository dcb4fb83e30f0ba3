#pragma once
// The society panel: the player's own society, the society ranking, other
// societies' records (plaza main 4) and the society chat, which has its own
// connection to the logon host. It also answers the society-name queries of
// the plaza's queue (plaza main 4 sub 509).

#include "common/PlazaRequestSender.h"
#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>
#include <string>

class SocietyPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr int kOwnSocietyPage = 1;
    static constexpr int kRankingPage = 2;

    CREATE_FUNC(SocietyPanel)

    // Plaza main 4.
    virtual bool onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Asks for that society's record (plaza main 4 sub 501) and shows the panel.
    void requestSocietyInfo(uint32_t societyId);
    // Forgets the society shown; called when the plaza enters the scene and
    // before the room's menu shows another society.
    void resetSociety();
    // Posts the player's game (table 0xFFFF: none) to the society chat.
    // Shares an online record in the society chat.
    void shareGameRecord(uint32_t recordId);
    // The record last handed to shareGameRecord; 0 for none.
    uint32_t getSharedRecordId() const { return _sharedRecordId; }
    void shareCurrentGame(const tagGameServer* server, uint16_t tableId);
    // Page 1: the player's own society, 2: the ranking.
    void showPage(int page);

    // Where the society chat connects: the logon host, port 10355.
    void setChatAddress(std::string host, uint16_t port);
    const std::string& getChatHost() const { return _chatHost; }
    uint16_t getChatPort() const { return _chatPort; }

    uint32_t getRequestedSocietyId() const { return _requestedSocietyId; }
    int getShownPage() const { return _page; }

protected:
    void initUI() override;

private:
    bool onSocietyName(const uint8_t* data, uint16_t size);

    std::string _chatHost;
    uint32_t _sharedRecordId = 0;
    uint16_t _chatPort = 0;
    uint32_t _requestedSocietyId = 0;
    int _page = 0;
};
