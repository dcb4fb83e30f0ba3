#pragma once
// What the benches of a fresh program's first room share: each run in a
// process of its own (forked before anything is loaded), its figures sent
// back through a pipe, and the main thread's own processor time.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <type_traits>

namespace benchroom {

// Milliseconds of processor time the calling thread has spent.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// run() in a child process; its figures (plain data with an `ok`) come
// back through a pipe. False when the child failed or said it did not get
// through.
template <class Result, class Run>
bool runInFreshProcess(Result& result, Run&& run)
{
    static_assert(std::is_trivially_copyable<Result>::value, "sent as bytes");
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(channel[0]);
        const Result figures = run();
        const ssize_t written = write(channel[1], &figures, sizeof figures);
        _exit(written == ssize_t(sizeof figures) ? 0 : 1);
    }
    close(channel[1]);
    const ssize_t got = read(channel[0], &result, sizeof result);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == ssize_t(sizeof result) && WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.ok;
}

} // namespace benchroom
