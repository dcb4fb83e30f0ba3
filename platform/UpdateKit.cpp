/*
 * A process-wide kit that must be initialised with a positive game id and a 32-hex-digit key
 * before it hands out update facades, plus a release path that lets the facade's own class defer
 * its deletion.
 */
#include "platform/UpdateKit.h"

#include "platform/UpdateFacade.h"

namespace UpdateKit {
namespace {

class Kit : public IUpdateKit {
public:
    int Initialize(const tagInitializeInfo& info) override
    {
        // A failed call returns -1 and leaves any earlier successful initialisation in place.
        if (info.gameId <= 0 || !isKey(info.gameKey)) return -1;
        _initialized = true;
        _gameId = info.gameId;
        return 0;
    }
    bool isInitialized() const override { return _initialized; }
    int64_t gameId() const override { return _gameId; }

private:
    static bool isKey(const std::string& key)
    {
        if (key.size() != 32) return false;
        for (char c : key) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
        }
        return true;
    }
    bool _initialized = false;
    int64_t _gameId = 0;
};

} // namespace

IUpdateKit* GetUpdateKit()
{
    static Kit kit;
    return &kit;
}

IUpdateFacade* CreateUpdateFacade()
{
    if (!GetUpdateKit()->isInitialized()) return nullptr;
    return new UpdateFacade();
}

void ReleaseUpdateFacade(IUpdateFacade* facade)
{
    // Any other implementation is deleted at once, with no deferral.
    if (auto* own = dynamic_cast<UpdateFacade*>(facade)) {
        own->release();
    } else {
        delete facade;
    }
}

} // namespace UpdateKit
