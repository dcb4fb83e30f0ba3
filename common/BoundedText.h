#pragma once
// Fixed UTF-16 fields of wire records end at their first 0 unit or at the
// field's end, whichever comes first; a server may leave out the terminator.
// Fields of packed records may sit at odd offsets, so they are addressed as
// bytes: fieldText(record, offsetof(Record, field), units).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

inline std::u16string boundedText(const void* field, size_t units)
{
    const auto* bytes = static_cast<const uint8_t*>(field);
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + i * sizeof unit, sizeof unit);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// Writes at most units - 1 characters and pads the field with zeros.
inline void storeBoundedText(void* field, size_t units, const std::u16string& text)
{
    if (units == 0) return;
    auto* bytes = static_cast<uint8_t*>(field);
    const size_t kept = text.size() < units - 1 ? text.size() : units - 1;
    std::memset(bytes, 0, units * sizeof(char16_t));
    std::memcpy(bytes, text.data(), kept * sizeof(char16_t));
}

template <typename Record>
std::u16string fieldText(const Record& record, size_t offset, size_t units)
{
    return boundedText(reinterpret_cast<const uint8_t*>(&record) + offset, units);
}

template <typename Record>
void storeFieldText(Record& record, size_t offset, size_t units, const std::u16string& text)
{
    storeBoundedText(reinterpret_cast<uint8_t*>(&record) + offset, units, text);
}
