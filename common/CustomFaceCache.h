#pragma once
// Uploaded player pictures: which (user, version) pairs have been asked of
// the server, the per-user cache files "customface/<user id>.dat" in the user
// data folder (u32 version, u32 length n <= 65,024, n image bytes), and the
// textures made from them. UI thread only.

#include "common/CDArray.h"
#include "common/tagCustomFaceData.h"
#include "common/tagCustomFaceIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Sprite;
}
class ICustomFaceObserver;
class IPlazaRequests;

class CustomFaceCache {
public:
    static constexpr size_t kFileHeaderSize = 8;
    static constexpr size_t kMaxFileSize = kFileHeaderSize + kMaxCustomFaceBytes;

    enum class FileCheck { Usable, TooShort, TooLong, LengthPastEnd, OtherVersion };

    // Judges the bytes of a cache file for the wanted version; on Usable
    // copies everything after the version word into out.
    static FileCheck readFaceFile(const uint8_t* bytes, size_t size, uint32_t version, tagCustomFaceData* out);
    static std::string faceFilePath(uint32_t userId);

    void setRequester(IPlazaRequests* requester) { _requester = requester; }
    // Observers hear of every arrived face in the order they registered.
    // setObserver replaces them all with one (none for null).
    void setObserver(ICustomFaceObserver* observer);
    void addObserver(ICustomFaceObserver* observer);
    void removeObserver(ICustomFaceObserver* observer);

    // Asks the plaza for the face unless that (user, version) pair has been
    // asked already. Without a plaza nothing is asked or remembered, so the
    // face is asked for once a plaza exists. Always true.
    bool requestCustomFace(uint32_t userId, uint32_t version);
    // True and out filled when the cache file holds that version; otherwise
    // the face is requested and the answer is false.
    bool loadCustomFace(uint32_t userId, uint32_t version, tagCustomFaceData* out);
    // Writes the cache file; a face longer than 65,024 bytes is refused.
    bool saveCustomFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes);
    // Decodes the picture into a new texture "CustomFace_<n>" and gives it
    // to the sprite. False, sprite unchanged, when it cannot be decoded.
    bool setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t length, const void* bytes);
    // A face has arrived from the plaza and has been saved.
    void onCustomFaceArrived(uint32_t userId, uint32_t version, const tagCustomFaceData* face);

    int requestedCount() const { return _requested.GetSize(); }
    unsigned nextTextureNumber() const { return _nextTextureNumber; }

private:
    bool wasRequested(uint32_t userId, uint32_t version) const;

    CDArray<tagCustomFaceIndex> _requested;
    IPlazaRequests* _requester = nullptr;
    std::vector<ICustomFaceObserver*> _observers;
    unsigned _nextTextureNumber = 1;
};
