#pragma once
// A fresh user data folder for one test: APPDATA points at a new temporary
// folder while the object lives. Named apart from common's UserDataFolder:
// two classes of one name linked into one program share one destructor.

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchUserData {
public:
    ScratchUserData()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qp-users-XXXXXX").string();
        if (mkdtemp(pattern.data())) _root = pattern;
        if (const char* old = std::getenv("APPDATA")) {
            _hadOld = true;
            _old = old;
        }
        setenv("APPDATA", _root.c_str(), 1);
    }
    ~ScratchUserData()
    {
        if (_hadOld)
            setenv("APPDATA", _old.c_str(), 1);
        else
            unsetenv("APPDATA");
        std::error_code ignored;
        if (!_root.empty()) std::filesystem::remove_all(_root, ignored);
    }
    ScratchUserData(const ScratchUserData&) = delete;
    ScratchUserData& operator=(const ScratchUserData&) = delete;

    // The user data folder itself (qingping/ below the root).
    std::filesystem::path path() const { return std::filesystem::path(_root) / "qingping"; }

private:
    std::string _root;
    std::string _old;
    bool _hadOld = false;
};
