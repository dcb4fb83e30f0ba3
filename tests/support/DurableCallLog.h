#pragma once
// Puts its own fsync and rename into AtomicFile while it lives: each passes
// on to the real call and writes down what it was handed and what the call
// returned. A sync says what the descriptor was at that moment: a folder, or
// a file with the bytes it held, so a sync left out, or made before the last
// write, or on the wrong descriptor, shows in the log.

#include "engine/platform/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace qptest {

class DurableCallLog {
public:
    struct Call {
        std::string what; // "sync folder", "sync file <bytes>", "rename to <name>"
        int result;
        bool operator==(const Call& other) const { return what == other.what && result == other.result; }
    };

    DurableCallLog() : _before(cocos2d::AtomicFile::durableCalls())
    {
        current() = this;
        cocos2d::AtomicFile::durableCalls() = {&sync, &rename};
    }
    ~DurableCallLog()
    {
        cocos2d::AtomicFile::durableCalls() = _before;
        current() = nullptr;
    }
    DurableCallLog(const DurableCallLog&) = delete;
    DurableCallLog& operator=(const DurableCallLog&) = delete;

    const std::vector<Call>& calls() const { return _calls; }

private:
    static DurableCallLog*& current()
    {
        static DurableCallLog* log = nullptr;
        return log;
    }

    static std::string describe(int fd)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return "sync of a closed descriptor";
        if (S_ISDIR(st.st_mode)) return "sync folder";
        std::string bytes(size_t(st.st_size), '\0');
        const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? size_t(n) : 0);
        return "sync file " + bytes;
    }

    static int sync(int fd)
    {
        std::string what = describe(fd);
        const int result = current()->_before.sync(fd);
        current()->_calls.push_back({std::move(what), result});
        return result;
    }

    static int rename(const char* from, const char* to)
    {
        const int result = current()->_before.rename(from, to);
        const std::string target = to;
        current()->_calls.push_back({"rename to " + target.substr(target.rfind('/') + 1), result});
        return result;
    }

    cocos2d::AtomicFile::DurableCalls _before;
    std::vector<Call> _calls;
};

// A full disk while it lives: every fsync of AtomicFile fails with ENOSPC.
class DiskFullSyncs {
public:
    DiskFullSyncs() : _before(cocos2d::AtomicFile::durableCalls())
    {
        cocos2d::AtomicFile::durableCalls().sync = [](int) {
            errno = ENOSPC;
            return -1;
        };
    }
    ~DiskFullSyncs() { cocos2d::AtomicFile::durableCalls() = _before; }
    DiskFullSyncs(const DiskFullSyncs&) = delete;
    DiskFullSyncs& operator=(const DiskFullSyncs&) = delete;

private:
    cocos2d::AtomicFile::DurableCalls _before;
};

inline std::ostream& operator<<(std::ostream& out, const DurableCallLog::Call& call)
{
    return out << '{' << call.what << ", " << call.result << '}';
}

} // namespace qptest
