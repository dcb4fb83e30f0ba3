#pragma once
// What the plaza's fuzz targets share: a host with no login service and no
// room (the plaza server is unreachable), the subs the handlers look at, and
// the process's player, parameters, folder and engine.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "engine/platform/FileUtils.h"
#include "screens/plaza/IPlazaHost.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/QuietPlazaHost.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

namespace plazafuzz {

class QuietPlazaHost : public qptest::QuietPlazaHost {
public:
    std::mutex& serverListMutex() override { return _mutex; }
    ServerList& serverList() override { return _list; }
    std::string logonHost() override { return "127.0.0.1"; }
    NetDelegate* logonConnection() override { return nullptr; }
    void requestServerList() override {}

private:
    std::mutex _mutex;
    ServerList _list;
};

// A byte as a sub: below 200 one of those the handlers look at, else itself.
inline uint16_t pickSub(uint8_t pick)
{
    static constexpr uint16_t kSubs[] = {0,   1,   10,  11,  100, 101, 102, 107, 109, 110,
                                         200, 201, 310, 311, 355, 383, 384, 400, 501, 509};
    return pick < 200 ? kSubs[pick % (sizeof kSubs / sizeof kSubs[0])] : pick;
}

struct PlazaFuzzWorld {
    explicit PlazaFuzzWorld(const char* folderName) : folder(scratchFolder(folderName))
    {
        CGlobalUserInfo::instance = &userInfo;
        CParameterGlobal::instance = &parameters;
        userInfo.user().userId = 77;
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
    }
    // Removed when the run ends (the fixture itself lives for the process).
    static const qptest::ScratchFolder& scratchFolder(const char* name)
    {
        static const qptest::ScratchFolder folder(name);
        return folder;
    }
    const qptest::ScratchFolder& folder;
    qptest::EngineHarness engine;
    QuietPlazaHost host;
    CGlobalUserInfo userInfo;
    CParameterGlobal parameters;
};

} // namespace plazafuzz
