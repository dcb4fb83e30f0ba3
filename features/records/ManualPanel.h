#pragma once
// The game-record panel: a player's online records (plaza main 6) on a
// board whose move numbers follow the user default "HideStoneIndex".

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class ManualPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr const char* kHideStoneIndexKey = "HideStoneIndex";

    CREATE_FUNC(ManualPanel)

    // Plaza main 6.
    virtual bool onManualMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Shows the panel for that player's records.
    void queryUserManuals(uint32_t userId);
    // Back to an empty board and list; nothing before the panel is built.
    void resetView();
    // Reads "HideStoneIndex" for the board's move numbers.
    void applyHideStoneIndex();
    bool hidesStoneIndex() const { return _hideStoneIndex; }

protected:
    void initUI() override;

private:
    bool _hideStoneIndex = false;
};
