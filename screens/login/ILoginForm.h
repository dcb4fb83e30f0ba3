#pragma once
// What the login service needs from the login form: its state, its three
// logon buttons, what it sends, and where boxes and timers attach.

#include <string>

namespace cocos2d {
class Node;
}

struct LogonInput {
    std::u16string account; // the logon account buffer (16 units)
    std::u16string password; // typed password; empty when a remembered digest stands for it
    std::u16string rememberedDigest; // 32 hex digits of a remembered account, or empty
};

class ILoginForm {
public:
    virtual ~ILoginForm() = default;

    virtual bool isFormBuilt() const = 0;
    virtual bool isFormVisible() const = 0;
    // Quick-login, login and register buttons.
    virtual void setLogonButtonsEnabled(bool enabled) = 0;
    virtual LogonInput getLogonInput() const = 0;
    // Text of the account box (UTF-8).
    virtual std::string getAccountText() const = 0;
    // Full view: form shown, quick view hidden, logo at its full-form place.
    virtual void showFullForm() = 0;
    // Asked for the full view before the form is built.
    virtual void setRestorePending() = 0;
    // Parent of message boxes about the form, and owner of its timers; may be null.
    virtual cocos2d::Node* getFormNode() = 0;
};
