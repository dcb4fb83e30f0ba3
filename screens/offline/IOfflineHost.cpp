/*
 * Keeps the one offline host pointer, null until set.
 */
#include "screens/offline/IOfflineHost.h"

namespace {
IOfflineHost* g_host = nullptr;
} // namespace

IOfflineHost* offlineHost()
{
    return g_host;
}

void setOfflineHost(IOfflineHost* host)
{
    g_host = host;
}
