#include "common/CustomFaceCache.h"

#include "common/CGlobalUserInfo.h"
#include "common/ICustomFaceObserver.h"
#include "common/IPlazaRequests.h"
#include "common/PathHelpers.h"
#include "common/WireRead.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void writeWord(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

} // namespace

CustomFaceCache::FileCheck CustomFaceCache::readFaceFile(const uint8_t* bytes, size_t size, uint32_t version,
                                                         tagCustomFaceData* out)
{
    if (!bytes || size <= 4) return FileCheck::TooShort;
    if (size > kMaxFileSize) return FileCheck::TooLong;
    // The length word must fit the file, or readers of the block run past
    // the bytes the file had.
    if (size < kFileHeaderSize || readAt<uint32_t>(bytes + 4) > size - kFileHeaderSize) return FileCheck::LengthPastEnd;
    if (readAt<uint32_t>(bytes) != version) return FileCheck::OtherVersion;
    if (out) std::memcpy(out, bytes + 4, size - 4);
    return FileCheck::Usable;
}

std::string CustomFaceCache::faceFilePath(uint32_t userId)
{
    return getUserDataPath() + "customface/" + std::to_string(userId) + ".dat";
}

bool CustomFaceCache::wasRequested(uint32_t userId, uint32_t version) const
{
    // Every pair asked for is kept, so going back to an older version after
    // a newer one does not ask twice either.
    for (int i = 0; i < _requested.GetSize(); ++i) {
        const tagCustomFaceIndex* entry = _requested.GetAt(i);
        if (entry->userId == userId && entry->version == version) return true;
    }
    return false;
}

bool CustomFaceCache::requestCustomFace(uint32_t userId, uint32_t version)
{
    if (!_requester || wasRequested(userId, version)) return true;
    _requested.Add(tagCustomFaceIndex{userId, version});
    _requester->queueCustomFaceRequest(userId);
    return true;
}

bool CustomFaceCache::loadCustomFace(uint32_t userId, uint32_t version, tagCustomFaceData* out)
{
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string path = faceFilePath(userId);
    const long size = files->isFileExist(path) ? files->getFileSize(path) : -1;
    if (size <= 4 || size_t(size) > kMaxFileSize) {
        requestCustomFace(userId, version);
        return false;
    }
    const cocos2d::Data data = files->getDataFromFile(path);
    if (readFaceFile(data.getBytes(), size_t(data.getSize()), version, out) != FileCheck::Usable) {
        requestCustomFace(userId, version);
        return false;
    }
    return true;
}

bool CustomFaceCache::saveCustomFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes)
{
    if (length > kMaxCustomFaceBytes || (length > 0 && !bytes)) return false;
    createDirectoryIfMissing(getUserDataPath() + "customface/");
    std::vector<uint8_t> file(kFileHeaderSize + length);
    writeWord(file.data(), version);
    writeWord(file.data() + 4, length);
    if (length > 0) std::memcpy(file.data() + kFileHeaderSize, bytes, length);
    return cocos2d::FileUtils::getInstance()->writeBytesToFile(file.data(), file.size(), faceFilePath(userId));
}

bool CustomFaceCache::setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t length, const void* bytes)
{
    // Other players' uploads reach the decoder: only what fits a face block.
    if (!sprite || !bytes || length == 0 || length > kMaxCustomFaceBytes) return false;
    auto* image = new cocos2d::Image();
    cocos2d::Texture2D* texture = nullptr;
    if (image->initWithImageData(static_cast<const unsigned char*>(bytes), ssize_t(length))) {
        const std::string key = "CustomFace_" + std::to_string(_nextTextureNumber++);
        texture = cocos2d::TextureCache::getInstance()->addImage(image, key);
    }
    image->release();
    if (!texture) return false;
    sprite->setTexture(texture);
    sprite->setTextureRect(cocos2d::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    return true;
}

void CustomFaceCache::onCustomFaceArrived(uint32_t userId, uint32_t version, const tagCustomFaceData* face)
{
    CGlobalUserInfo* own = CGlobalUserInfo::instance;
    const bool ownFace = own && own->user().userId == userId;
    if (ownFace) {
        tagGlobalUserData& user = own->user();
        user.customFaceVersion = version;
        if (face) {
            std::memcpy(&user.customFace, face, sizeof user.customFace);
            if (user.customFace.length > kMaxCustomFaceBytes) user.customFace.length = kMaxCustomFaceBytes;
        }
    }
    // A copy: an observer may leave or join while it is told.
    const std::vector<ICustomFaceObserver*> observers = _observers;
    for (ICustomFaceObserver* observer : observers) {
        if (std::find(_observers.begin(), _observers.end(), observer) != _observers.end())
            observer->onCustomFaceArrived(userId, version, ownFace);
    }
}

void CustomFaceCache::setObserver(ICustomFaceObserver* observer)
{
    _observers.clear();
    if (observer) _observers.push_back(observer);
}

void CustomFaceCache::addObserver(ICustomFaceObserver* observer)
{
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end()) return;
    _observers.push_back(observer);
}

void CustomFaceCache::removeObserver(ICustomFaceObserver* observer)
{
    _observers.erase(std::remove(_observers.begin(), _observers.end(), observer), _observers.end());
}
