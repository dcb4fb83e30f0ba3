/*
 * Holds the process-wide shell pointer: setLoginShell replaces it, loginShell returns it.
 */
#include "screens/login/ILoginShell.h"

namespace {
ILoginShell* g_shell = nullptr;
} // namespace

ILoginShell* loginShell()
{
    return g_shell;
}

void setLoginShell(ILoginShell* shell)
{
    g_shell = shell;
}
