// Makes the scratch folder of the whole test program and removes it at the end.

#include "MainSceneFixture.h"

#include <gtest/gtest.h>

namespace {

class ScratchRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv(mainscene::kScratchVariable)) return; // a death-test process: the parent owns it
        char pattern[] = "/tmp/qp-app-main-scene-XXXXXX";
        if (!mkdtemp(pattern)) return;
        _root = pattern;
        setenv(mainscene::kScratchVariable, _root.c_str(), 1);
    }
    void TearDown() override
    {
        if (_root.empty()) return;
        mainscene::removeTree(_root);
        unsetenv(mainscene::kScratchVariable);
    }

private:
    std::string _root;
};

const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new ScratchRoot);

} // namespace
