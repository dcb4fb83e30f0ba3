#pragma once
// The tournaments: their list and state (plaza main 9) and the guessing on
// their games (plaza main 15, except the bet records of sub 100).

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class MatchPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(MatchPanel)

    // Plaza main 9.
    virtual bool onMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 15 except sub 100.
    virtual bool onMatchGuessMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Forgets the tournament state; called whenever the plaza enters the scene.
    void resetMatchData();
    // Shows the panel and asks for the tournament list (plaza main 9 sub 311).
    void showAndQueryMatches();

protected:
    void initUI() override;
};
