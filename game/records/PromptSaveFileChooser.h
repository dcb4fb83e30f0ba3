#pragma once
// The save dialog drawn with our own widgets, for desktops without a file
// dialog of their own: a name prompt that saves into a records folder under
// the player's documents folder. A name with "/", NUL or a leading "." is
// refused; ".lib" is appended when missing; an existing file is replaced
// only after "文件已存在，是否覆盖？" is answered yes.

#include "platform/ISaveFileChooser.h"

#include <memory>
#include <optional>
#include <string>

namespace cocos2d {
class Node;
}

class PromptSaveFileChooser : public ISaveFileChooser {
public:
    static constexpr const char16_t* kOverwriteQuestion = u"文件已存在，是否覆盖？";
    static constexpr const char16_t* kRefusedName = u"文件名不可用！";

    // host: the screen the prompt and its questions show on (not retained;
    // it owns the chooser). folder: where records go; empty for the default.
    explicit PromptSaveFileChooser(cocos2d::Node* host, std::string folder = {});

    void chooseSaveFile(const SaveFileRequest& request, Answer answer) override;

    const std::string& folder() const { return _folder; }

    // The XDG documents folder (else the home folder) + "/qingping-records".
    static std::string defaultFolder();
    // The file name to save under, or nothing for a name that is refused.
    static std::optional<std::string> acceptName(const std::string& name, const std::string& extension);

private:
    void answerName(const std::string& name, const SaveFileRequest& request, const Answer& answer);

    cocos2d::Node* _host;
    std::string _folder;
};

// The desktop's own save dialog where the desktop offers one (the portal),
// else the in-game prompt on host.
std::unique_ptr<ISaveFileChooser> makeSaveFileChooser(cocos2d::Node* host);
