// Makes the scratch folder for the whole test program, points the user data
// and cache folders into it (with the server list a first start leaves), and
// removes it at the end.

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kServerConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "<key>version</key><dict><key>product_version</key><string>1</string></dict>\n"
    "<key>server_1</key><dict><key>logon_address</key><string>127.0.0.2</string>"
    "<key>status</key><string>normal</string><key>time_to_serving</key><string></string></dict>\n"
    "</dict>\n</plist>\n";

class ScratchFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv(qptest::kScratchVariable)) return; // a death-test process: the parent owns it
        char pattern[] = "/tmp/qp-app-scene-flow-XXXXXX";
        if (!mkdtemp(pattern)) return;
        _root = pattern;
        setenv(qptest::kScratchVariable, _root.c_str(), 1);
        // Nothing of the tests, nor of the programs they start, lands in the real home.
        setenv("APPDATA", (_root + "/appdata").c_str(), 1);
        setenv("XDG_CACHE_HOME", (_root + "/cache").c_str(), 1);
        // What the first start leaves there, with a login server nobody runs:
        // 127.0.0.1:10155 may be taken by a test server someone started.
        const std::string config = _root + "/appdata/qingping/config";
        std::filesystem::create_directories(config);
        std::ofstream(config + "/serverconfig.conf") << kServerConfig;
    }
    void TearDown() override
    {
        if (_root.empty()) return;
        qptest::removeTree(_root);
        unsetenv(qptest::kScratchVariable);
    }

private:
    std::string _root;
};

const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new ScratchFolder);

} // namespace
