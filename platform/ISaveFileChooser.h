#pragma once
// Asks the player where to save a file. The answer comes later, on the UI
// thread: a full path, or nothing when the player cancelled. Implementations
// never hand a chosen name to a shell.

#include <functional>
#include <optional>
#include <string>

struct SaveFileRequest {
    std::u16string filterName = u"五子棋棋谱文件(*.lib)";
    std::string pattern = "*.lib";
    std::u16string title = u"保存";
    // Appended (with its dot) to a name without it.
    std::string defaultExtension = "lib";
    // The file name the caller chose last time; offered again.
    std::string lastName;
    // Ask before replacing an existing file.
    bool confirmOverwrite = true;
};

class ISaveFileChooser {
public:
    using Answer = std::function<void(std::optional<std::string> path)>;

    virtual ~ISaveFileChooser() = default;
    virtual void chooseSaveFile(const SaveFileRequest& request, Answer answer) = 0;
};
