/*
 * Zeroes the player's record, the reserved block and the extended fields on construction and
 * reset; the digest wipe writes through a volatile pointer so the stores stay.
 */
#include "common/CGlobalUserInfo.h"

#include <cstring>

namespace {

// A wipe the optimiser may not drop.
void wipe(void* bytes, size_t size)
{
    volatile uint8_t* out = static_cast<volatile uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) out[i] = 0;
}

} // namespace

CGlobalUserInfo::CGlobalUserInfo()
{
    reset();
}

void CGlobalUserInfo::reset()
{
    std::memset(&_user, 0, sizeof _user);
    std::memset(_reserved, 0, sizeof _reserved);
    extendedValue = 0;
    extendedText.clear();
}

void CGlobalUserInfo::forgetPasswordDigest()
{
    wipe(_user.passwordDigest, sizeof _user.passwordDigest);
}
