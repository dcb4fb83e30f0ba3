// Any bytes as another player's face: decoded within the face's limits or
// refused, never a read outside the bytes, and never more memory than a few
// rows of what the bytes declare (the fuzz run's memory limit is low, and so
// is the largest block it lets one allocation ask for). The seeds hold files
// that name their size twice, each format in its own way.
#include "engine/platform/PictureShrink.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::PictureRequest face;
    face.width = 96;
    face.height = 96;
    face.fit = cocos2d::PictureRequest::Fit::Within;
    face.maxSourcePixels = int64_t(512) * 512; // as the face cache asks
    face.maxWholePixels = face.maxSourcePixels;
    face.maxDecoderBytes = size_t(16) << 20;
    cocos2d::ShrunkPicture picture;
    if (cocos2d::shrinkPicture(data, size, face, picture) == cocos2d::PictureStatus::Ok) {
        if (picture.width < 1 || picture.width > 96 || picture.height < 1 || picture.height > 96 ||
            picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4)
            std::abort();
    }
    // Made larger and squeezed: every source pixel reaches several.
    cocos2d::PictureRequest odd = face;
    odd.fit = cocos2d::PictureRequest::Fit::Exactly;
    odd.width = 131;
    odd.height = 3;
    cocos2d::ShrunkPicture other;
    if (cocos2d::shrinkPicture(data, size, odd, other) == cocos2d::PictureStatus::Ok &&
        other.pixels.size() != size_t(131) * 3 * 4)
        std::abort();
    return 0;
}
