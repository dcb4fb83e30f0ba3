#pragma once
// The checks of the registration form, first failing one wins. Lengths are
// UTF-16 units: account 6..15, nickname 2..10, password 6..16; no blanks in
// account or nickname; account, password and nickname pass the word filter.

#include <functional>
#include <string>

struct RegistrationFields {
    std::u16string account;
    std::u16string nickname;
    std::u16string password;
};

// The message for the first failing check; empty when everything passes.
std::u16string checkRegistration(const RegistrationFields& fields,
                                 const std::function<bool(const std::u16string&)>& isTextClean);
