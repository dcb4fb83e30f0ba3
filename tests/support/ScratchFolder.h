#pragma once
// A fresh folder for one test under $TMPDIR (else /tmp), removed with
// everything in it when the object goes. Processes forked by the test may
// write into it; only the owner removes it.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qptest {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* prefix = "qp-test")
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
        _owner = ::getpid();
    }
    ~ScratchFolder()
    {
        if (_path.empty() || ::getpid() != _owner) return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !_path.empty(); }
    // The folder, without a trailing '/'.
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
    pid_t _owner = 0;
};

} // namespace qptest
