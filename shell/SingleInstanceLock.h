#pragma once
// Keeps a second copy of the program from starting: the first copy holds an
// exclusive lock on a file in the user data folder for as long as it runs;
// where no file can be made there (a folder it may not write, a full disk),
// on the folder itself.

#include <string>

class SingleInstanceLock {
public:
    enum class Result {
        Taken,
        HeldElsewhere, // another copy runs
        Unavailable, // no lock can be held (something else in the file's place): do not start
        NotNeeded, // there is no user data folder to share: nothing is kept, no lock is held
    };

    // Takes the lock on lockFilePath; why says what stood in the way when Unavailable.
    Result acquire(const std::string& lockFilePath, std::string* why = nullptr);
    void release();
    bool held() const { return _fd >= 0; }
    // What the last acquire locked or found locked: the file, or the folder
    // when no file could be made there.
    const std::string& target() const { return _target; }
    ~SingleInstanceLock() { release(); }

private:
    int _fd = -1;
    std::string _target;
};
