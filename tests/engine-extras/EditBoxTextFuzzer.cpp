// Clipboard and IME text reach the edit box unchecked: any bytes must be
// filtered without a crash, and the limits must hold afterwards.

#include "engine/ui/UIEditBoxText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    using cocos2d::ui::EditBoxText;
    EditBoxText::Rules rules;
    rules.maxLength = int(data[0] % 70) - 1;
    rules.singleLine = data[1] & 1;
    rules.digitsOnly = data[1] & 2;
    rules.allowDecimalPoint = data[1] & 4;
    EditBoxText text;
    text.setRules(rules);
    std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    size_t half = input.size() / 2;
    text.insert(input.substr(0, half));
    text.moveLeft();
    text.setComposition(input.substr(half), int(data[1] >> 3) - 1);
    text.display(U'*');
    text.clearComposition();
    text.insert(input.substr(half));
    text.backspace();
    text.deleteForward();
    std::string out = text.getText();
    if (rules.maxLength >= 0 && text.length() > size_t(rules.maxLength)) std::abort();
    if (EditBoxText::decode(out).size() != text.length()) std::abort(); // output is valid UTF-8
    return 0;
}
