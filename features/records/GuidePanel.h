#pragma once
// The guide: the basic lessons a new player goes through, and the lecture
// list the plaza server sends (plaza main 13 sub 383). Whether the player
// has finished the basic guide is the user default "GuideDone".

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class GuidePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr const char* kGuideDoneKey = "GuideDone";

    CREATE_FUNC(GuidePanel)

    // Plaza main 13 sub 383.
    virtual bool onLectureList(const uint8_t* data, uint16_t size);
    // Reads "GuideDone"; called whenever the plaza enters the scene.
    void refreshGuideState();
    bool isGuideDone() const { return _guideDone; }

protected:
    void initUI() override;

private:
    bool _guideDone = false;
};
