#pragma once
// The text being edited in an EditBox, apart from any drawing: committed
// characters (Unicode code points), the caret, and the IME composition that
// is shown at the caret but not part of the text. Input is filtered before it
// is committed: malformed UTF-8 and control characters are dropped, newlines
// too on a single line, non-digits in digit modes, and what would pass the
// maximum length (in characters) is cut off.

#include <cstddef>
#include <string>

namespace cocos2d {
namespace ui {

class EditBoxText {
public:
    struct Rules {
        int maxLength = -1; // characters; < 0 = no limit
        bool singleLine = true;
        bool digitsOnly = false;
        bool allowDecimalPoint = false;
    };

    void setRules(const Rules& rules) { _rules = rules; }
    const Rules& getRules() const { return _rules; }

    // Replaces the text as given (only malformed UTF-8 is dropped); caret at the end.
    void setText(const std::string& utf8);
    std::string getText() const;
    size_t length() const { return _text.size(); }
    size_t caret() const { return _caret; }

    // Commits at the caret whatever the rules let through; the number of characters taken.
    size_t insert(const std::string& utf8);
    // What insert would take from the input, without changing anything.
    std::u32string filter(const std::string& utf8) const;

    bool backspace();
    bool deleteForward();
    void moveLeft();
    void moveRight();
    void moveHome() { _caret = 0; }
    void moveEnd() { _caret = _text.size(); }

    // cursor: the IME's cursor inside the composition (characters).
    void setComposition(const std::string& utf8, int cursor);
    void clearComposition()
    {
        _composition.clear();
        _compositionCursor = 0;
    }
    const std::u32string& composition() const { return _composition; }
    bool isComposing() const { return !_composition.empty(); }

    // The characters shown: text with the composition at the caret; mask != 0 replaces each.
    std::u32string display(char32_t mask = 0) const;
    // Positions in display(): where the composition starts and where the caret is drawn.
    size_t displayCompositionStart() const { return _caret; }
    size_t displayCaret() const { return _caret + _compositionCursor; }

    // Tolerant UTF-8 decoding: malformed sequences, surrogates and overlong forms are skipped.
    static std::u32string decode(const std::string& utf8);
    static std::string encode(const std::u32string& text);

private:
    std::u32string _text;
    size_t _caret = 0;
    std::u32string _composition;
    size_t _compositionCursor = 0;
    Rules _rules;
};

} // namespace ui
} // namespace cocos2d
