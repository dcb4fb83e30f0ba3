#pragma once
// What the two in-window file choosers share: the one-line entry a name or
// a path is typed into, and the toast that refuses what was typed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cocos2d {
class Node;
}

// Opens the entry on host with `offered` in it. The answer is the typed
// text (UTF-8) on OK, nothing on cancel or when no entry could be made.
void askFileName(cocos2d::Node* host, const std::u16string& title, const std::string& offered, uint32_t maxLength,
                 std::function<void(std::optional<std::string> text)> answer);

// A short refusal on host.
void refuseFileName(cocos2d::Node* host, const std::u16string& text);
