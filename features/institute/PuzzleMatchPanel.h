#pragma once
// The puzzle event. It sees every plaza main 10 message after the institute.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class PuzzleMatchPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(PuzzleMatchPanel)

    // Plaza main 10, after InstitutePanel::onJourneyMessage.
    virtual bool onPuzzleMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size);

protected:
    void initUI() override;
};
