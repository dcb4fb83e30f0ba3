// Any bytes as a filter file, then the same bytes (as UTF-16 units)
// masked with the words found: no crash, no endless masking, no plain word left.
#include "common/WordFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12) {
        return 0;
    }
    WordFilter filter;
    filter.addWordsFromFile(data, size);

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text += char16_t(data[i] | data[i + 1] << 8);
    }
    const std::u16string original = text;
    const bool unchanged = filter.maskFilteredWords(text);
    if (text.size() != original.size() || unchanged != (text == original)) {
        std::abort();
    }
    // Masks only add asterisks, so no word free of them can be left. (A word
    // holding one may be formed by a later word's mask.)
    for (const std::u16string& word : filter.getWords()) {
        if (word.find(u'*') == std::u16string::npos && text.find(word) != std::u16string::npos) {
            std::abort();
        }
    }
    return 0;
}
