#pragma once
// The open dialog of a desktop without the file-chooser portal: zenity's
// file selection, else kdialog's, started with posix_spawn and an argument
// vector (never a shell). The chosen path is what the program prints; a
// non-zero exit, no output or a path that is not an existing file is a
// cancel. With neither program found (or none that starts) the request goes
// to the fallback chooser, else it ends as a cancel. poll() reads the answer
// without blocking; the chooser polls itself every frame unless told not to.

#include "platform/IOpenFileChooser.h"

#include <memory>
#include <string>
#include <sys/types.h>

class ProgramOpenFileChooser : public IOpenFileChooser {
public:
    // searchPath: the folders to look for the programs in, as in $PATH
    // (the environment's when empty).
    explicit ProgramOpenFileChooser(std::string searchPath = {}, bool pollEveryFrame = true,
                                    std::unique_ptr<IOpenFileChooser> fallback = nullptr);
    ~ProgramOpenFileChooser() override;

    void chooseOpenFile(const OpenFileRequest& request, Answer answer) override;
    // True while a chooser program runs.
    bool poll();

    // The full path of the first program found, empty when none.
    std::string findProgram(const char* name) const;

private:
    void finish(std::optional<std::string> path);
    void stopPolling();

    // Nothing to start: the fallback answers, or a cancel.
    void noProgram(const OpenFileRequest& request, Answer answer);

    std::string _searchPath;
    bool _pollEveryFrame;
    std::unique_ptr<IOpenFileChooser> _fallback;
    pid_t _child = -1;
    int _output = -1;
    std::string _read;
    Answer _answer;
};
