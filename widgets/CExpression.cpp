/*
 * Stores an emoticon's codes in fixed zero-padded slots and reads each one back by its recorded
 * length.
 */
#include "widgets/CExpression.h"

CExpression::CExpression() = default;

void CExpression::setCode(int slot, const std::u16string& code)
{
    if (slot < 0 || slot >= kCodeSlots) return;
    size_t n = code.size();
    if (n > size_t(kCodeUnits - 1)) {
        n = kCodeUnits - 1;
        // A cut at 7 units that would end on a high surrogate drops that unit too, so only 6 are
        // stored.
        if (code[n - 1] >= 0xD800 && code[n - 1] <= 0xDBFF) --n; // keep pairs whole
    }
    for (size_t i = 0; i < size_t(kCodeUnits); ++i) codes[slot][i] = i < n ? code[i] : u'\0';
    codeLength[slot] = int32_t(n);
}

std::u16string CExpression::code(int slot) const
{
    if (slot < 0 || slot >= kCodeSlots) return {};
    return std::u16string(codes[slot], size_t(codeLength[slot]));
}
