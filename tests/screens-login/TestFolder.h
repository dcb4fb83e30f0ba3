#pragma once
// A fresh user data folder and settings store for one test: APPDATA and the
// engine's writable path point into a temporary folder that is removed at
// the end.

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class TestFolder {
public:
    TestFolder()
    {
        char pattern[] = "/tmp/qp_login_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        _path = made ? std::string(made) + "/" : std::string();
        ::setenv("APPDATA", _path.c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(_path);
        cocos2d::UserDefault::destroyInstance();
    }
    ~TestFolder()
    {
        cocos2d::UserDefault::destroyInstance();
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return _path; }
    // The user data folder ($APPDATA/qingping/).
    std::string userData() const { return _path + "qingping/"; }

    static void write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string _path;
};

// A server configuration: "version" first, then one entry per server
// {address, status, time} under keys server_1, server_2 ...
struct ConfigServer {
    ConfigServer(std::string address, std::string status = "normal", std::string time = "")
        : address(std::move(address)), status(std::move(status)), time(std::move(time))
    {
    }
    std::string address;
    std::string status;
    std::string time;
};

inline std::string serverConfigText(const std::vector<ConfigServer>& servers, const std::string& version = "7")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    int n = 0;
    for (const auto& server : servers) {
        text += "<key>server_" + std::to_string(++n) + "</key><dict><key>logon_address</key><string>" + server.address +
            "</string><key>status</key><string>" + server.status + "</string><key>time_to_serving</key><string>" +
            server.time + "</string></dict>\n";
        if (n == 1) {
            // "version" between servers: file order, not key order, must count.
            text += "<key>version</key><dict><key>product_version</key><string>" + version +
                "</string><key>main_version</key><string>2</string><key>sub_version</key><string>3</string>"
                "<key>file_name</key><string>serverconfig.conf</string><key>file_size</key><string>99</string>"
                "</dict>\n";
        }
    }
    if (servers.empty()) {
        text += "<key>version</key><dict><key>product_version</key><string>" + version + "</string></dict>\n";
    }
    return text + "</dict>\n</plist>\n";
}
