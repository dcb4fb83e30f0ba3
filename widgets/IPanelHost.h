#pragma once
// What the shared panels and the feature panels need of the main scene. The
// shell sets it once at start-up; without one the panels act as they do
// before login.

class IPanelHost {
public:
    virtual ~IPanelHost() = default;
    virtual bool isMainSceneUp() const = 0;
};

IPanelHost* panelHost();
void setPanelHost(IPanelHost* host);
