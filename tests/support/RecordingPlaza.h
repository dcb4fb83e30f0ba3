#pragma once
// The plaza as the lobby panels see it, recording every request they send
// and every society-name query they settle; roomUser stands for the shown
// room's own record.

#include "common/IPlazaRequester.h"

#include <cstdint>
#include <vector>

struct SentRequest {
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    std::vector<uint8_t> payload;
    bool operator==(const SentRequest& other) const
    {
        return mainCommand == other.mainCommand && subCommand == other.subCommand && payload == other.payload;
    }
};

struct RecordingPlaza : IPlazaRequester {
    void switchPlazaPanel(PlazaPanelId) override {}
    std::vector<SentRequest> sent;
    std::vector<uint32_t> removedSocietyQueries;
    tagUserData* roomUser = nullptr;

    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back(SentRequest{mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
    }
    void removeSocietyNameQuery(uint32_t societyId) override { removedSocietyQueries.push_back(societyId); }
    tagUserData* roomOwnUserData() override { return roomUser; }
};
