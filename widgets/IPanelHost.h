#pragma once
// What the shared panels and the feature panels need of the main scene. The
// shell sets it once at start-up; without one the panels act as they do
// before login.

#include "common/HostSlot.h"

class IPanelHost {
public:
    virtual ~IPanelHost() = default;
    virtual bool isMainSceneUp() const = 0;
};

inline IPanelHost* panelHost()
{
    return HostSlot<IPanelHost>::get();
}

inline void setPanelHost(IPanelHost* host)
{
    HostSlot<IPanelHost>::set(host);
}
