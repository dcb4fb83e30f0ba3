#pragma once
// Stands in for the plaza's request queues and the main scene's face
// fan-out; records what it was asked.

#include "common/ICustomFaceObserver.h"
#include "tests/support/RecordingPlaza.h"

#include <string>
#include <vector>

struct FakePlaza : RecordingPlaza, ICustomFaceObserver {
    std::vector<uint32_t> faceRequests;
    std::vector<uint32_t> societyQueries;
    std::vector<std::string> arrivals;
    void queueCustomFaceRequest(uint32_t userId) override { faceRequests.push_back(userId); }
    void queueSocietyNameQuery(uint32_t societyId) override { societyQueries.push_back(societyId); }
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override
    {
        arrivals.push_back(std::to_string(userId) + "@" + std::to_string(version) + (ownFace ? " own" : ""));
    }
};
