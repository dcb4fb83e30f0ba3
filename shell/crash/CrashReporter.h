#pragma once
// Turns a crash into a plain-text report in the "exception" folder of the
// user data folder (a new file in $TMPDIR when that cannot be written), says
// on standard error where it is, and ends the process with a failing status.
// A report that cannot be written whole (a full disk) is removed and said;
// when it fits in neither folder, it is written to standard error instead.
//
// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are caught on an
// alternate stack; uncaught C++ exceptions (including the bare "Arguments
// Exception" text that CDArray throws) go through std::terminate. The signal
// path uses only async-signal-safe calls and formats into fixed buffers.

#include <cstddef>
#include <cstdint>
#include <string>

class CrashReporter {
public:
    // Installs the handlers once; later calls do nothing. Returns true so it
    // can initialise a static before main runs.
    static bool install();

    // Pieces of the report, exposed so their formats can be checked.
    struct LocalTime {
        int year, month, day, hour, minute, second;
    };
    struct MemoryFigures {
        unsigned long loadPercent;
        unsigned long totalPhysicalKB, availablePhysicalKB;
        unsigned long totalVirtualKB, availableVirtualKB;
        unsigned long workingSetMinKB, workingSetMaxKB;
    };
    // Relative to the user data folder.
    static std::string reportFileName(const LocalTime& t);
    static std::string memoryLine(const MemoryFigures& m);
    static std::string signalName(int signal, int code);
    static LocalTime localTimeFromEpoch(int64_t secondsSinceEpoch, long utcOffsetSeconds);
};
