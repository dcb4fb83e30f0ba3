#pragma once
// The emoticon table read from "expression.ini": entries start at "NB", skip
// four bytes and hold a UTF-8 code up to the carriage return; ids follow the
// file order. The first 40 are the small emoticons, the rest the big ones.

#include "common/CDArray.h"
#include "widgets/CExpression.h"

#include <cstddef>
#include <string>

class CExpressionManager {
public:
    static constexpr const char* kFileName = "expression.ini";
    static constexpr int kSmallCount = 40;

    struct Match {
        int32_t offset = 0; // of the "#"
        int32_t length = 0; // "#" plus the code
        const CExpression* expression = nullptr;
    };

    static CExpressionManager* getInstance();

    CExpressionManager() = default;
    CExpressionManager(const CExpressionManager&) = delete;
    CExpressionManager& operator=(const CExpressionManager&) = delete;
    virtual ~CExpressionManager();

    // Reads "expression.ini" from the search paths; a missing file leaves the table empty.
    bool load();
    // Appends the entries of a file's bytes; sets loaded.
    bool loadFromData(const char* data, size_t size);
    bool isLoaded() const { return _loaded; }
    // Empties the table and marks it not loaded.
    void clear();

    int count() const { return _entries.GetSize(); }
    const CExpression* getExpression(uint16_t index) const;
    // What a chat input takes after its "#" for emoticon `index`: the first
    // filled code slot (the table fills one per emoticon). Loads the table
    // first; false when there is no such emoticon.
    bool inputCode(uint16_t index, std::u16string& code);
    // 0 none, 1 small, 2 big; the first "#" that starts a known code wins,
    // and at it the longest code (the earliest emoticon among equals).
    int findExpression(const char16_t* text, size_t length, Match& match) const;
    int findExpression(const std::u16string& text, Match& match) const
    {
        return findExpression(text.data(), text.size(), match);
    }

private:
    CDArray<CExpression*> _entries;
    bool _loaded = false;

    static CExpressionManager* s_instance;
};
