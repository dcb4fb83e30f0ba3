// A program that crashes on purpose, in the way its argument names.
#include "shell/crash/CrashReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const bool reporterInstalled = CrashReporter::install();

namespace {
struct Base {
    Base() { callPure(); }
    virtual ~Base() = default;
    virtual void pure() = 0;
    void callPure() { pure(); }
};
struct Derived : Base {
    void pure() override {}
};

__attribute__((noinline)) void dereferenceNull(volatile int* p)
{
    *p = 42;
}
} // namespace

int main(int argc, char** argv)
{
    (void)reporterInstalled;
    const char* mode = argc > 1 ? argv[1] : "";
    if (!std::strcmp(mode, "segv")) dereferenceNull(nullptr);
    if (!std::strcmp(mode, "throw")) throw "Arguments Exception";
    if (!std::strcmp(mode, "abort")) std::abort();
    if (!std::strcmp(mode, "pure")) Derived d;
    if (!std::strcmp(mode, "twice")) {
        // A crash while reporting must not write a second report.
        dereferenceNull(nullptr);
    }
    std::puts("no crash");
    return 0;
}
