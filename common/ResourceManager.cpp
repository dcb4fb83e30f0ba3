/*
 * Loads and names the shared pictures. It maps atlas numbers to file pairs and hands the atlas key
 * to the engine before each load. Start-up runs as ten numbered steps that also move the loading
 * bar. Single images are deciphered into cached textures, and word-filter, face and society-name
 * work is forwarded to their caches. Start-up expects setLoadingProgress and extendLoadingBar
 * before loadNextStep; without a registered progress object the steps still load, but no bar
 * moves.
 */
#include "common/ResourceManager.h"

#include "common/CParameterGlobal.h"
#include "common/ILoadingProgress.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by atlas set number; the order must stay in step with the numbers used in loadNextStep.
const char* const kAtlasNames[ResourceManager::kAtlasCount] = {"common", "login", "user",      "item",       "game",
                                                               "plaza",  "room",  "puzzle",    "collection", "society",
                                                               "bet",    "match", "institute", "arena",      "message"};

constexpr int kLoadingSteps = 10;

} // namespace

ResourceManager* ResourceManager::getInstance()
{
    static ResourceManager instance;
    return &instance;
}

const char* ResourceManager::getAtlasName(unsigned set)
{
    // Numbers from kAtlasCount up give null, which loadAtlas and unloadAtlas treat as no set.
    return set < kAtlasCount ? kAtlasNames[set] : nullptr;
}

void ResourceManager::handAtlasKeyToEngine() const
{
    uint32_t parts[4];
    if (!KeySettings::getInstance()->getAtlasKey(parts)) {
        return; // enciphered atlases then fail to load in the engine
    }
    for (int i = 0; i < 4; ++i) {
        cocos2d::ZipUtils::setPvrEncryptionKeyPart(i, parts[i]);
    }
}

bool ResourceManager::loadAtlas(unsigned set)
{
    // The key goes first, even for an unknown set, so the engine can decipher the .pvr.ccz when
    // the frame list pulls it in.
    handAtlasKeyToEngine();
    const char* name = getAtlasName(set);
    if (!name) {
        return false;
    }
    const std::string base(name);
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", base + ".pvr.ccz");
    return true;
}

void ResourceManager::unloadAtlas(unsigned set)
{
    if (const char* name = getAtlasName(set)) {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(std::string(name) + ".plist");
    }
}

void ResourceManager::setPlazaRequester(IPlazaRequests* requester)
{
    _faces.setRequester(requester);
    _societyNames.setRequester(requester);
}

void ResourceManager::dropPlazaRequester(IPlazaRequests* requester)
{
    // The faces cache's requester stands for both caches, because setPlazaRequester sets the two
    // together.
    if (_faces.requester() == requester) setPlazaRequester(nullptr);
}

void ResourceManager::extendLoadingBar()
{
    if (!_progress) {
        return;
    }
    // Each call adds ten steps to the total, so a screen that announces once gets a bar of 10; for
    // example, 3 done of 10 shows 30 percent.
    _progress->loadingTotal += kLoadingSteps;
    _progress->setLoadingPercent(_progress->loadingDone * 100 / _progress->loadingTotal);
}

void ResourceManager::advanceLoadingBar()
{
    if (!_progress) {
        return;
    }
    _progress->loadingDone += 1;
    // Guards the division when no steps were announced.
    if (_progress->loadingTotal > 0) {
        _progress->setLoadingPercent(_progress->loadingDone * 100 / _progress->loadingTotal);
    }
}

bool ResourceManager::loadNextStep(int frameCounter)
{
    // Frame counters 0..9 give step 0 and 70..79 give step 7 (society names); 100 and above
    // finish.
    const int step = frameCounter / 10;
    switch (step) {
    case 0:
        loadAtlas(5); // plaza
        break;
    case 1:
        loadAtlas(15); // no such set: hands over the key only
        break;
    case 2:
        loadAtlas(2); // user
        break;
    case 3:
        loadAtlas(3); // item
        break;
    case 4:
        loadAtlas(12); // institute
        break;
    case 5:
        loadAtlas(10); // bet
        break;
    case 6:
        loadAtlas(9); // society
        break;
    case 7: loadSocietyNames(); break;
    default:
        // 8 and 9 only move the bar.
        break;
    }
    // Steps 0..9 each advance the bar by one. From step 10 on nothing more loads and the sound
    // settings are applied.
    if (step < kLoadingSteps) {
        advanceLoadingBar();
        return false;
    }
    auto* settings = cocos2d::UserDefault::getInstance();
    // The stored flags mean off and the global parameters mean on, so each is inverted into 0 or
    // 1. Without a global parameter object they are read but not applied.
    const bool musicOff = settings->getBoolForKey("ShutDownSoundBG", false);
    const bool effectsOff = settings->getBoolForKey("ShutDownSoundEvent", false);
    if (CParameterGlobal* parameters = CParameterGlobal::instance) {
        parameters->musicOn = musicOff ? 0 : 1;
        parameters->soundEffectsOn = effectsOff ? 0 : 1;
    }
    return true;
}

bool ResourceManager::loadEncryptedImage(cocos2d::Sprite* sprite, const std::string& fileName)
{
    auto* files = cocos2d::FileUtils::getInstance();
    if (!sprite || !files->isFileExist(fileName)) {
        return false;
    }
    const cocos2d::Data data = files->getDataFromFile(fileName);
    if (data.isNull()) {
        return false;
    }
    size_t plainLength = 0;
    unsigned char* plain =
        xxteaDecrypt(data.getBytes(), size_t(data.getSize()), KeySettings::getInstance()->getImageKey(), &plainLength);
    // A failed decipher returns before the sprite is touched.
    if (!plain) {
        return false;
    }
    auto* image = new cocos2d::Image();
    const bool decoded = image->initWithImageData(plain, ssize_t(plainLength));
    // The plain buffer is given back with std::free as soon as decoding is done, whether or not it
    // succeeded.
    std::free(plain);
    // The texture is cached under the file name, so a later load of the same file can find it in
    // the TextureCache.
    cocos2d::Texture2D* texture = decoded ? cocos2d::TextureCache::getInstance()->addImage(image, fileName) : nullptr;
    // The image is released on both the decoded and the failed path, after addImage has had it.
    image->release();
    if (!texture) {
        return false;
    }
    sprite->setTexture(texture);
    // The rect spans the whole texture, replacing whatever part of a texture the sprite showed
    // before.
    sprite->setTextureRect(cocos2d::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    return true;
}

bool ResourceManager::loadWordFilter()
{
    cocos2d::FileUtils::getInstance()->getDataFromFile(kWordFilterFile,
                                                       [this](cocos2d::Data data) { onWordFilterLoaded(data); });
    return true;
}

void ResourceManager::onWordFilterLoaded(const cocos2d::Data& data)
{
    if (!data.isNull()) {
        _filterWords.addWordsFromFile(data.getBytes(), size_t(data.getSize()));
    }
    // Set even when the data is null, so start-up does not wait forever on a missing filter file.
    _loaded = true;
}

bool ResourceManager::isTextClean(const std::u16string& text) const
{
    return _filterWords.isTextClean(text);
}

bool ResourceManager::maskFilteredWords(std::u16string& text) const
{
    return _filterWords.maskFilteredWords(text);
}

std::string ResourceManager::getAvatarImageName(uint16_t faceId)
{
    // Faces wrap every 12: 0..5 are boys 0..5 and 6..11 are girls 0..5. For example, face 20 gives
    // 8 and avatar_girl_2.png.
    const int face = faceId % 12;
    if (face < 6) {
        return "avatar_boy_" + std::to_string(face) + ".png";
    }
    return "avatar_girl_" + std::to_string(face - 6) + ".png";
}

std::string ResourceManager::getDanImageName(uint8_t dan)
{
    // Dan values outside 1..9, including 0, show dan_1.png.
    const int shown = (dan >= 1 && dan <= 9) ? dan : 1;
    return "dan_" + std::to_string(shown) + ".png";
}

std::u16string ResourceManager::getInstituteName(int institute)
{
    static const char16_t* const kNames[12] = {u"丽江棋院", u"蜀山棋院", u"华山棋院", u"京城棋院",
                                               u"长白棋院", u"东林棋院", u"宝岛棋院", u"岭南棋院",
                                               u"白鹿棋院", u"岳麓棋院", u"嵩阳棋院", u"应天棋院"};
    // Institutes are numbered from 1; anything outside 1..12 gives an empty name.
    if (institute < 1 || institute > 12) {
        return std::u16string();
    }
    return kNames[institute - 1];
}

std::string ResourceManager::getInstituteImageName(int id)
{
    return "institute_" + std::to_string(id) + ".png";
}

std::string ResourceManager::getInstituteInfoImageName(int id)
{
    return "institute_info_" + std::to_string(id) + ".png";
}

std::string ResourceManager::getSocietyLogoName(unsigned int n)
{
    char name[32];
    // Logos run 01..28: n = 30 gives 30 % 28 + 1 = 3 and society_logo_03.png.
    std::snprintf(name, sizeof name, "society_logo_%02u.png", n % 28 + 1);
    return name;
}

std::string ResourceManager::getFrameName(const std::string& name)
{
    return name;
}
