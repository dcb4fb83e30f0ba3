#pragma once
// One emoticon: its id (which names its picture "%03d.gif") and up to three
// codes that follow "#" in a chat text.

#include <cstdint>
#include <string>

class CExpression {
public:
    static constexpr int kCodeSlots = 3;
    static constexpr int kCodeUnits = 8; // a code and its terminating zero

    CExpression();
    virtual ~CExpression() = default;

    // Longer codes are cut to kCodeUnits - 1 units (never inside a surrogate pair).
    void setCode(int slot, const std::u16string& code);
    std::u16string code(int slot) const;

    uint16_t id = 0xFFFF;
    int32_t codeLength[kCodeSlots] = {0, 0, 0};
    char16_t codes[kCodeSlots][kCodeUnits] = {};
};
