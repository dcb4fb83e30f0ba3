#pragma once
// The desktop's own open dialog through the XDG desktop portal's file
// chooser (D-Bus, org.freedesktop.portal.FileChooser.OpenFile). Everything
// on the bus happens on a thread of its own: finding the portal, the call,
// and the wait for the request's Response signal, which has a limit. The
// answer is handed over on the UI thread by poll(), every frame unless told
// not to. A session bus without the portal (not running, and not started
// by the bus within the call limit) hands the request to the fallback
// chooser, and without one it ends as a cancel.

#include "platform/IOpenFileChooser.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class PortalOpenFileChooser : public IOpenFileChooser {
public:
    struct Options {
        // The bus to use; the session bus when empty.
        std::string busAddress;
        // How long the player may keep the dialog open; past it the request
        // is closed and counts as a cancel.
        std::chrono::milliseconds responseLimit = std::chrono::minutes(30);
        bool pollEveryFrame = true;
    };

    explicit PortalOpenFileChooser(std::unique_ptr<IOpenFileChooser> fallback);
    PortalOpenFileChooser(std::unique_ptr<IOpenFileChooser> fallback, Options options);
    ~PortalOpenFileChooser() override;

    void chooseOpenFile(const OpenFileRequest& request, Answer answer) override;
    // Hands over a finished answer; true while the portal is still asked.
    bool poll();

    // "file:///a/b%20c.png" -> "/a/b c.png"; nothing for any other URI.
    static std::optional<std::string> pathFromUri(const std::string& uri);

private:
    struct Worker;
    void finish(std::optional<std::string> path);
    void stopPolling();
    // Waits for a worker that has answered, or leaves one that has not to end by itself.
    void endWorker(bool abandon);

    std::unique_ptr<IOpenFileChooser> _fallback;
    Options _options;
    std::shared_ptr<Worker> _worker;
    std::thread _thread;
    OpenFileRequest _request;
    Answer _answer;
    unsigned _serial = 0;
};
