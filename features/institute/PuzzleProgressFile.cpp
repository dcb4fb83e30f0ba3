/*
 * Keeps one tagPuzzleProgress per logged-in user as an XXTEA-enciphered file under the user data
 * folder. save copies the record with sent cleared, enciphers it and writes it through the
 * replaceable writer into an AtomicFile, which replaces the old file only on commit. load reads at
 * most kMostFileBytes, deciphers them and accepts only a plaintext of exactly the record's size.
 * Both refuse a zero user id or an empty folder.
 */
#include "features/institute/PuzzleProgressFile.h"

#include "common/PathHelpers.h"
#include "common/XXTEA.h"
#include "engine/platform/BoundedFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Releases the buffers returned by xxteaEncrypt and xxteaDecrypt with std::free on every return
// path.
struct FreeBuffer {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using CipherBuffer = std::unique_ptr<unsigned char, FreeBuffer>;

// Only a regular file counts, so a directory of that name is never passed to remove.
bool progressFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// The default writer is writeWholeFile; setWriter can replace it.
PuzzleProgressFile::PuzzleProgressFile(std::string userDataFolder, std::string keyText)
    : _folder(std::move(userDataFolder)), _key(std::move(keyText)), _writer(&PuzzleProgressFile::writeWholeFile)
{
}

std::string PuzzleProgressFile::pathFor(uint32_t userId) const
{
    // Folder "/data/" and user 42 give "/data/userdata/p_r_r_42.dat".
    return _folder + kFolder + "p_r_r_" + std::to_string(userId) + ".dat";
}

bool PuzzleProgressFile::writeWholeFile(cocos2d::AtomicFile& file, const uint8_t* bytes, size_t size)
{
    return file.write(bytes, size);
}

bool PuzzleProgressFile::save(uint32_t loggedInUserId, const tagPuzzleProgress& record) const
{
    if (loggedInUserId == 0 || _folder.empty()) return false;
    createDirectoryIfMissing(_folder + kFolder);
    const std::string path = pathFor(loggedInUserId);
    // A record whose user id is 0 means nothing is pending. The file is removed if present, and
    // true is returned even when there was no file.
    if (record.userId == 0) {
        if (progressFileExists(path)) std::remove(path.c_str());
        return true;
    }
    tagPuzzleProgress stored = record;
    // Only the stored copy loses its sent flag; the caller's record is untouched, and every loaded
    // record reads sent as 0.
    stored.sent = 0;
    size_t cipherLength = 0;
    CipherBuffer cipher(
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(&stored), sizeof stored, _key, &cipherLength));
    if (!cipher) return false;
    cocos2d::AtomicFile file(path, cocos2d::AtomicFile::kPrivateMode);
    if (!file.open()) return false;
    // A missing writer or a failed write stops before commit, so the previous file stays in place.
    return _writer && _writer(file, cipher.get(), cipherLength) && file.commit();
}

bool PuzzleProgressFile::load(uint32_t loggedInUserId, tagPuzzleProgress& record) const
{
    if (loggedInUserId == 0 || _folder.empty()) return false;
    // A real progress file is 20 bytes; anything much larger is not one.
    std::string bytes;
    // A missing file, an oversized file or an empty one all load nothing.
    if (cocos2d::readFileWithin(pathFor(loggedInUserId), kMostFileBytes, bytes) != cocos2d::BoundedRead::Read ||
        bytes.empty())
        return false;
    size_t plainLength = 0;
    CipherBuffer plain(
        xxteaDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), _key, &plainLength));
    // Under a wrong key, or from a cut or altered file, decipherment fails or gives another
    // length, and `record` is left as it was.
    if (!plain || plainLength != sizeof record) return false;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, plain.get(), sizeof record);
    return true;
}
