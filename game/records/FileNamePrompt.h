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

// A chooser's answer: a full path, or nothing.
using FileAnswer = std::function<void(std::optional<std::string> path)>;

// Opens the entry on host with `offered` in it. OK hands the typed text
// (UTF-8) and the answer to `typed`; a cancel, or no entry, answers nothing.
void askFileName(cocos2d::Node* host, const std::u16string& title, const std::string& offered, uint32_t maxLength,
                 FileAnswer answer, std::function<void(const std::string& text, const FileAnswer& answer)> typed);

// A short refusal on host.
void refuseFileName(cocos2d::Node* host, const std::u16string& text);
