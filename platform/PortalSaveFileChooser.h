#pragma once
// The desktop's own save dialog through the XDG desktop portal's file
// chooser (D-Bus, org.freedesktop.portal.FileChooser.SaveFile). The answer
// arrives as a Response signal, read by a per-frame poll on the UI thread.
// The portal asks its own overwrite question. A dialog still open when
// another is asked for, or when the chooser ends, is closed.

#include "platform/ISaveFileChooser.h"

#include <memory>
#include <optional>
#include <string>

class PortalSaveFileChooser : public ISaveFileChooser {
public:
    // Null when there is no session bus or no portal on it.
    static std::unique_ptr<PortalSaveFileChooser> create();
    ~PortalSaveFileChooser() override;

    void chooseSaveFile(const SaveFileRequest& request, Answer answer) override;

    // "file:///a/b%20c.lib" -> "/a/b c.lib"; nothing for other schemes or bad escapes.
    static std::optional<std::string> pathFromUri(const std::string& uri);
    // The path with ".<extension>" appended when it lacks it.
    static std::string withExtension(const std::string& path, const std::string& extension);

private:
    struct Impl;
    explicit PortalSaveFileChooser(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};
