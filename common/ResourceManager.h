#pragma once
// Owner of the shared picture resources and small caches: the texture
// atlases and their step-wise loading at start, enciphered single images,
// names of the standard pictures, the word filter, the custom-face cache and
// the society-name cache. UI thread only.

#include "common/CustomFaceCache.h"
#include "common/SocietyNameCache.h"
#include "common/WordFilter.h"
#include "engine/base/Data.h"

#include <cstdint>
#include <string>

class ICustomFaceObserver;
class ILoadingProgress;
class IPlazaRequests;

namespace cocos2d {
class Sprite;
}

class ResourceManager {
public:
    static constexpr const char* kWordFilterFile = "filter.stf";

    static constexpr unsigned kAtlasCount = 15;

    static ResourceManager* getInstance();

    // Atlas sets 0..14 ("common", "login", ... "message"): the enciphered
    // texture "<name>.pvr.ccz" and its frame list "<name>.plist". The atlas
    // key goes to the engine before every load. False for other numbers.
    bool loadAtlas(unsigned set);
    void unloadAtlas(unsigned set);
    static const char* getAtlasName(unsigned set);

    // Start-up loading: the loading screen registers itself, announces the
    // ten steps once, then calls loadNextStep on every tenth frame with its
    // frame counter; true once all steps are done.
    void setLoadingProgress(ILoadingProgress* progress) { _progress = progress; }
    void extendLoadingBar();
    bool loadNextStep(int frameCounter);

    // Fills the sprite from an XXTEA-enciphered image file (image key) and
    // caches the texture under the file name. False, sprite unchanged, when
    // the file is missing or cannot be deciphered or decoded.
    bool loadEncryptedImage(cocos2d::Sprite* sprite, const std::string& fileName);

    // Word filter. loadWordFilter starts an asynchronous read and returns at
    // once; the words arrive on the UI thread a few frames later. Until then
    // every text is clean.
    bool loadWordFilter();
    void onWordFilterLoaded(const cocos2d::Data& data);
    // Set once the filter file has been read, or found missing or unreadable
    // (which leaves the filter empty). Start-up waits for it.
    bool isLoaded() const { return _loaded; }
    bool isTextClean(const std::u16string& text) const;
    bool maskFilteredWords(std::u16string& text) const;

    // Names of standard pictures (sprite-frame names).
    static std::string getAvatarImageName(uint16_t faceId);
    static std::string getDanImageName(uint8_t dan);
    static std::u16string getInstituteName(int institute);
    static std::string getInstituteImageName(int id);
    static std::string getInstituteInfoImageName(int id);
    static std::string getSocietyLogoName(unsigned int n);
    // Every sprite helper passes frame names through here, so one place can
    // redirect picture names.
    static std::string getFrameName(const std::string& name);

    // The plaza registers itself while it exists (face and society-name
    // requests); screens and panels that show avatars register themselves
    // for arrived faces while they live.
    void setPlazaRequester(IPlazaRequests* requester);
    // A plaza on its way out gives the role up only while it is still its own.
    void dropPlazaRequester(IPlazaRequests* requester);
    void addCustomFaceObserver(ICustomFaceObserver* observer) { _faces.addObserver(observer); }
    void removeCustomFaceObserver(ICustomFaceObserver* observer) { _faces.removeObserver(observer); }

    // Custom faces (see CustomFaceCache). The display pattern: a non-zero
    // version is loaded into a zeroed block and shown with
    // setCustomFaceTexture; a miss shows the stock avatar until the face
    // arrives, which refreshes the open screens.
    bool requestCustomFace(uint32_t userId, uint32_t version) { return _faces.requestCustomFace(userId, version); }
    bool loadCustomFace(uint32_t userId, uint32_t version, tagCustomFaceData* out)
    {
        return _faces.loadCustomFace(userId, version, out);
    }
    void requestMissingFaces(const std::vector<tagCustomFaceIndex>& faces) { _faces.requestMissingFaces(faces); }
    const CustomFaceCache& faceCache() const { return _faces; }
    bool saveCustomFace(uint32_t userId, uint32_t version, uint32_t length, const void* bytes)
    {
        return _faces.saveCustomFace(userId, version, length, bytes);
    }
    bool setCustomFaceTexture(cocos2d::Sprite* sprite, uint32_t length, const void* bytes)
    {
        return _faces.setCustomFaceTexture(sprite, length, bytes);
    }
    // The shared texture of one face, made once for every row and panel.
    bool showCustomFace(cocos2d::Sprite* sprite, uint32_t userId, uint32_t version)
    {
        return _faces.showCustomFace(sprite, userId, version);
    }
    void onCustomFaceArrived(uint32_t userId, uint32_t version, const tagCustomFaceData* face)
    {
        _faces.onCustomFaceArrived(userId, version, face);
    }

    // Society names (see SocietyNameCache): loaded in start-up step 7, saved
    // when the program quits and by the society panel.
    const char16_t* getSocietyName(uint32_t societyId) { return _societyNames.getSocietyName(societyId); }
    void setSocietyName(uint32_t societyId, const std::u16string& name)
    {
        _societyNames.setSocietyName(societyId, name);
    }
    bool loadSocietyNames() { return _societyNames.loadSocietyNames(); }
    bool saveSocietyNames() { return _societyNames.saveSocietyNames(); }

private:
    ResourceManager() = default;
    void handAtlasKeyToEngine() const;
    void advanceLoadingBar();

    ILoadingProgress* _progress = nullptr;
    WordFilter _filterWords;
    CustomFaceCache _faces;
    SocietyNameCache _societyNames;
    bool _loaded = false;
};
