#pragma once
// XXTEA (the published "corrected block TEA") on 32-bit words under a
// 128-bit key. Used by the atlas container; n must be at least 2.

#include <cstddef>
#include <cstdint>

namespace cocos2d {

void xxteaEncipherWords(uint32_t* words, size_t n, const uint32_t key[4]);
void xxteaDecipherWords(uint32_t* words, size_t n, const uint32_t key[4]);

} // namespace cocos2d
