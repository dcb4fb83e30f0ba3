#pragma once
// The player's mail (plaza main 7) and his bet records (plaza main 15 sub
// 100: whole 151-byte records).

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <new>

class MessagePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr size_t kBetRecordSize = 151;

    CREATE_FUNC(MessagePanel)

    // Plaza main 7.
    virtual bool onMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 15 sub 100; false unless the size is a whole number of records.
    virtual bool onBetRecords(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 7 sub 110 with the player's id.
    void queryMessages();
    // Clears the message view; called whenever the plaza enters the scene.
    void reset();

    // Bet records taken since the last reset.
    size_t getBetRecordCount() const { return _betRecordCount; }

protected:
    void initUI() override;

private:
    size_t _betRecordCount = 0;
};
