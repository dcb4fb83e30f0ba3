#pragma once
// The maker's web host in login and entry tests: the shared loopback server.

#include "tests/support/LoopbackHttpServer.h"

using LoopbackWebServer = LoopbackHttpServer;
