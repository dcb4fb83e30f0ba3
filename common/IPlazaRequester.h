#pragma once
// The plaza's two request queues that the resource caches use: a custom face
// to fetch, a society name to look up. The plaza registers itself with the
// resource manager while it exists.

#include <cstdint>

class IPlazaRequester {
public:
    virtual ~IPlazaRequester() = default;
    virtual void queueCustomFaceRequest(uint32_t userId) = 0;
    virtual void queueSocietyNameQuery(uint32_t societyId) = 0;
};
