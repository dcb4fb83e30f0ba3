#pragma once
// What the offline screen needs of the program around it: whether the main
// scene is up (it was opened from the plaza) and, if so, the plaza's award
// popup, which then announces results. The shell sets it once at start-up;
// without one the screen behaves as it does before login.

#include "common/HostSlot.h"

class AwardPanel;

class IOfflineHost {
public:
    virtual ~IOfflineHost() = default;
    virtual bool isMainSceneUp() const = 0;
    // The popup that announces results in the main scene, if there is one.
    virtual AwardPanel* mainSceneAwardPanel() const = 0;
};

inline IOfflineHost* offlineHost()
{
    return HostSlot<IOfflineHost>::get();
}

inline void setOfflineHost(IOfflineHost* host)
{
    HostSlot<IOfflineHost>::set(host);
}
