#pragma once
// Asks the player for an existing file to open. The answer comes later, on
// the UI thread: a full path, or nothing when the player cancelled or no
// chooser is to be had. Implementations never hand a name to a shell.

#include <functional>
#include <optional>
#include <string>

struct OpenFileRequest {
    std::u16string filterName = u"图像文件(*.bmp,*.jpg,*.png)";
    // Patterns without separators, as both choosers take them.
    std::string patterns[3] = {"*.bmp", "*.jpg", "*.png"};
    std::u16string title = u"打开";
};

class IOpenFileChooser {
public:
    using Answer = std::function<void(std::optional<std::string> path)>;

    virtual ~IOpenFileChooser() = default;
    virtual void chooseOpenFile(const OpenFileRequest& request, Answer answer) = 0;
};
