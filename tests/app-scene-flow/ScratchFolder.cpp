// Makes the scratch folder for the whole test program and removes it at the end.

#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

class ScratchFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv(qptest::kScratchVariable)) return; // a death-test process: the parent owns it
        char pattern[] = "/tmp/qp-app-scene-flow-XXXXXX";
        if (!mkdtemp(pattern)) return;
        _root = pattern;
        setenv(qptest::kScratchVariable, _root.c_str(), 1);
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
