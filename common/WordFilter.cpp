/*
 * Keeps a list of UTF-16 words loaded from a semicolon-separated UTF-8 buffer. It can test a text
 * for any of them, or replace each occurrence with as many asterisks.
 */
#include "common/WordFilter.h"

#include "common/TextHelpers.h"

#include <cstring>

void WordFilter::addWordsFromFile(const unsigned char* bytes, size_t size)
{
    if (!bytes) {
        return;
    }
    // The text ends at the first NUL byte, or at size.
    const void* zero = std::memchr(bytes, 0, size);
    const size_t length = zero ? size_t(static_cast<const unsigned char*>(zero) - bytes) : size;
    const char* text = reinterpret_cast<const char*>(bytes);

    size_t start = 0;
    // Only words followed by ';' are taken: "ab;cd" adds "ab" and drops "cd".
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ';') {
            continue;
        }
        if (i > start) {
            // A malformed sequence keeps what converted before it.
            std::u16string word = toWideString(std::string(text + start, i - start));
            if (!word.empty()) {
                _words.push_back(std::move(word));
            }
        }
        start = i + 1;
    }
}

bool WordFilter::isTextClean(const std::u16string& text) const
{
    for (const std::u16string& word : _words) {
        if (text.find(word) != std::u16string::npos) {
            return false;
        }
    }
    return true;
}

bool WordFilter::maskFilteredWords(std::u16string& text) const
{
    bool replaced = false;
    for (const std::u16string& word : _words) {
        // A word of asterisks would be found again in its own mask forever;
        // masking it would change nothing anyway.
        if (word.find_first_not_of(u'*') == std::u16string::npos) {
            continue;
        }
        // After each replacement the search restarts from the beginning. With word "aa", "aaa"
        // becomes "**a" and nothing more.
        for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word)) {
            text.replace(at, word.size(), word.size(), u'*');
            replaced = true;
        }
    }
    // True means nothing was masked.
    return !replaced;
}
