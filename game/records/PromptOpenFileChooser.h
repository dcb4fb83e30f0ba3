#pragma once
// The open dialog drawn with our own widgets, for desktops without a file
// dialog of their own: a path entry, the save prompt's twin. The typed path
// is taken as it is (no shell sees it): "~" stands for the home folder, a
// path that does not start with "/" is taken from the home folder, and a
// "file://" address is read as its path. A path that names no file, or a
// file of none of the request's patterns, is refused with a toast.

#include "platform/IOpenFileChooser.h"

#include <memory>
#include <optional>
#include <string>

namespace cocos2d {
class Node;
}

class PromptOpenFileChooser : public IOpenFileChooser {
public:
    static constexpr const char16_t* kNoSuchFile = u"找不到这个文件！";
    // Followed by the request's filter name and "！".
    static constexpr const char16_t* kWrongKind = u"只能打开";

    // host: the screen the entry and its refusals show on (not retained; it
    // owns the chooser). home: the folder "~" and relative paths start from;
    // $HOME when empty.
    explicit PromptOpenFileChooser(cocos2d::Node* host, std::string home = {});

    void chooseOpenFile(const OpenFileRequest& request, Answer answer) override;

    // The full path the typed text names, before any check of the file.
    static std::optional<std::string> fullPath(const std::string& typed, const std::string& home);
    // Whether the name matches one of the patterns ("*.png"), in any case.
    static bool matchesPatterns(const std::string& path, const OpenFileRequest& request);

private:
    void answerPath(const std::string& typed, const OpenFileRequest& request, const Answer& answer);

    cocos2d::Node* _host;
    std::string _home;
};

// The desktop's own open dialog where the desktop offers one (the portal),
// else zenity's or kdialog's, else the path entry on host.
std::unique_ptr<IOpenFileChooser> makeOpenFileChooser(cocos2d::Node* host);
