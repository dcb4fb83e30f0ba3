#pragma once
// The rankings (plaza main 5): eleven rank types, the first fifty of each,
// and the player's own rank.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class RankListPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr uint8_t kNoRankType = 255;
    static constexpr uint8_t kLastRankType = 10;

    CREATE_FUNC(RankListPanel)

    // Plaza main 5.
    virtual bool onRankMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 5 sub 201 with the player's id.
    void queryMyRank();
    // Plaza main 5 sub 200 for ranks 1 to 50 of the type; other types are not asked.
    void queryRankList(uint8_t type);

    // The rank type chosen last; kNoRankType before any.
    uint8_t getCurrentRankType() const { return _currentRankType; }
    void setCurrentRankType(uint8_t type) { _currentRankType = type; }

protected:
    void initUI() override;

private:
    uint8_t _currentRankType = kNoRankType;
};
