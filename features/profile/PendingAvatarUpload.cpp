/*
 * Follows one avatar image expected to appear on disk. begin picks the image's file name. Each
 * poll keeps waiting while the file is missing; once it exists, poll reads it within the upload's
 * capacity, builds the upload message and forgets the name, and it refuses when either the read or
 * the build fails.
 */
#include "features/profile/AvatarUpload.h"

#include "engine/platform/BoundedFile.h"

namespace profile {

const std::string& PendingAvatarUpload::begin(int64_t unixTime)
{
    _name = customFaceFileName(unixTime, ++_counter);
    return _name;
}

PendingAvatarUpload::Poll PendingAvatarUpload::poll(const std::string& folder, uint32_t userId, uint8_t memberLevel,
                                                    std::vector<uint8_t>& message)
{
    if (_name.empty()) return Poll::Nothing;
    // Exactly one slash joins folder and name, and an empty folder leaves the bare name.
    const std::string path = folder.empty() || folder.back() == '/' ? folder + _name : folder + "/" + _name;
    // Nothing larger than the message's field is read, nor anything but a file.
    std::string bytes;
    const cocos2d::BoundedRead read = cocos2d::readFileWithin(path, kCustomFaceImageCapacity, bytes);
    if (read == cocos2d::BoundedRead::Missing) return Poll::Waiting;
    if (read != cocos2d::BoundedRead::Read) {
        clear();
        return Poll::Refused;
    }
    const bool built = buildCustomFaceUpload(userId, memberLevel, reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size(), message);
    clear();
    return built ? Poll::Ready : Poll::Refused;
}

} // namespace profile
