// Entry point. The crash reporter is installed by a static initializer so a
// failure anywhere from here on leaves a report.

#include "shell/AppDelegate.h"
#include "shell/crash/CrashReporter.h"

namespace {
const bool crashReporterInstalled = CrashReporter::install();
} // namespace

int main()
{
    (void)crashReporterInstalled;
    AppDelegate app;
    return cocos2d::Application::getInstance()->run();
}
