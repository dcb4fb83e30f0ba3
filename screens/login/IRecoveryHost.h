#pragma once
// What the recovery needs from the screen around it: the wall clock, the
// logon host, toasts and the phone-number popup.

#include <cstdint>
#include <functional>
#include <string>

class IRecoveryHost {
public:
    // result: 1 OK, 2 cancel; phone: the entered text (UTF-16).
    using PhoneCallback = std::function<void(int result, const std::u16string& phone)>;

    virtual ~IRecoveryHost() = default;
    // Seconds since 1970.
    virtual int64_t now() const = 0;
    // The host of the login service's connection.
    virtual std::string logonHost() const = 0;
    virtual void showToast(const std::u16string& text) = 0;
    virtual void askPhoneNumber(PhoneCallback callback) = 0;
};
