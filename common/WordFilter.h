#pragma once
// The list of forbidden words and the two checks made with it. Words match as
// exact UTF-16 code units anywhere in a text: no case folding, no boundaries.

#include <cstddef>
#include <string>
#include <vector>

class WordFilter {
public:
    // Appends the words of a filter file: UTF-8 text up to its first zero
    // byte, each word followed by ';'. Empty pieces and text after the last
    // ';' are not words.
    void addWordsFromFile(const unsigned char* bytes, size_t size);

    // False as soon as one word occurs in the text.
    bool isTextClean(const std::u16string& text) const;

    // Replaces each occurrence of each word, in list order, by as many '*' as
    // the word has units; true when nothing was replaced.
    bool maskFilteredWords(std::u16string& text) const;

    const std::vector<std::u16string>& getWords() const { return _words; }

private:
    std::vector<std::u16string> _words;
};
