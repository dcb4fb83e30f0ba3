#pragma once
// What an election candidate row reports to its owner.

#include <cstdint>

class ICandidateListController {
public:
    virtual ~ICandidateListController() = default;
    virtual void viewCandidate(uint32_t userId) = 0;
    virtual void voteCandidate(uint32_t userId) = 0;
};
