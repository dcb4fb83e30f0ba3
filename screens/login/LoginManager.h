#pragma once
// The login service: owns the logon connection and carries the player from
// the login scene into the game. A one-second timer (tick) chooses a logon
// server from the server configuration, repeats the version check until it
// is accepted and reacts to connection failures by downloading a fresh
// configuration; the forms ask it to log on or register; its replies fill
// the player's record, remember the account and build the main scene. Later
// the plaza fetches the game-server list through it. It also downloads the
// game notice.
//
// UI thread only, apart from onConnectTimeout, which only raises a flag.

#include "common/CDArray.h"
#include "common/ILogonAccess.h"
#include "net/NetDelegate.h"
#include "screens/login/AccountRecords.h"
#include "screens/login/LoginHost.h"
#include "screens/login/ServerConfig.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d::network {
class Downloader;
class DownloadTask;
} // namespace cocos2d::network

class ILoginForm;
class IRegisterForm;
class LoginLayer;
class RegisterLayer;

class LoginManager : public NetDelegate, public ILogonAccess {
public:
    // Stages of the way to an accepted version check.
    enum LoginStage : int32_t {
        kStageStart = 0, // the cached configuration was read at construction
        kStageDownloading = 1, // a fresh configuration is being downloaded
        kStageDownloadFailed = 2,
        kStageDownloaded = 3,
        kStageChosen = 4, // a server of the fresh configuration was chosen
        kStageStopped = 5, // no logon server can be reached
    };

    static constexpr float kTickSeconds = 1.0f;
    // Seconds (as the timer counts them) a version check or a logon may
    // wait for its answer before the server counts as unreachable.
    static constexpr float kReplyTimeoutSeconds = 10.0f;
    static constexpr int64_t kNoticeIntervalSeconds = 180;
    static constexpr const char* kConfigFileName = "serverconfig.conf";
    static constexpr const char* kConfigFolder = "config/";
    static constexpr const char* kNoticeFileName = "gamenotice.csv";
    static constexpr const char* kNoticeFolder = "gamenotice/";
    static constexpr const char* kConfigUrlPath = "/server/qingping_serverconfig.conf";
    static constexpr const char* kNoticeUrlPath = "/server/gamenotice.csv";

    // On the login shell and the engine.
    LoginManager();
    // With another host (tests); the host outlives the manager.
    explicit LoginManager(LoginHost* host);
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;
    ~LoginManager() override;

    // The scene flow's holders of the login scene's forms. Clearing one
    // forgets its form as well.
    virtual RegisterLayer* getRegisterLayer() const { return _registerLayer; }
    virtual void setRegisterLayer(RegisterLayer* layer);
    virtual LoginLayer* getLoginLayer() const { return _loginLayer; }
    virtual void setLoginLayer(LoginLayer* layer);
    // The forms register what the service reads from them.
    void setLoginForm(ILoginForm* form) { _loginForm = form; }
    void setRegisterForm(IRegisterForm* form) { _registerForm = form; }
    ILoginForm* getLoginForm() const { return _loginForm; }
    IRegisterForm* getRegisterForm() const { return _registerForm; }

    // Back at the login scene: the flow starts over from stage 0.
    void resetFlow();
    // Shows the login form's full view, now or once the form is built.
    void restoreLoginLayer();

    // The one-second timer.
    void tick(float seconds = kTickSeconds);

    // Requests. A logon or registration is sent only over a connection whose
    // version was accepted, and one at a time; asked while the connection
    // is down, it says so and starts a new version check instead.
    void sendVersionCheck();
    void sendLogon();
    void sendRegister();
    void requestServerList() override;

    // Server configuration and game notices.
    void loadCachedServerConfig();
    void parseServerConfig(const std::string& path);
    void downloadServerConfig();
    void checkServerMaintenance() override;
    void downloadGameNotice() override;

    int32_t getStage() const { return _stage; }
    bool isVersionAccepted() const { return _versionAccepted; }
    bool isLogonPending() const { return _logonPending; }
    const std::vector<AccountsRecordItem>& getAccountRecords() const { return _accountRecords; }
    // The digest remembered for an account, for a login with a remembered password.
    std::u16string rememberedDigest(const std::string& account) const;
    const CDArray<ServerConfig>& getServerConfigs() const { return _serverConfigs; }
    const std::string& getLogonHost() const { return _logonAddress.host; }
    // The plaza's and the room's view of the service.
    std::string logonHost() override { return _logonAddress.host; }
    NetDelegate* logonConnection() override { return this; }

    static std::string configPath();
    static std::string noticePath();

    // Every reply of the logon connection comes through here.
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;

protected:
    void onConnectTimeout() override { _connectTimedOut = true; }
    void onConnectFailed(int code) override { _connectFailed = true; }
    // Network thread: the server ended the connection (our own close is reason 1).
    void onDisconnected(int reason) override
    {
        if (reason != REASON_CLOSED) _connectionLost = true;
    }

private:
    void start();
    void setLogonHost(const std::string& host);
    void chooseServerAndCheckVersion();
    void setVisibleFormButtonsEnabled(bool enabled);
    void showConnectFailure();
    void showFailureBox();
    // False (after saying so and starting a new attempt) when no logon may go out now.
    bool readyForLogon();
    void sayNoConnection();
    bool connectionUp() const;
    void retryConnection();
    void watchReply(float seconds);
    void takeConnectionLoss();
    bool versionCheckOutstanding() const;
    void failLogon();
    void endLogonWait();
    void showMaintenance(LoginHost::Place place, const ServerConfig& server, bool exitOnClose);
    void endServerListExchange();

    void onLogonSuccess(const uint8_t* payload, uint16_t size);
    void onLogonFailure(const uint8_t* payload, uint16_t size);
    void onLogonFinished(const uint8_t* payload, uint16_t size);
    void onVersionAccepted();
    void onNewVersion();
    void onServerList(const uint8_t* payload, uint16_t size);
    void onServerListFinished();
    void onServerOnlineCounts(const uint8_t* payload, uint16_t size);
    void saveAccountRecord();
    void enterGame();

    bool adoptDownloadedConfig(const std::string& downloaded);
    void logDownloadFailure(const cocos2d::network::DownloadTask& task, int code, int internalCode,
                            const std::string& description);

    std::unique_ptr<LoginHost> _ownedHost;
    LoginHost* _host = nullptr;

    RegisterLayer* _registerLayer = nullptr;
    LoginLayer* _loginLayer = nullptr;
    ILoginForm* _loginForm = nullptr;
    IRegisterForm* _registerForm = nullptr;
    ServerAddress _logonAddress;
    std::vector<AccountsRecordItem> _accountRecords;
    bool _versionAccepted = false;
    std::atomic<bool> _connectTimedOut{false};
    std::atomic<bool> _connectionLost{false};
    bool _connectFailed = false;
    int32_t _stage = kStageStart;
    bool _logonPending = false; // a logon or registration awaits its answer
    float _replyWait = 0.f; // seconds the version check or the logon has waited
    bool _failureShown = false; // a press said so already; the attempt it started says nothing more
    std::unique_ptr<cocos2d::network::Downloader> _configDownloader;
    std::unique_ptr<cocos2d::network::Downloader> _noticeDownloader;
    ServerConfigVersion _configVersion;
    CDArray<ServerConfig> _serverConfigs;
    int64_t _lastNoticeDownload = 0;
};
