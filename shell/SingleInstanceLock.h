#pragma once
// Keeps a second copy of the program from starting: the first copy holds an
// exclusive lock on a file in the user data folder for as long as it runs.

#include <string>

class SingleInstanceLock {
public:
    // Takes the lock on lockFilePath; false when another process holds it.
    bool acquire(const std::string& lockFilePath);
    void release();
    bool held() const { return _fd >= 0; }
    ~SingleInstanceLock() { release(); }

private:
    int _fd = -1;
};
