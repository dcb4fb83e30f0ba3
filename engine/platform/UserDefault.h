#pragma once
// Persistent key/value settings in "UserDefault.xml" in the writable path.
// Every set is written through to disk at once (temporary file in the same
// folder, fsync, rename), so the program may end at any moment without losing
// a setting. A file that does not parse is moved beside it as
// "UserDefault.xml.bad" (".bad.2" and on when earlier copies are there) and
// every entry still readable in it is kept; a file above 4 MiB is not read
// but moved there the same way. A store that cannot be written is
// said once on standard error. All calls are safe from any thread.

#include "engine/base/Data.h"

#include <map>
#include <mutex>
#include <string>

namespace cocos2d {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Tests only: forgets the loaded store; the next getInstance reads the file again.
    static void destroyInstance();
    // Full path of the store file.
    static std::string getXMLFilePath();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    Data getDataForKey(const char* key, const Data& defaultValue = Data::Null);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void setDataForKey(const char* key, const Data& value);

    void deleteValueForKey(const char* key);
    // Writes the store again; sets are already durable, so this is a no-op in effect.
    void flush();

private:
    UserDefault();
    void load();
    // A store that does not parse: keeps what can be read, and the file as "<name>.bad" once the store is rewritten.
    void recover(const std::string& damaged);
    bool lookup(const char* key, std::string& out);
    void store(const char* key, std::string value);
    bool save() const;
    // A file too large to be a store is moved to "<name>.bad", unread.
    void setAsideTooLarge();
    void sayCannotSave(const char* why) const;

    std::mutex _mutex;
    std::string _path;
    std::map<std::string, std::string> _values;
    mutable bool _saidCannotSave = false;
};

} // namespace cocos2d
