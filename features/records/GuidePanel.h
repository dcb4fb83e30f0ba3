#pragma once
// The guide: the basic lessons a new player goes through, and the lecture
// list the plaza server sends (plaza main 13 sub 383). Whether the player
// has finished the basic guide is the user default "GuideDone".

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>

class LectureListControl;

class GuidePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr const char* kGuideDoneKey = "GuideDone";

    CREATE_FUNC(GuidePanel)

    // Plaza main 13 sub 383: whole 226-byte lectures; false for any other
    // length, which keeps the rows. No lecture keeps them too.
    virtual bool onLectureList(const uint8_t* data, uint16_t size);
    // Plaza main 13 sub 383 {user id, 10}: the lectures, as the advanced tab asks.
    void requestLectures();
    // Reads "GuideDone"; called whenever the plaza enters the scene.
    void refreshGuideState();
    bool isGuideDone() const { return _guideDone; }
    LectureListControl* getLectureList() const { return _lectureList; }

protected:
    void initUI() override;

private:
    bool _guideDone = false;
    LectureListControl* _lectureList = nullptr;
};
