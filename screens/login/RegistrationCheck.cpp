/*
 * Runs the registration checks in a fixed order and returns the first failure's message; the word
 * filter is passed in, so the checks need no resource manager.
 */
#include "screens/login/RegistrationCheck.h"

std::u16string checkRegistration(const RegistrationFields& fields,
                                 const std::function<bool(const std::u16string&)>& isTextClean)
{
    // Sizes count UTF-16 units, so a character outside the basic plane counts as two.
    const size_t account = fields.account.size();
    const size_t nickname = fields.nickname.size();
    const size_t password = fields.password.size();
    if (account < 6 || account > 15) return u"账号长度6~15位！";
    if (nickname < 2 || nickname > 10) return u"昵称长度2~10个字！";
    if (password < 6) return u"密码长度至少6位！";
    if (password > 16) return u"密码长度至多16位！";
    // Only the plain space is rejected here; other blank characters pass this check.
    if (fields.account.find(u' ') != std::u16string::npos) return u"账号不能包含空格！";
    if (fields.nickname.find(u' ') != std::u16string::npos) return u"昵称不能包含空格！";
    // The filter runs only after every length and space check has passed.
    if (!isTextClean(fields.account)) return u"账号中含有敏感字符，请重新输入！";
    if (!isTextClean(fields.password)) return u"密码中含有敏感字符，请重新输入！";
    if (!isTextClean(fields.nickname)) return u"昵称中含有敏感字符，请重新输入！";
    return std::u16string();
}
