/*
 * Asks for a record's file name, checks it, places it in one folder and answers the full path,
 * asking before an existing file is replaced. answerName checks the name askFileName returns; a
 * refused name gets a toast and an empty answer. The folder comes from the XDG user-dirs file when
 * it names an existing absolute folder, else from $HOME.
 */
#include "game/records/PromptSaveFileChooser.h"

#include "common/PathHelpers.h"
#include "engine/2d/Node.h"
#include "engine/platform/BoundedFile.h"
#include "game/records/FileNamePrompt.h"
#include "platform/PortalSaveFileChooser.h"
#include "widgets/PopupMessage.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

using namespace cocos2d;

namespace {
constexpr int kPopupZ = 1000;
constexpr uint32_t kNameLength = 255;

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    // An unset or empty $HOME falls back to the current folder.
    return home && *home ? home : ".";
}

// XDG_DOCUMENTS_DIR from the user's user-dirs.dirs ("$HOME/..." or absolute).
std::string documentsFolder()
{
    const std::string home = homeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME, else $HOME/.config, as the XDG base-directory rules set.
    const std::string config = configHome && *configHome ? configHome : home + "/.config";
    // A few lines; read without blocking and within a bound, as the user's own files are.
    std::string text;
    // The bound is 64 << 10, that is 65536 bytes.
    cocos2d::readFileWithin(config + "/user-dirs.dirs", size_t(64) << 10, text);
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(in, line)) {
        // Only a line that starts with the key itself counts, and the first such line decides.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        const size_t quote = value.find('"');
        if (quote == std::string::npos) break;
        value.resize(quote);
        // Example: "$HOME/Documents" becomes /home/p/Documents for home /home/p.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // A relative or missing folder gives the home folder instead.
        if (!value.empty() && value[0] == '/' && fileExists(value)) return value;
        break;
    }
    return home;
}
} // namespace

PromptSaveFileChooser::PromptSaveFileChooser(Node* host, std::string folder)
    : _host(host), _folder(folder.empty() ? defaultFolder() : std::move(folder))
{
}

std::string PromptSaveFileChooser::defaultFolder()
{
    return documentsFolder() + "/qingping-records";
}

std::optional<std::string> PromptSaveFileChooser::acceptName(const std::string& name, const std::string& extension)
{
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string suffix = "." + extension;
    // Example with extension "lib": "game" gives game.lib and "game.lib" stays; the compare is
    // case-sensitive, so "game.LIB" becomes game.LIB.lib.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name;
    return name + suffix;
}

void PromptSaveFileChooser::chooseSaveFile(const SaveFileRequest& request, Answer answer)
{
    askFileName(_host, request.title, request.lastName, kNameLength, std::move(answer),
                [this, request](const std::string& name, const Answer& answer) { answerName(name, request, answer); });
}

void PromptSaveFileChooser::answerName(const std::string& name, const SaveFileRequest& request, const Answer& answer)
{
    const std::optional<std::string> fileName = acceptName(name, request.defaultExtension);
    if (!fileName) {
        refuseFileName(_host, kRefusedName);
        answer(std::nullopt);
        return;
    }
    createDirectoryIfMissing(_folder);
    const std::string path = _folder + "/" + *fileName;
    // Without the overwrite question in the request, an existing file is answered as well.
    if (!request.confirmOverwrite || !fileExists(path)) {
        answer(path);
        return;
    }
    PopupMessage* question = PopupMessage::create(request.title, kOverwriteQuestion, 2, 0);
    // A question that could not be made counts as a cancel.
    if (!question) {
        answer(std::nullopt);
        return;
    }
    // The callback holds its own copies of path and answer, since answerName has returned by the
    // time the player replies.
    question->setCallback([path, answer](int result) {
        if (result == PopupLayer::kResultYes)
            answer(path);
        else
            answer(std::nullopt);
    });
    _host->addChild(question, kPopupZ);
}

std::unique_ptr<ISaveFileChooser> makeSaveFileChooser(Node* host)
{
    if (std::unique_ptr<PortalSaveFileChooser> portal = PortalSaveFileChooser::create()) return portal;
    return std::make_unique<PromptSaveFileChooser>(host);
}
