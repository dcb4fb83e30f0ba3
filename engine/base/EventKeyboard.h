/*
 * Keyboard event carrying a key code and whether the key went down or up. Dispatch picks
 * onKeyPressed or onKeyReleased from isPressed.
 */
#pragma once
// Key press or release. Key codes keep the engine's classic numbering, which
// callers compare as numbers (Escape is 6, Enter is 164).

#include "engine/base/Event.h"

namespace cocos2d {

class EventKeyboard : public Event {
public:
    // Some enumerators share a value, such as KEY_BACK with KEY_ESCAPE, and the left keys with the
    // plain shift, ctrl and alt. A switch on KeyCode can therefore name only one of each pair.
    enum class KeyCode {
        KEY_NONE = 0, KEY_PAUSE = 1, KEY_SCROLL_LOCK = 2, KEY_PRINT = 3, KEY_SYSREQ = 4, KEY_BREAK = 5,
        KEY_ESCAPE = 6, KEY_BACK = 6, KEY_BACKSPACE = 7, KEY_TAB = 8, KEY_BACK_TAB = 9, KEY_RETURN = 10,
        KEY_CAPS_LOCK = 11, KEY_SHIFT = 12, KEY_LEFT_SHIFT = 12, KEY_RIGHT_SHIFT = 13, KEY_CTRL = 14,
        KEY_LEFT_CTRL = 14, KEY_RIGHT_CTRL = 15, KEY_ALT = 16, KEY_LEFT_ALT = 16, KEY_RIGHT_ALT = 17,
        KEY_MENU = 18, KEY_HYPER = 19, KEY_INSERT = 20, KEY_HOME = 21, KEY_PG_UP = 22, KEY_DELETE = 23,
        KEY_END = 24, KEY_PG_DOWN = 25, KEY_LEFT_ARROW = 26, KEY_RIGHT_ARROW = 27, KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29, KEY_NUM_LOCK = 30, KEY_KP_PLUS = 31, KEY_KP_MINUS = 32, KEY_KP_MULTIPLY = 33,
        KEY_KP_DIVIDE = 34, KEY_KP_ENTER = 35, KEY_KP_HOME = 36, KEY_KP_UP = 37, KEY_KP_PG_UP = 38,
        KEY_KP_LEFT = 39, KEY_KP_FIVE = 40, KEY_KP_RIGHT = 41, KEY_KP_END = 42, KEY_KP_DOWN = 43,
        KEY_KP_PG_DOWN = 44, KEY_KP_INSERT = 45, KEY_KP_DELETE = 46,
        // KEY_F2 through KEY_F12 count up implicitly from 47, so KEY_F12 is 58.
        KEY_F1 = 47, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
        KEY_SPACE = 59, KEY_EXCLAM = 60, KEY_QUOTE = 61, KEY_NUMBER = 62, KEY_DOLLAR = 63, KEY_PERCENT = 64,
        KEY_CIRCUMFLEX = 65, KEY_AMPERSAND = 66, KEY_APOSTROPHE = 67, KEY_LEFT_PARENTHESIS = 68,
        KEY_RIGHT_PARENTHESIS = 69, KEY_ASTERISK = 70, KEY_PLUS = 71, KEY_COMMA = 72, KEY_MINUS = 73,
        KEY_PERIOD = 74, KEY_SLASH = 75,
        // The digits run implicitly from 76, so KEY_9 is 85.
        KEY_0 = 76, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
        KEY_COLON = 86, KEY_SEMICOLON = 87, KEY_LESS_THAN = 88, KEY_EQUAL = 89, KEY_GREATER_THAN = 90,
        KEY_QUESTION = 91, KEY_AT = 92,
        // The capitals run implicitly from 93, so KEY_CAPITAL_Z is 118.
        KEY_CAPITAL_A = 93, KEY_CAPITAL_B, KEY_CAPITAL_C, KEY_CAPITAL_D, KEY_CAPITAL_E, KEY_CAPITAL_F,
        KEY_CAPITAL_G, KEY_CAPITAL_H, KEY_CAPITAL_I, KEY_CAPITAL_J, KEY_CAPITAL_K, KEY_CAPITAL_L, KEY_CAPITAL_M,
        KEY_CAPITAL_N, KEY_CAPITAL_O, KEY_CAPITAL_P, KEY_CAPITAL_Q, KEY_CAPITAL_R, KEY_CAPITAL_S, KEY_CAPITAL_T,
        KEY_CAPITAL_U, KEY_CAPITAL_V, KEY_CAPITAL_W, KEY_CAPITAL_X, KEY_CAPITAL_Y, KEY_CAPITAL_Z,
        KEY_LEFT_BRACKET = 119, KEY_BACK_SLASH = 120, KEY_RIGHT_BRACKET = 121, KEY_UNDERSCORE = 122,
        KEY_GRAVE = 123,
        // The letters run implicitly from 124, so KEY_Z is 149.
        KEY_A = 124, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
        KEY_LEFT_BRACE = 150, KEY_BAR = 151, KEY_RIGHT_BRACE = 152, KEY_TILDE = 153, KEY_EURO = 154,
        KEY_POUND = 155, KEY_YEN = 156, KEY_MIDDLE_DOT = 157, KEY_SEARCH = 158, KEY_DPAD_LEFT = 159,
        KEY_DPAD_RIGHT = 160, KEY_DPAD_UP = 161, KEY_DPAD_DOWN = 162, KEY_DPAD_CENTER = 163, KEY_ENTER = 164,
        KEY_PLAY = 165,
    };

    // The event is tagged KEYBOARD so dispatchEvent routes it to keyboard listeners.
    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

// Callers compare these values as numbers. Inserting or deleting an enumerator inside an implicit
// run would shift every later value, and these asserts then fail at compile time.
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_ESCAPE) == 6, "key numbering");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_F12) == 58, "key numbering");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_9) == 85, "key numbering");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_Z) == 118, "key numbering");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_Z) == 149, "key numbering");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_ENTER) == 164, "key numbering");

} // namespace cocos2d
