#pragma once
// The open dialog of a desktop without the file-chooser portal: zenity's
// file selection, else kdialog's, started with posix_spawn and an argument
// vector (never a shell). The chosen path is what the program prints; the
// player's cancel (exit 1), no output or a path that is not an existing file
// answers nothing. A program that could not show its window (it says it
// found no display, dies of a signal or exits with another code) hands the
// request to the next one. With no program left (none found, none that starts or
// shows) the request goes to the fallback chooser, else it ends as a cancel.
// poll() reads the answer without blocking; the chooser polls itself every
// frame unless told not to.

#include "platform/IOpenFileChooser.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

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
    // Starts the first program from `first` on that is installed and
    // starts; with none the fallback answers. True when one runs.
    bool startFrom(size_t first);
    std::vector<std::string> arguments(size_t which, const std::string& program) const;
    bool spawn(const std::string& program, std::vector<std::string> args);
    void closePipes();
    void finish(std::optional<std::string> path);
    void stopPolling();

    // Nothing to start: the fallback answers, or a cancel.
    void noProgram(const OpenFileRequest& request, Answer answer);

    std::string _searchPath;
    bool _pollEveryFrame;
    std::unique_ptr<IOpenFileChooser> _fallback;
    OpenFileRequest _request;
    size_t _running = 0; // which of the programs runs
    pid_t _child = -1;
    int _output = -1;
    int _errors = -1;
    std::string _read;
    std::string _complaints; // its error output
    Answer _answer;
};
