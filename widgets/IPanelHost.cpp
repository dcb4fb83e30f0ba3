/*
 * Keeps the panel host as a single file-local pointer, which the setter replaces and the getter
 * returns.
 */
#include "widgets/IPanelHost.h"

namespace {
IPanelHost* g_host = nullptr;
} // namespace

IPanelHost* panelHost()
{
    return g_host;
}

void setPanelHost(IPanelHost* host)
{
    g_host = host;
}
