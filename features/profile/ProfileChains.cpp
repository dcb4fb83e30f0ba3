/*
 * Implements the profile dialogs' text checks, each returning a refusal toast or an empty text to
 * pass. It also provides the digest and wipe helpers that keep typed secrets from lingering in
 * memory.
 */
#include "features/profile/ProfileChains.h"

#include "common/MD5.h"

namespace profilechain {

namespace {
// A missing filter lets every text through.
bool chainTextClean(const TextCleanCheck& clean, const std::u16string& text)
{
    return !clean || clean(text);
}
} // namespace

std::u16string checkOldPassword(const std::u16string& text)
{
    // Old passwords need 3 units and new ones need 6, so "abcde" passes the first check and fails
    // the second.
    return text.size() < 3 ? u"密码长度过短，请重新输入！" : u"";
}

std::u16string checkNewPassword(const std::u16string& text)
{
    return text.size() < 6 ? u"密码长度过短，请重新输入！" : u"";
}

std::u16string checkRepeatPassword(const std::u16string& newPassword, const std::u16string& repeat)
{
    return repeat != newPassword ? u"两次输入的密码不一致，请重新输入！" : u"";
}

std::u16string checkLoginDigest(const std::u16string& typedDigest, const std::u16string& storedDigest)
{
    // An empty typed digest never matches.
    if (typedDigest.empty() || typedDigest != storedDigest) return u"请输入的登录密码有误！";
    return u"";
}

std::u16string checkPhoneNumber(const std::u16string& text)
{
    return text.size() != kPhoneDigits ? u"请输入正确的手机号码！" : u"";
}

std::u16string checkSignature(const std::u16string& text, const TextCleanCheck& clean)
{
    if (!chainTextClean(clean, text)) return u"个性签名中含有敏感字符，请重新输入！";
    return u"";
}

std::u16string checkGameName(const std::u16string& text, const std::u16string& current, const TextCleanCheck& clean)
{
    // The checks run in order, so an unchanged name is reported before its length, and the filter
    // runs last.
    if (text == current) return u"和原游戏名相同，请重新输入！";
    if (text.size() < 2 || text.size() > kGameNameMax) return u"游戏名2~10个字，请重新输入！";
    if (text.find(u' ') != std::u16string::npos) return u"游戏名不能包含空格，请重新输入！";
    if (!chainTextClean(clean, text)) return u"游戏名中含有敏感字符，请重新输入！";
    return u"";
}

std::u16string checkMessage(const std::u16string& text, const TextCleanCheck& clean)
{
    if (!chainTextClean(clean, text)) return u"消息中含有敏感字符，请重新输入！";
    return u"";
}

std::u16string digestOf(const std::u16string& text)
{
    // Sized for 32 hex digits plus a terminator; this copy is zeroed once the returned string
    // holds the digest.
    char16_t out[33] = {};
    if (!md5HexString(text.c_str(), out)) return u"";
    std::u16string digest(out);
    for (char16_t& unit : out) unit = 0;
    return digest;
}

void wipeText(std::u16string& text)
{
    for (char16_t& unit : text) unit = 0;
    text.clear();
}

} // namespace profilechain
