#pragma once
// What the login service needs from the registration form.

#include "screens/login/LogonRequests.h"

#include <string>

namespace cocos2d {
class Node;
}

class IRegisterForm {
public:
    virtual ~IRegisterForm() = default;

    virtual bool isFormVisible() const = 0;
    // Register and back buttons.
    virtual void setSubmitButtonsEnabled(bool enabled) = 0;
    virtual RegisterInput getRegisterInput() const = 0;
    // Text of the account box (UTF-8).
    virtual std::string getAccountText() const = 0;
    virtual cocos2d::Node* getFormNode() = 0;
};
