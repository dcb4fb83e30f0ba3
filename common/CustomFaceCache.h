#pragma once
// Uploaded player pictures: which (user, version) pairs have been asked of
// the server, the per-user cache files (FaceFile.h) and the textures made
// from them. UI thread only.

#include "common/CDArray.h"
#include "common/FaceFolderIndex.h"
#include "common/tagCustomFaceData.h"
#include "common/tagCustomFaceIndex.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d
class ICustomFaceObserver;
class IPlazaRequests;

class CustomFaceCache {
public:
    // Faces are drawn at most this large, and decoded straight to it.
    static constexpr int kFaceSide = 96;
    // Sixty-four kilobytes can declare any size (an 8 KB one-bit PNG holds 67
    // megapixels), so what a face may declare is bounded by the work its
    // decode costs on the UI thread, where fourteen faces may come at once:
    // 512 x 512 is a few milliseconds, and far above the 96 x 96 every upload
    // is made to. More is no face.
    static constexpr int64_t kMaxFaceSourcePixels = int64_t(512) * 512;

    // A face folder of more files than `mostIndexedFiles` is looked up face by face.
    explicit CustomFaceCache(size_t mostIndexedFiles = FaceFolderIndex::kMostFiles) : _folderIndex(mostIndexedFiles) {}

    // A plaza that stops asking takes its queue along: the faces it still
    // waited for are forgotten, so the next plaza asks for them again.
    void setRequester(IPlazaRequests* requester);
    IPlazaRequests* requester() const { return _requester; }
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
    // Requests each (user, version) whose cache file does not hold it, as
    // loadCustomFace does, for a crowd at once: the face folder is looked at
    // once, not once a face, and the requests go to the plaza together.
    void requestMissingFaces(const std::vector<tagCustomFaceIndex>& faces);
    // Writes the cache file; a face longer than 65,024 bytes is refused.
    bool saveCustomFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes);
    // Decodes the picture, at most 96 x 96, into a new texture
    // "CustomFace_<n>" and gives it to the sprite. False, sprite unchanged,
    // when it cannot be decoded or declares too much (a line on stderr).
    bool setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t length, const void* bytes);
    // The same for the face (user, version): one texture shared by every
    // sprite that shows it, decoded once; a face refused once stays refused.
    bool setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t userId, uint32_t version, uint32_t length,
                              const void* bytes);
    // Whether another player's picture can be drawn as a face (it is decoded
    // within the face's limits, and the result dropped).
    static bool isDrawableFace(const void* bytes, uint32_t length);
    // The display pattern in one call: the shared texture of (user, version)
    // when there is one, else the cache file decoded (a miss requests the
    // face). False, sprite unchanged, when there is no face to show.
    bool showCustomFace(cocos2d::Sprite* sprite, uint32_t userId, uint32_t version);
    // Drops the shared textures no sprite has held at two sweeps of different
    // frames, so a list that rebuilds its rows within a frame keeps its faces.
    // Showing a face sweeps, at most once a frame.
    void sweepUnusedFaces(unsigned frame);
    // A face has arrived from the plaza and has been saved.
    void onCustomFaceArrived(uint32_t userId, uint32_t version, const tagCustomFaceData* face);

    int requestedCount() const { return _requested.GetSize(); }
    unsigned nextTextureNumber() const { return _nextTextureNumber; }
    size_t sharedFaceCount() const { return _shown.size(); }
    const FaceFolderIndex& folderIndex() const { return _folderIndex; }

private:
    struct ShownFace {
        std::string key; // in the engine's texture cache; empty for a refused face
        unsigned unusedSince = 0; // frame + 1 when first seen unused, 0 while used
    };
    bool wasRequested(uint32_t userId, uint32_t version) const;
    // Every version of these users counts as never asked for.
    void forgetRequests(const std::vector<uint32_t>& userIds);
    // FaceFile::path with the user data folder prepared once a frame for the
    // same variables: a crowd of faced members looks up thousands of files in
    // a frame, and preparing the folder costs system calls each time.
    std::string lookupFilePath(uint32_t userId);
    const std::string& lookupFolder();
    // The face decoded into a new texture; null (and a line on stderr) when it cannot be.
    cocos2d::Texture2D* decodeFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes);

    CDArray<tagCustomFaceIndex> _requested;
    // The same pairs (user << 32 | version), looked up without a walk: a
    // crowd of faced members asks thousands in a row.
    std::unordered_set<uint64_t> _requestedPairs;
    IPlazaRequests* _requester = nullptr;
    std::vector<ICustomFaceObserver*> _observers;
    unsigned _nextTextureNumber = 1;
    std::map<std::pair<uint32_t, uint32_t>, ShownFace> _shown;
    unsigned _lastSweep = 0; // frame + 1
    std::string _folder; // the user data folder as prepared at _folderFrame
    std::string _folderVariables; // the variables that named it
    unsigned _folderFrame = 0; // frame + 1
    FaceFolderIndex _folderIndex;
};
