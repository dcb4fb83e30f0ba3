/*
 * Shows a one-line PopupStringEdit holding the offered text and routes its result. Cancel answers
 * nothing, and OK passes the UTF-8 text to the typed handler together with the answer. Refusals
 * are a QuickMessageLayer toast shown for 1.5 seconds.
 */
#include "game/records/FileNamePrompt.h"

#include "common/TextHelpers.h"
#include "engine/2d/Node.h"
#include "engine/ui/UIEditBox.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

namespace {
// A z-order of 1000 draws the prompt above the host's children that have lower values.
constexpr int kFilePromptZ = 1000;
constexpr float kFileRefusalSeconds = 1.5f;
} // namespace

void askFileName(cocos2d::Node* host, const std::u16string& title, const std::string& offered, uint32_t maxLength,
                 FileAnswer answer, std::function<void(const std::string& text, const FileAnswer& answer)> typed)
{
    PopupStringEdit* prompt = PopupStringEdit::create(title, maxLength, false);
    if (!prompt) {
        answer(std::nullopt);
        return;
    }
    if (prompt->getEditBox()) prompt->getEditBox()->setText(offered.c_str());
    // The answer and the handler are captured by value, so they still exist when the callback
    // runs.
    prompt->setCallback([prompt, answer, typed](int result) {
        if (result != PopupLayer::kResultOk) {
            answer(std::nullopt);
            return;
        }
        // answer is not called here: typed receives it and decides what to answer.
        typed(toUtf8String(prompt->getText()), answer);
    });
    host->addChild(prompt, kFilePromptZ);
}

void refuseFileName(cocos2d::Node* host, const std::u16string& text)
{
    QuickMessageLayer::showOn(host, text, kFileRefusalSeconds);
}
