#include "features/profile/AvatarUpload.h"

#include <fstream>
#include <sys/stat.h>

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
    const std::string path = folder.empty() || folder.back() == '/' ? folder + _name : folder + "/" + _name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Poll::Waiting;
    // Size first: nothing larger than the message's field is read.
    if (!S_ISREG(info.st_mode) || static_cast<uintmax_t>(info.st_size) > kCustomFaceImageCapacity) {
        clear();
        return Poll::Refused;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    std::ifstream in(path, std::ios::binary);
    if (!bytes.empty()) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!bytes.empty() && (!in || static_cast<size_t>(in.gcount()) != bytes.size())) {
        clear();
        return Poll::Refused;
    }
    const bool built = buildCustomFaceUpload(userId, memberLevel, bytes.data(), bytes.size(), message);
    clear();
    return built ? Poll::Ready : Poll::Refused;
}

} // namespace profile
