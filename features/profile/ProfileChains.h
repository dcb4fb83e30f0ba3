#pragma once
// The checks of the profile's text-entry chains, in the order the dialogs
// ask. Each returns the refusal toast, or an empty text to go on. Lengths
// count UTF-16 units, as the edit boxes do.

#include <functional>
#include <string>

using TextCleanCheck = std::function<bool(const std::u16string&)>;

namespace profilechain {

constexpr size_t kOldPasswordMax = 32;
constexpr size_t kNewPasswordMax = 15;
constexpr size_t kLoginPasswordMax = 32;
constexpr size_t kPhoneDigits = 11;
constexpr size_t kSignatureMax = 31;
constexpr size_t kGameNameMax = 10;
constexpr size_t kMessageMax = 99;

std::u16string checkOldPassword(const std::u16string& text);
std::u16string checkNewPassword(const std::u16string& text);
std::u16string checkRepeatPassword(const std::u16string& newPassword, const std::u16string& repeat);
// typedDigest against the stored one; an empty typed text ends the chain
// silently and is not checked here.
std::u16string checkLoginDigest(const std::u16string& typedDigest, const std::u16string& storedDigest);
std::u16string checkPhoneNumber(const std::u16string& text);
std::u16string checkSignature(const std::u16string& text, const TextCleanCheck& clean);
std::u16string checkGameName(const std::u16string& text, const std::u16string& current, const TextCleanCheck& clean);
std::u16string checkMessage(const std::u16string& text, const TextCleanCheck& clean);

// The 32 hex digits of a text's digest; empty when it cannot be made.
std::u16string digestOf(const std::u16string& text);
// Overwrites a typed secret before it is freed.
void wipeText(std::u16string& text);

} // namespace profilechain
