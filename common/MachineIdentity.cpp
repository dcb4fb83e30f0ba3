/*
 * Gives the installation a lasting identifier: 16 random bytes written as 32 upper-case hex
 * digits, made once and then read back from the user-default store as UTF-16.
 */
#include "common/MachineIdentity.h"

#include "common/TextHelpers.h"
#include "engine/platform/UserDefault.h"

#include <sys/random.h>

#include <cstdint>
#include <random>

std::string MachineIdentity::makeRandom()
{
    uint8_t bytes[16] = {};
    // A short or failed read from the kernel source falls back to std::random_device for all 16
    // bytes.
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        std::random_device device;
        for (auto& byte : bytes) byte = uint8_t(device());
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

std::u16string MachineIdentity::get()
{
    auto* store = cocos2d::UserDefault::getInstance();
    std::string stored = store->getStringForKey(kKey);
    if (stored.empty()) {
        stored = makeRandom();
        store->setStringForKey(kKey, stored);
    }
    std::u16string id = toWideString(stored);
    // A stored value longer than 32 units is cut to 32.
    if (id.size() > 32) id.resize(32);
    return id;
}
