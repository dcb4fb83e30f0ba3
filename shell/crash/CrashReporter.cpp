/*
 * Installs handlers for fatal signals and std::terminate that write one crash report and then end
 * the process. install gathers everything that needs allocation or libc state beforehand (UTC
 * offset, temporary folder, report folder paths, OS description, a first backtrace) into fixed
 * globals, so the handler path only reads them. Both handlers go through reportOnce, which tries
 * the user data folder, then a new file in the temporary folder, then standard error, while
 * writeReport builds the text with Writer over raw write calls. StringSink runs the same
 * formatters into a pipe so the public helpers can return strings.
 */
#include "shell/crash/CrashReporter.h"

#include "common/UserDataFolder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// Signals that install routes to onFatalSignal; signalBaseName names exactly these, and any other
// prints as SIGNAL.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

// Makes install idempotent: exchange(true) hands back the previous value.
std::atomic<bool> g_installed{false};
// Cleared by the first reportOnce, so a second crash, in the handler or on another thread, writes
// no further report.
std::atomic<bool> g_firstReport{true};
// Taken once at install from localtime_r; the handler adds it to time() instead of calling
// localtime, so a time-zone change while running is not reflected.
long g_utcOffsetSeconds = 0;
// "<user data folder>/" and its "exception/" folder, found at installation;
// empty when there is no user data folder.
char g_userFolder[1024] = "";
// 16 bytes longer than g_userFolder, so "exception/" after a path under 1024 bytes still fits with
// its terminator.
char g_reportFolder[1040] = "";
// For a report that cannot go there: a file of its own in $TMPDIR (or /tmp).
char g_fallbackFolder[512] = "/tmp/";
// Filled by describeSystem at install; left empty when uname fails, and the report then says it
// could not get the OS version.
char g_osDescription[512] = "";
// Stack for the signal handlers, registered with sigaltstack, so a SIGSEGV from an exhausted stack
// can still run the handler.
alignas(16) char g_altStack[64 * 1024];

// ---- Async-signal-safe formatting into a fixed buffer ---------------------

class Writer {
public:
    // Does not own fd: the destructor flushes but never closes it.
    explicit Writer(int fd) : _fd(fd) {}
    ~Writer() { flush(); }

    Writer& text(const char* s)
    {
        while (*s) put(*s++);
        return *this;
    }
    Writer& text(const char* s, size_t n)
    {
        // Stops at n bytes or at a NUL, whichever comes first; writeReport uses this to cap the
        // exception text at 512 bytes.
        for (size_t i = 0; i < n && s[i]; ++i) put(s[i]);
        return *this;
    }
    // Pads on the left with pad up to width and never cuts a longer number: dec(7, 2) gives "07",
    // dec(2024, 2) gives "2024". 24 digits cover the 20 of the largest unsigned long long.
    Writer& dec(unsigned long long v, int width = 0, char pad = '0')
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        for (int i = n; i < width; ++i) put(pad);
        while (n) put(digits[--n]);
        return *this;
    }
    // Uppercase hex with no prefix, zero-padded to width; 16 digits hold any 64-bit value.
    Writer& hex(unsigned long long v, int width)
    {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v);
        for (int i = n; i < width; ++i) put('0');
        while (n) put(digits[--n]);
        return *this;
    }
    void flush()
    {
        size_t done = 0;
        // Retries on EINTR and carries on after a short write; a write that returns 0 is recorded
        // as ENOSPC.
        while (done < _used) {
            ssize_t w = ::write(_fd, _buffer + done, _used - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (!_error) _error = w < 0 ? errno : ENOSPC;
                break;
            }
            done += size_t(w);
        }
        // Unsent bytes are dropped after a failure; later flushes still try the descriptor, but
        // only the first error is kept.
        _used = 0;
    }
    // The first write's failure (an errno value), 0 while every byte went out.
    int error() const { return _error; }
    // Records a failure found outside flush (backtrace_symbols_fd, fsync) unless one is already
    // set.
    void fail(int error)
    {
        if (!_error) _error = error;
    }

private:
    void put(char c)
    {
        // Flushes when full, so output of any length passes through the 2048-byte buffer.
        if (_used == sizeof(_buffer)) flush();
        _buffer[_used++] = c;
    }
    int _fd;
    char _buffer[2048];
    size_t _used = 0;
    int _error = 0;
};

// The same formatting into a std::string, for the functions tests call.
class StringSink {
public:
    // Gives Writer a descriptor whose output comes back as a string: formatting goes into a pipe
    // and take reads it back. If pipe fails, fd() is -1, writes fail and take returns an empty
    // string. Output is read only after the Writer is done, so it all waits in the pipe until
    // then.
    StringSink()
    {
        int fds[2];
        _ok = ::pipe(fds) == 0;
        if (_ok) {
            _read = fds[0];
            _write = fds[1];
        }
    }
    ~StringSink()
    {
        if (_ok) {
            ::close(_read);
            if (_write >= 0) ::close(_write);
        }
    }
    int fd() const { return _write; }
    // Closing the write end first lets read reach end-of-file instead of blocking; setting _write
    // to -1 keeps the destructor from closing it again.
    std::string take()
    {
        if (!_ok) return {};
        ::close(_write);
        _write = -1;
        std::string out;
        char buf[512];
        ssize_t n;
        while ((n = ::read(_read, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
        return out;
    }

private:
    bool _ok = false;
    int _read = -1, _write = -1;
};

// Reads a small file into buf with open/read only; returns the length.
size_t readSmallFile(const char* path, char* buf, size_t size)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t used = 0;
    // Keeps one byte for the terminating NUL, so a longer file is cut at size - 1 bytes; when open
    // fails, 0 is returned and buf is not touched.
    while (used + 1 < size) {
        ssize_t n = ::read(fd, buf + used, size - 1 - used);
        if (n <= 0) break;
        used += size_t(n);
    }
    ::close(fd);
    buf[used] = '\0';
    return used;
}

// Value in kB of "Key:   123 kB" inside a /proc text, 0 when absent.
unsigned long procValueKB(const char* text, const char* key)
{
    // Takes the first occurrence of key anywhere in the text, skips spaces, tabs and colons, then
    // reads digits: "MemTotal:  16318124 kB" gives 16318124.
    const char* p = std::strstr(text, key);
    if (!p) return 0;
    p += std::strlen(key);
    while (*p == ' ' || *p == '\t' || *p == ':') ++p;
    unsigned long v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + unsigned(*p++ - '0');
    return v;
}

CrashReporter::MemoryFigures readMemoryFigures()
{
    CrashReporter::MemoryFigures m{};
    // static so 16 KB of buffers stay off the alternate signal stack; only one report ever runs,
    // so they are never in use twice.
    static char meminfo[8192];
    static char status[8192];
    if (readSmallFile("/proc/meminfo", meminfo, sizeof meminfo)) {
        m.totalPhysicalKB = procValueKB(meminfo, "MemTotal");
        m.availablePhysicalKB = procValueKB(meminfo, "MemAvailable");
        unsigned long swapTotal = procValueKB(meminfo, "SwapTotal");
        unsigned long swapFree = procValueKB(meminfo, "SwapFree");
        // Virtual figures are physical memory plus swap.
        m.totalVirtualKB = m.totalPhysicalKB + swapTotal;
        m.availableVirtualKB = m.availablePhysicalKB + swapFree;
        // Share of physical memory not available: 4000000 of 16000000 kB available gives 75.
        // Skipped when MemTotal is missing, which would divide by zero.
        if (m.totalPhysicalKB) m.loadPercent = 100 - (m.availablePhysicalKB * 100 / m.totalPhysicalKB);
    }
    if (readSmallFile("/proc/self/status", status, sizeof status)) {
        // Resident set now and its peak, printed as the working set's min and max.
        m.workingSetMinKB = procValueKB(status, "VmRSS");
        m.workingSetMaxKB = procValueKB(status, "VmHWM");
    }
    return m;
}

// One line ending in \r\n like the rest of the report; each figure is decimal without padding.
void writeMemoryLine(Writer& w, const CrashReporter::MemoryFigures& m)
{
    w.text("Memory Used ")
        .dec(m.loadPercent)
        .text("%, Total Physical Memory ")
        .dec(m.totalPhysicalKB)
        .text("KB, Physical Memory Available ")
        .dec(m.availablePhysicalKB)
        .text("KB, Total Virtual Memory ")
        .dec(m.totalVirtualKB)
        .text("KB, Available Virtual Memory ")
        .dec(m.availableVirtualKB)
        .text("KB, Working Set Min: ")
        .dec(m.workingSetMinKB)
        .text("KB Max: ")
        .dec(m.workingSetMaxKB)
        .text("KB .\r\n");
}

void writeTime(Writer& w, const CrashReporter::LocalTime& t)
{
    // Year space-padded to 4 digits and the rest zero-padded to 2 (month 3 prints as 03); the same
    // form names the report file in openReport and reportFileName.
    w.dec(unsigned(t.year), 4, ' ')
        .text(".")
        .dec(unsigned(t.month), 2)
        .text(".")
        .dec(unsigned(t.day), 2)
        .text("_")
        .dec(unsigned(t.hour), 2)
        .text(".")
        .dec(unsigned(t.minute), 2)
        .text(".")
        .dec(unsigned(t.second), 2);
}

const char* signalBaseName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "SIGNAL";
    }
}

// Names the si_code for each handled signal; an unlisted code falls back to a general name for
// that signal, and an unlisted signal to UNKNOWN.
const char* signalCodeName(int signal, int code)
{
    if (signal == SIGSEGV) {
        if (code == SEGV_MAPERR) return "ACCESS_VIOLATION (address not mapped)";
        if (code == SEGV_ACCERR) return "ACCESS_VIOLATION (access denied)";
        return "ACCESS_VIOLATION";
    }
    if (signal == SIGBUS) {
        if (code == BUS_ADRALN) return "DATATYPE_MISALIGNMENT";
        return "IN_PAGE_ERROR";
    }
    if (signal == SIGFPE) {
        switch (code) {
        case FPE_INTDIV: return "INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF: return "INT_OVERFLOW";
        case FPE_FLTDIV: return "FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF: return "FLT_OVERFLOW";
        case FPE_FLTUND: return "FLT_UNDERFLOW";
        case FPE_FLTRES: return "FLT_INEXACT_RESULT";
        case FPE_FLTINV: return "FLT_INVALID_OPERATION";
        case FPE_FLTSUB: return "ARRAY_BOUNDS_EXCEEDED";
        default: return "FLOAT_EXCEPTION";
        }
    }
    if (signal == SIGILL) {
        if (code == ILL_PRVOPC || code == ILL_PRVREG) return "PRIV_INSTRUCTION";
        return "ILLEGAL_INSTRUCTION";
    }
    if (signal == SIGABRT) return "ABORT";
    return "UNKNOWN";
}

void writeSignalName(Writer& w, int signal, int code)
{
    w.text(signalBaseName(signal)).text(" ").text(signalCodeName(signal, code));
}

// Finds the mapping of /proc/self/maps that holds addr: the module's path,
// its mapping number (from 1) among that module's mappings, and the offset.
bool findModule(uintptr_t addr, char* path, size_t pathSize, unsigned* section, uintptr_t* offset)
{
    static char maps[256 * 1024];
    // maps is static (256 KB) and is cut up in place; a longer maps file is cut short, and an
    // address past the cut is not found.
    size_t n = readSmallFile("/proc/self/maps", maps, sizeof maps);
    if (!n) return false;
    char current[512] = "";
    unsigned index = 0;
    for (char* line = maps; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0';
        uintptr_t lo = 0, hi = 0;
        const char* p = line;
        // Reads lowercase hex digits as /proc/self/maps prints them, stopping at the first other
        // character.
        auto hexValue = [&](uintptr_t& v) {
            while ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')) {
                v = v * 16 + uintptr_t(*p <= '9' ? *p - '0' : *p - 'a' + 10);
                ++p;
            }
        };
        hexValue(lo);
        if (*p == '-') ++p;
        hexValue(hi);
        // The path column is taken to begin at the first '/' in the line; anonymous and bracketed
        // mappings such as [heap] have none and are not counted.
        const char* name = std::strchr(line, '/');
        if (name) {
            // Consecutive lines with the same path are one module's mappings; the count restarts
            // when the path changes, so a library's first mapping is section 1.
            if (std::strcmp(name, current) != 0) {
                std::strncpy(current, name, sizeof current - 1);
                current[sizeof current - 1] = '\0';
                index = 0;
            }
            ++index;
        }
        if (addr >= lo && addr < hi) {
            // An address inside an anonymous mapping reports no module.
            if (!name) return false;
            std::strncpy(path, name, pathSize - 1);
            path[pathSize - 1] = '\0';
            *section = index;
            *offset = addr - lo;
            return true;
        }
        if (!end) break;
        line = end + 1;
    }
    return false;
}

// A path assembled in a fixed buffer, for the signal handler.
class PathBuffer {
public:
    // Truncates silently at 1199 characters and keeps the text NUL-terminated.
    PathBuffer& add(const char* s)
    {
        while (*s && _used + 1 < sizeof _text) _text[_used++] = *s++;
        _text[_used] = '\0';
        return *this;
    }
    PathBuffer& number(unsigned long v, int width)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < 24);
        for (int i = n; i < width && _used + 1 < sizeof _text; ++i) _text[_used++] = '0';
        while (n && _used + 1 < sizeof _text) _text[_used++] = digits[--n];
        _text[_used] = '\0';
        return *this;
    }
    const char* c_str() const { return _text; }

private:
    char _text[1200] = "";
    size_t _used = 0;
};

// Opens the report in the user data folder's "exception" folder; -1 (errno
// set) when it cannot be made, or when there is no user data folder (errno 0).
int openReport(const CrashReporter::LocalTime& t, PathBuffer& path)
{
    // With no user data folder, errno 0 tells reportOnce to move to the temporary folder without
    // printing a failure.
    if (!g_reportFolder[0]) {
        errno = 0;
        return -1;
    }
    ::mkdir(g_userFolder, 0700);
    ::mkdir(g_reportFolder, 0700);
    path.add(g_reportFolder).add("exception_");
    path.number(unsigned(t.year), 4).add(".").number(unsigned(t.month), 2).add(".").number(unsigned(t.day), 2);
    path.add("_").number(unsigned(t.hour), 2).add(".").number(unsigned(t.minute), 2).add(".");
    path.number(unsigned(t.second), 2).add(".rpt");
    // O_NOFOLLOW refuses a symbolic link at the file name; O_TRUNC lets a report from the same
    // second overwrite an earlier file of that name.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_TRUNC, 0600);
}

// A new file of its own in the temporary folder, for a report that cannot go
// to the user data folder. Never an existing file: the folder is shared with
// other users.
int openFallbackReport(PathBuffer& path)
{
    // The name depends only on the pid, so O_EXCL fails when a file of that name is already there,
    // and the report then goes to standard error.
    path.add(g_fallbackFolder).add("qingping_exception_").number(static_cast<unsigned long>(::getpid()), 0).add(".rpt");
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_EXCL, 0600);
}

// Tells the person who started the program where the report is.
void announceReport(const char* path)
{
    Writer w(STDERR_FILENO);
    w.text("qingping: crash report written to ").text(path).text("\n");
}

// And where it could not be kept (a full disk), in the system's words.
void sayNotWritten(const char* path, int error)
{
    // strerrordesc_np, from glibc, gives the message without strerror's locale handling, or null
    // for an unknown number.
    const char* why = ::strerrordesc_np(error);
    Writer w(STDERR_FILENO);
    w.text("qingping: the crash report could not be written to ").text(path).text(" (");
    if (why)
        w.text(why);
    else
        w.text("error ").dec(unsigned(error));
    w.text(")\n");
}

CrashReporter::LocalTime now()
{
    // time() plus the offset saved at install, converted without libc's localtime.
    return CrashReporter::localTimeFromEpoch(int64_t(::time(nullptr)), g_utcOffsetSeconds);
}

// The whole report; 0 once every byte of it is on the disk, else the first
// failure's errno value. `signal` 0 means an uncaught C++ exception described
// by `what`.
int writeReport(int fd, const CrashReporter::LocalTime& t, int signal, int code, uintptr_t faultAddress,
                const char* what, void* const* frames, int frameCount)
{
    // Sections come in a fixed order: header with time, system, memory, exception code, fault
    // address with module, then call stack; lines end in \r\n except the symbol lines.
    Writer w(fd);
    w.text("Exception report:");
    writeTime(w, t);
    w.text("\r\n");
    w.text("\r\n===================================================\r\n\r\n");
    w.text("System details:\r\n");
    w.text("---------------\r\n\r\nOperating System:      ");
    if (g_osDescription[0])
        w.text(g_osDescription).text("\r\n");
    else
        w.text("Could not get OS version\r\n");
    w.text("\r\nMemory Information:    ");
    writeMemoryLine(w, readMemoryFigures());
    w.text("\r\nException Details:\r\n------------------\r\n\r\nException code: ");
    if (signal) {
        // The signal number in 8 hex digits, e.g. SIGSEGV (11) prints as 0000000B; an uncaught
        // exception prints 00000000.
        w.hex(unsigned(signal), 8).text(" ");
        writeSignalName(w, signal, code);
    } else {
        w.hex(0, 8).text(" UNCAUGHT_EXCEPTION ").text(what ? what : "", 512);
    }
    w.text("\r\nFault address:  ").hex(faultAddress, 16).text(" ");
    char module[512] = "";
    unsigned section = 0;
    uintptr_t offset = 0;
    if (!findModule(faultAddress, module, sizeof module, &section, &offset)) {
        module[0] = '\0';
        section = 0;
        offset = 0;
    }
    // Printed as section:offset module; when no module is found it reads 00:00000000 with an empty
    // name.
    w.hex(section, 2).text(":").hex(offset, 8).text(" ").text(module).text("\r\n");

    w.text("\r\nCall stack:\r\n-----------\r\n\r\n");
    w.text("Address           Function\r\n");
    // Flushed before the frames because backtrace_symbols_fd writes to fd directly, past the
    // Writer's buffer; each frame's address is flushed for the same reason.
    w.flush();
    for (int i = 0; i < frameCount; ++i) {
        w.hex(uintptr_t(frames[i]), 16).text("  ");
        w.flush();
        // Writes "module(symbol+0xoff) [0xaddr]\n" straight to the file, no
        // allocation, and says nothing of a failure: a file it did not grow
        // (a full disk) tells.
        const off_t before = ::lseek(fd, 0, SEEK_CUR);
        ::backtrace_symbols_fd(&frames[i], 1, fd);
        // lseek fails on pipes and terminals, such as standard error, so before < 0 skips the
        // growth check there.
        if (before >= 0 && ::lseek(fd, 0, SEEK_CUR) == before) w.fail(ENOSPC);
    }
    w.flush();
    // fsync gives EINVAL on a descriptor that cannot sync, such as a pipe or terminal, and EROFS
    // on a read-only file system; neither counts as a lost report.
    if (!w.error() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) w.fail(errno);
    return w.error();
}

// Reads the program counter from the saved context on x86-64 and AArch64; elsewhere, or with no
// context, falls back to si_addr, which for SIGSEGV is the faulting data address, not the
// instruction.
uintptr_t instructionPointer(void* context, siginfo_t* info)
{
#if defined(__x86_64__)
    if (context) return uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context) return uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
    return info ? uintptr_t(info->si_addr) : 0;
}

// Restores the default action and unblocks the signal, which is blocked while its own handler
// runs, so raise ends the process by that signal; _exit(128 + signal) covers a raise that returns.
[[noreturn]] void endWithSignal(int signal)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// Only the first crash is reported. Without a fault address (an uncaught
// exception) the report names the top of the stack instead.
void reportOnce(int signal, int code, const uintptr_t* faultAddress, const char* what)
{
    // exchange hands back true only to the first caller in the process.
    if (!g_firstReport.exchange(false)) return;
    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    // For an uncaught exception frames[0] is a return address inside reportOnce itself.
    const uintptr_t address = faultAddress ? *faultAddress : (count > 0 ? uintptr_t(frames[0]) : 0);
    const CrashReporter::LocalTime when = now();
    // The user data folder, else the temporary folder. A report cut short
    // (a full disk) is removed, not left empty or half written, and said.
    for (int place = 0; place < 2; ++place) {
        PathBuffer path;
        // place 0 is the user data folder, place 1 the temporary folder.
        const int fd = place == 0 ? openReport(when, path) : openFallbackReport(path);
        if (fd < 0) {
            // errno 0 (no user data folder) moves on without a message.
            if (errno) sayNotWritten(path.c_str(), errno);
            continue;
        }
        int error = writeReport(fd, when, signal, code, address, what, frames, count);
        // A close error counts only when writing had not already failed and it is not EINTR.
        if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
        if (!error) {
            announceReport(path.c_str());
            return;
        }
        ::unlink(path.c_str());
        sayNotWritten(path.c_str(), error);
    }
    // Kept nowhere on the disk: the report goes to the person who started the program.
    {
        Writer w(STDERR_FILENO);
        w.text("qingping: the crash report follows\n");
    }
    // Result ignored: standard error is the last place left.
    writeReport(STDERR_FILENO, when, signal, code, address, what, frames, count);
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    // Passed by pointer so reportOnce knows a fault address exists; a null pointer means the top
    // of the stack is used.
    const uintptr_t address = instructionPointer(context, info);
    reportOnce(signal, info ? info->si_code : 0, &address, nullptr);
    endWithSignal(signal);
}

void onTerminate()
{
    // Rethrows the current exception to read its text: std::exception and const char* give text,
    // any other type keeps "unknown exception". Unlike the signal path, this allocates.
    const char* what = "unknown exception";
    std::string text;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (const char* s) {
            text = s ? s : "";
        } catch (...) {
        }
        // An empty message also keeps "unknown exception"; text lives to the end of this function,
        // past the reportOnce call.
        if (!text.empty()) what = text.c_str();
    } else {
        what = "terminate called without an active exception";
    }
    reportOnce(0, 0, nullptr, what);
    // endWithSignal sets SIGABRT back to its default action first, so onFatalSignal is not
    // entered.
    endWithSignal(SIGABRT);
}

// Builds the OS line once at install, where allocation is allowed: PRETTY_NAME from
// /etc/os-release without its quotes, then uname's system, release and machine, as in "<pretty
// name> Linux <release> (x86_64)".
void describeSystem()
{
    char release[2048];
    const char* pretty = nullptr;
    size_t prettyLen = 0;
    if (readSmallFile("/etc/os-release", release, sizeof release)) {
        if (const char* p = std::strstr(release, "PRETTY_NAME=")) {
            p += std::strlen("PRETTY_NAME=");
            if (*p == '"') ++p;
            pretty = p;
            while (p[prettyLen] && p[prettyLen] != '"' && p[prettyLen] != '\n') ++prettyLen;
        }
    }
    struct utsname u {};
    // If uname fails nothing is stored, even when PRETTY_NAME was found.
    if (::uname(&u) != 0) return;
    std::string d;
    if (pretty) d.append(pretty, prettyLen).append(" ");
    d.append(u.sysname).append(" ").append(u.release).append(" (").append(u.machine).append(")");
    // Copies at most 511 bytes; the zero-initialised global supplies the terminator.
    std::strncpy(g_osDescription, d.c_str(), sizeof g_osDescription - 1);
}

} // namespace

bool CrashReporter::install()
{
    // Later calls return true without resetting anything.
    if (g_installed.exchange(true)) return true;
    g_firstReport = true;

    time_t t = ::time(nullptr);
    struct tm local {};
    // tm_gmtoff is the offset east of UTC in seconds, as it stands at install.
    if (::localtime_r(&t, &local)) g_utcOffsetSeconds = local.tm_gmtoff;
    // TMPDIR is used only when absolute and under 400 bytes, leaving room for the fallback file
    // name in a 1200-byte PathBuffer; otherwise "/tmp/" stays.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/' && std::strlen(tmp) < 400) {
        std::snprintf(g_fallbackFolder, sizeof g_fallbackFolder, "%s/", tmp);
    }
    // Located only: the folder is made when a report is written.
    const UserDataFolder folder = locateUserDataFolder(UserDataEnvironment::current());
    // A path of 1024 bytes or more leaves both folders empty, so reports go to the temporary
    // folder; "exception/" is appended directly to the path.
    if (!folder.path.empty() && folder.path.size() < sizeof g_userFolder) {
        std::snprintf(g_userFolder, sizeof g_userFolder, "%s", folder.path.c_str());
        std::snprintf(g_reportFolder, sizeof g_reportFolder, "%sexception/", folder.path.c_str());
    }
    describeSystem();

    // backtrace() loads its unwinder on first use; do that now, not in a handler.
    void* warm[2];
    ::backtrace(warm, 2);

    stack_t ss{};
    // sigaltstack applies to the calling thread only; other threads run the handler on their own
    // stacks.
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    ::sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    // SA_SIGINFO passes siginfo and the context to the handler; SA_ONSTACK moves it onto
    // g_altStack. The empty mask blocks no other signal during the handler; the caught signal
    // itself stays blocked.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : kFatalSignals) ::sigaction(s, &sa, nullptr);

    // Replaces whatever terminate handler was set before.
    std::set_terminate(onTerminate);
    return true;
}

std::string CrashReporter::reportFileName(const LocalTime& t)
{
    // Gives "exception/exception_" plus writeTime's form plus ".rpt", the same name openReport
    // builds under the user data folder.
    StringSink sink;
    {
        // The inner scope ends the Writer, flushing into the pipe, before take closes and reads
        // it.
        Writer w(sink.fd());
        w.text("exception/exception_");
        writeTime(w, t);
        w.text(".rpt");
    }
    return sink.take();
}

std::string CrashReporter::memoryLine(const MemoryFigures& m)
{
    StringSink sink;
    {
        Writer w(sink.fd());
        writeMemoryLine(w, m);
    }
    return sink.take();
}

std::string CrashReporter::signalName(int signal, int code)
{
    StringSink sink;
    {
        Writer w(sink.fd());
        writeSignalName(w, signal, code);
    }
    return sink.take();
}

CrashReporter::LocalTime CrashReporter::localTimeFromEpoch(int64_t secondsSinceEpoch, long utcOffsetSeconds)
{
    // Civil date from a day count (Howard Hinnant's algorithm): no libc, no locks.
    int64_t s = secondsSinceEpoch + utcOffsetSeconds;
    // Floors toward minus infinity so a time before the epoch lands on the earlier day with secs
    // in 0..86399: s = -1 gives days -1 and secs 86399.
    int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int64_t secs = s - days * 86400;
    // 719468 moves day 0 from the epoch to the start of a March-based year 0, so each leap day
    // falls at the end of its year.
    days += 719468;
    // An era is a 400-year cycle of 146097 days, floored for negative day counts.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    // Year of era, 0..399, from the day of era, allowing for leap days every 4, 100 and 400 years.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index from March (0) to February (11), with 153 days in every 5 months.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year.
    if (m <= 2) ++y;
    LocalTime t{};
    t.year = int(y);
    t.month = int(m);
    t.day = int(d);
    // secs 3725 gives 01:02:05.
    t.hour = int(secs / 3600);
    t.minute = int(secs / 60 % 60);
    t.second = int(secs % 60);
    return t;
}
