/*
 * Keeps three kinds of face state in step: the (user, version) pairs asked of the plaza, the
 * per-user cache files, and the textures decoded from them. loadCustomFace and requestMissingFaces
 * consult the file or the folder index and fall back to requestCustomFace, which records each pair
 * in both _requested and _requestedPairs before queuing it; forgetRequests prunes both together.
 * showCustomFace sweeps idle textures, then reuses the shared texture in _shown or reads the file
 * and decodes it through setCustomFaceTexture. onCustomFaceArrived updates the stored own face,
 * then tells the observers.
 */
#include "common/CustomFaceCache.h"

#include "common/CGlobalUserInfo.h"
#include "common/FaceFile.h"
#include "common/ICustomFaceObserver.h"
#include "common/IPlazaRequests.h"
#include "common/PathHelpers.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The variables are joined with a zero byte after each, so an unset one counts as empty and
// APPDATA "ab" differs from APPDATA "a" with XDG_DATA_HOME "b". In the same frame and with the
// same values, the folder prepared earlier is returned; storing frame + 1 keeps 0 meaning never
// prepared.
const std::string& CustomFaceCache::lookupFolder()
{
    std::string variables;
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        variables.append(value ? value : "").push_back('\0');
    }
    const unsigned frame = cocos2d::Director::getInstance()->getTotalFrames() + 1;
    if (frame != _folderFrame || variables != _folderVariables) {
        _folder = FaceFile::folder();
        _folderVariables = std::move(variables);
        _folderFrame = frame;
    }
    return _folder;
}

std::string CustomFaceCache::lookupFilePath(uint32_t userId)
{
    return lookupFolder() + FaceFile::name(userId);
}

// User 5 at version 2 becomes the key 5 << 32 | 2, which is distinct for every pair.
bool CustomFaceCache::wasRequested(uint32_t userId, uint32_t version) const
{
    // Every pair asked for is kept, so going back to an older version after
    // a newer one does not ask twice either.
    return _requestedPairs.count(uint64_t(userId) << 32 | version) != 0;
}

void CustomFaceCache::setRequester(IPlazaRequests* requester)
{
    // Only a change of requester forgets anything; setting the same one again keeps every record.
    if (_requester && _requester != requester) forgetRequests(_requester->waitingCustomFaceRequests());
    _requester = requester;
}

// Compacts _requested in place, keeping its order, and erases the same pairs from _requestedPairs:
// with [(1,1), (2,1), (1,2)] and users [1], the list becomes [(2,1)] and two keys leave the set.
void CustomFaceCache::forgetRequests(const std::vector<uint32_t>& userIds)
{
    if (userIds.empty()) return;
    const std::unordered_set<uint32_t> users(userIds.begin(), userIds.end());
    int kept = 0;
    for (int i = 0; i < _requested.GetSize(); ++i) {
        const tagCustomFaceIndex face = *_requested.GetAt(i);
        if (users.count(face.userId) != 0) {
            _requestedPairs.erase(uint64_t(face.userId) << 32 | face.version);
            continue;
        }
        *_requested.GetAt(kept++) = face;
    }
    _requested.SetSize(kept);
}

bool CustomFaceCache::requestCustomFace(uint32_t userId, uint32_t version)
{
    if (!_requester || wasRequested(userId, version)) return true;
    _requested.Add(tagCustomFaceIndex{userId, version});
    _requestedPairs.insert(uint64_t(userId) << 32 | version);
    _requester->queueCustomFaceRequest(userId);
    return true;
}

bool CustomFaceCache::loadCustomFace(uint32_t userId, uint32_t version, tagCustomFaceData* out)
{
    // One open, judged on what it opened: a FIFO swapped in for the file
    // after a look at its name would hold the UI thread for good.
    std::string bytes;
    // A missing file, one that cannot be read within FaceFile::kMaxSize, or one not usable for
    // this version all end in a request.
    if (cocos2d::readFileWithin(lookupFilePath(userId), FaceFile::kMaxSize, bytes) != cocos2d::BoundedRead::Read ||
        FaceFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), version, out) !=
            FaceFile::Check::Usable) {
        requestCustomFace(userId, version);
        return false;
    }
    return true;
}

void CustomFaceCache::requestMissingFaces(const std::vector<tagCustomFaceIndex>& faces)
{
    // A pair asked for already would only be looked up; without a plaza
    // nothing would be asked.
    if (!_requester || faces.empty()) return;
    // When the index cannot serve this folder, each face's own file header is read instead.
    const bool indexed = _folderIndex.refresh(lookupFolder());
    // Requests are held so that the loop's requests go to the plaza together; nothing returns
    // between this call and the release below.
    _requester->holdCustomFaceRequests(true);
    for (const tagCustomFaceIndex& face : faces) {
        if (wasRequested(face.userId, face.version)) continue;
        FaceFolderIndex::Header header;
        const bool held = indexed ? _folderIndex.holds(face.userId, face.version)
                                  : FaceFolderIndex::readHeader(lookupFilePath(face.userId), header) &&
                FaceFolderIndex::headerHolds(header, face.version);
        if (!held) requestCustomFace(face.userId, face.version);
    }
    _requester->holdCustomFaceRequests(false);
}

bool CustomFaceCache::saveCustomFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes)
{
    if (length > kMaxCustomFaceBytes || (length > 0 && !bytes)) return false;
    // The folder is prepared afresh here rather than taken from lookupFolder, and it is created if
    // missing.
    const std::string folder = FaceFile::folder();
    createDirectoryIfMissing(folder);
    // The file is the header followed by the bytes: 1,000 bytes make a file of kHeaderSize +
    // 1,000, and a zero length writes the header alone.
    std::vector<uint8_t> file(FaceFile::kHeaderSize + length);
    FaceFile::writeHeader(file.data(), version, length);
    if (length > 0) std::memcpy(file.data() + FaceFile::kHeaderSize, bytes, length);
    if (!cocos2d::FileUtils::getInstance()->writeBytesToFile(file.data(), file.size(), folder + FaceFile::name(userId)))
        return false;
    // Only a successful write is noted, which keeps the folder index in step with the files on
    // disk.
    _folderIndex.noteWritten(folder, userId, version, length);
    return true;
}

namespace {

void giveTexture(cocos2d::Sprite* sprite, cocos2d::Texture2D* texture)
{
    sprite->setTexture(texture);
    // The rect covers the whole new texture, whatever size the sprite showed before.
    sprite->setTextureRect(cocos2d::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

// The same limits serve both the check and the drawing: a fit within 96 x 96, at most 512 x 512
// source pixels, and 16 << 20 = 16,777,216 bytes for the decoder.
cocos2d::PictureRequest faceRequest()
{
    cocos2d::PictureRequest request;
    request.width = CustomFaceCache::kFaceSide;
    request.height = CustomFaceCache::kFaceSide;
    request.fit = cocos2d::PictureRequest::Fit::Within;
    request.maxSourcePixels = CustomFaceCache::kMaxFaceSourcePixels;
    request.maxWholePixels = CustomFaceCache::kMaxFaceSourcePixels;
    request.maxDecoderBytes = size_t(16) << 20;
    return request;
}

} // namespace

bool CustomFaceCache::isDrawableFace(const void* bytes, uint32_t length)
{
    if (!bytes || length == 0 || length > kMaxCustomFaceBytes) return false;
    cocos2d::ShrunkPicture picture;
    return cocos2d::shrinkPicture(static_cast<const unsigned char*>(bytes), length, faceRequest(), picture) ==
        cocos2d::PictureStatus::Ok;
}

// The image is released whichever way the decode goes; on success the texture cache keeps the
// texture.
cocos2d::Texture2D* CustomFaceCache::decodeFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes)
{
    auto* image = new cocos2d::Image();
    const cocos2d::PictureStatus status =
        image->initWithImageDataShrunk(static_cast<const unsigned char*>(bytes), length, faceRequest());
    cocos2d::Texture2D* texture = nullptr;
    if (status == cocos2d::PictureStatus::Ok) {
        auto* textures = cocos2d::TextureCache::getInstance();
        // A key someone else took would hand back his texture.
        std::string key = "CustomFace_" + std::to_string(_nextTextureNumber++);
        while (textures->getTextureForKey(key)) key = "CustomFace_" + std::to_string(_nextTextureNumber++);
        // _nextTextureNumber ends one past the number in the key used, and the shared
        // setCustomFaceTexture relies on this to rebuild the key.
        texture = textures->addImage(image, key);
    } else {
        int width = 0, height = 0;
        const bool sized = cocos2d::readPictureSize(static_cast<const unsigned char*>(bytes), length, width, height);
        std::fprintf(stderr, "custom face of user %u (version %u, %u bytes%s%s) is not drawn: %s\n", userId, version,
                     length, sized ? ", " : "",
                     sized ? (std::to_string(width) + " x " + std::to_string(height)).c_str() : "",
                     status == cocos2d::PictureStatus::TooLarge ? "too large" : "unreadable");
    }
    image->release();
    return texture;
}

bool CustomFaceCache::setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t length, const void* bytes)
{
    // Other players' uploads reach the decoder: only what fits a face block.
    if (!sprite || !bytes || length == 0 || length > kMaxCustomFaceBytes) return false;
    // User and version 0 only reach the stderr message; this texture is never entered in _shown,
    // so each call decodes anew.
    cocos2d::Texture2D* texture = decodeFace(0, 0, length, bytes);
    if (!texture) return false;
    giveTexture(sprite, texture);
    return true;
}

bool CustomFaceCache::setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t userId, uint32_t version, uint32_t length,
                                           const void* bytes)
{
    if (!sprite) return false;
    auto* textures = cocos2d::TextureCache::getInstance();
    const auto face = std::make_pair(userId, version);
    // A recorded face with an empty key was refused once and is refused again without decoding; a
    // live texture is reused and marked as used.
    auto shown = _shown.find(face);
    if (shown != _shown.end()) {
        if (shown->second.key.empty()) return false;
        if (cocos2d::Texture2D* texture = textures->getTextureForKey(shown->second.key)) {
            shown->second.unusedSince = 0;
            giveTexture(sprite, texture);
            return true;
        }
        _shown.erase(shown); // the texture cache let it go
    }
    // A call without bytes, as the reuse call from showCustomFace makes, ends here when the shared
    // texture has gone.
    if (!bytes || length == 0 || length > kMaxCustomFaceBytes) return false;
    cocos2d::Texture2D* texture = decodeFace(userId, version, length, bytes);
    ShownFace entry;
    // This is the key decodeFace just used, since its counter stands one past it.
    if (texture) entry.key = "CustomFace_" + std::to_string(_nextTextureNumber - 1);
    // A refused face is recorded too, with an empty key.
    _shown[face] = entry;
    if (!texture) return false;
    giveTexture(sprite, texture);
    return true;
}

bool CustomFaceCache::showCustomFace(cocos2d::Sprite* sprite, uint32_t userId, uint32_t version)
{
    if (!sprite || version == 0) return false;
    sweepUnusedFaces(cocos2d::Director::getInstance()->getTotalFrames());
    const auto shown = _shown.find(std::make_pair(userId, version));
    // A refused face or a live shared texture needs no file read, because both are answered from
    // _shown.
    if (shown != _shown.end() &&
        (shown->second.key.empty() || cocos2d::TextureCache::getInstance()->getTextureForKey(shown->second.key)))
        return setCustomFaceTexture(sprite, userId, version, 0, nullptr);
    // The face block is 64 KB: on the heap, not on the stack.
    std::unique_ptr<tagCustomFaceData> block(new (std::nothrow) tagCustomFaceData);
    if (!block) return false;
    block->length = 0;
    if (!loadCustomFace(userId, version, block.get())) return false;
    return setCustomFaceTexture(sprite, userId, version, block->length, block->image);
}

void CustomFaceCache::sweepUnusedFaces(unsigned frame)
{
    // Seen unused at two different frames: no row was rebuilt in between.
    if (frame + 1 == _lastSweep) return;
    _lastSweep = frame + 1;
    auto* textures = cocos2d::TextureCache::getInstance();
    for (auto it = _shown.begin(); it != _shown.end();) {
        ShownFace& face = it->second;
        // A refused face has no texture and falls to the else branch, so the sweep never removes
        // it.
        cocos2d::Texture2D* texture = face.key.empty() ? nullptr : textures->getTextureForKey(face.key);
        // The texture cache no longer has this key, so the entry is dropped and the face is
        // decoded again when next shown.
        if (!face.key.empty() && !texture) {
            it = _shown.erase(it);
            continue;
        }
        // A texture held only by the texture cache at frame 10 gets unusedSince 11. At frame 10
        // again it stays; at frame 11 it is removed. Any further holder resets the mark to 0.
        if (texture && texture->getReferenceCount() == 1) {
            if (face.unusedSince != 0 && face.unusedSince != frame + 1) {
                textures->removeTextureForKey(face.key);
                it = _shown.erase(it);
                continue;
            }
            if (face.unusedSince == 0) face.unusedSince = frame + 1;
        } else {
            face.unusedSince = 0;
        }
        ++it;
    }
}

void CustomFaceCache::onCustomFaceArrived(uint32_t userId, uint32_t version, const tagCustomFaceData* face)
{
    CGlobalUserInfo* own = CGlobalUserInfo::instance;
    // Only the user held by CGlobalUserInfo updates the stored copy, and the version is set even
    // when no data came.
    const bool ownFace = own && own->user().userId == userId;
    if (ownFace) {
        tagGlobalUserData& user = own->user();
        user.customFaceVersion = version;
        if (face) {
            std::memcpy(&user.customFace, face, sizeof user.customFace);
            // The copied length is clamped so later readers of the stored face stay within
            // kMaxCustomFaceBytes.
            if (user.customFace.length > kMaxCustomFaceBytes) user.customFace.length = kMaxCustomFaceBytes;
        }
    }
    // A copy: an observer may leave or join while it is told.
    const std::vector<ICustomFaceObserver*> observers = _observers;
    for (ICustomFaceObserver* observer : observers) {
        // An observer removed during the loop is skipped; one added during it hears only of later
        // faces.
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
    // Null and an observer already listed are ignored, so each observer is told once.
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end()) return;
    _observers.push_back(observer);
}

void CustomFaceCache::removeObserver(ICustomFaceObserver* observer)
{
    _observers.erase(std::remove(_observers.begin(), _observers.end(), observer), _observers.end());
}
