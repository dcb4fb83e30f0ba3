#pragma once
// The institute: the journey through the lessons (plaza main 10) and the
// sects (plaza main 16).

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class InstitutePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(InstitutePanel)

    // Plaza main 10; the plaza hands the same message to the puzzle event next.
    virtual bool onJourneyMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 16.
    virtual bool onSectMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Back to the first tab; called whenever the plaza enters the scene.
    void resetView();

protected:
    void initUI() override;
};
