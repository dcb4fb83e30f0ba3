#include "screens/login/LoginManager.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/MachineIdentity.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/Downloader.h"
#include "engine/platform/FileUtils.h"
#include "screens/login/ILoginForm.h"
#include "screens/login/IRegisterForm.h"
#include "screens/login/LogonMessages.h"
#include "screens/login/LogonRequests.h"
#include "screens/login/LogonSuccessReader.h"
#include "screens/login/ServerConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using cocos2d::network::DownloadTask;
using cocos2d::network::Downloader;
using namespace LogonCommand;

namespace {

constexpr const char* kTickKey = "loginTick";
constexpr const char* kLoginFinishKey = "loginFinish";
constexpr float kLoginFinishSeconds = 0.2f;
constexpr const char* kDownloadSuffix = ".download";

constexpr uint32_t kConnectFailureSeconds = 6000;
constexpr uint32_t kReplyBoxSeconds = 60;
constexpr uint32_t kNewVersionSeconds = 600;

const char16_t kConnectFailureText[] = u"无法连接到游戏服务器！";
const char16_t kMaintenanceText[] = u"服务器停机维护中！\n预计开机时间为:";
const char16_t kNewVersionText[] = u"游戏已有新版本了，请退出更新。";
const char16_t kNoUserText[] = u"数据异常，请重新登录";

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

cocos2d::Scheduler* scheduler()
{
    return cocos2d::Director::getInstance()->getScheduler();
}

} // namespace

LoginManager::LoginManager() : _ownedHost(std::make_unique<LoginHost>()), _host(_ownedHost.get())
{
    start();
}

LoginManager::LoginManager(LoginHost* host) : _host(host)
{
    if (!_host) {
        _ownedHost = std::make_unique<LoginHost>();
        _host = _ownedHost.get();
    }
    start();
}

LoginManager::~LoginManager()
{
    scheduler()->unschedule(kTickKey, this);
    scheduler()->unschedule(kLoginFinishKey, this);
    stopNetworkThread();
    _configDownloader.reset();
    _noticeDownloader.reset();
}

void LoginManager::start()
{
    loadCachedServerConfig();
    _logonAddress.port = _host->logonPort();
    setServerAddress(_logonAddress);
    resetFlow();
    scheduler()->schedule([this](float seconds) { tick(seconds); }, this, kTickSeconds, false, kTickKey);
    _accountRecords = AccountRecords::load();
}

void LoginManager::setRegisterLayer(RegisterLayer* layer)
{
    _registerLayer = layer;
    if (!layer) _registerForm = nullptr;
}

void LoginManager::setLoginLayer(LoginLayer* layer)
{
    _loginLayer = layer;
    if (!layer) _loginForm = nullptr;
}

void LoginManager::resetFlow()
{
    // Server lists the left game scene asked for while the connection could
    // not be made would go out ahead of the version check, and their online
    // counts would close the connection under it.
    dropUnsentPackets();
    _versionAccepted = false;
    _connectTimedOut = false;
    _connectionLost = false;
    _connectFailed = false;
    _stage = kStageStart;
    _logonPending = false;
    _replyWait = 0.f;
    _failureShown = false;
}

void LoginManager::restoreLoginLayer()
{
    if (!_loginForm) return;
    if (_loginForm->isFormBuilt()) {
        _loginForm->showFullForm();
    } else {
        _loginForm->setRestorePending();
    }
}

// ---- the timer ----

void LoginManager::tick(float seconds)
{
    if (!_loginForm || !_loginForm->isFormBuilt()) return;
    takeConnectionLoss();
    if (_versionAccepted) {
        // The buttons stay disabled while a logon waits: one at a time.
        if (_logonPending) {
            // The connection the logon opened was refused or timed out.
            if (_connectFailed || _connectTimedOut) {
                _connectFailed = false;
                _connectTimedOut = false;
                failLogon();
                return;
            }
            watchReply(seconds);
        } else {
            setVisibleFormButtonsEnabled(true);
        }
        return;
    }
    if (_stage == kStageStart || _stage == kStageChosen) watchReply(seconds);
    const bool failureFlagged = _connectTimedOut || _connectFailed;
    switch (_stage) {
    case kStageStart:
    case kStageDownloaded:
        if (_serverConfigs.GetSize() == 0) {
            downloadServerConfig();
            break;
        }
        // A failure of the cached server is acted on below; a new attempt at
        // it now would report a second failure after the fresh download.
        if (_stage == kStageStart && failureFlagged) break;
        if (versionCheckOutstanding()) break;
        if (_stage == kStageDownloaded) {
            setVisibleFormButtonsEnabled(true);
            _stage = kStageChosen;
        }
        chooseServerAndCheckVersion();
        break;
    case kStageDownloading:
    case kStageChosen: break;
    case kStageDownloadFailed:
        _stage = kStageStopped;
        showConnectFailure();
        return;
    default: return;
    }

    if (!_connectTimedOut && !_connectFailed) return;
    _connectTimedOut = false;
    _connectFailed = false;
    if (_stage == kStageStart) {
        downloadServerConfig();
        setVisibleFormButtonsEnabled(false);
    } else {
        _stage = kStageStopped;
        showConnectFailure();
    }
}

// A server that keeps the connection open and never answers would leave
// the form waiting for good: it is given up as one that cannot be reached.
void LoginManager::watchReply(float seconds)
{
    _replyWait += seconds;
    if (_replyWait <= kReplyTimeoutSeconds) return;
    _replyWait = 0.f;
    clearLastRequest();
    if (getState() == NET_CONNECTED) closeOrderly();
    if (!_logonPending) {
        _connectTimedOut = true; // the version check: handled as a connect time-out
        return;
    }
    failLogon();
}

// A server that closes while the logon or the version check waits is
// noticed now, not at the reply time-out; what it sent before the close is
// handled first (the pump runs after this timer in a frame).
void LoginManager::takeConnectionLoss()
{
    if (!_connectionLost || receiveQueueSize() > 0) return;
    _connectionLost = false;
    if (_logonPending) {
        failLogon();
        return;
    }
    // A connection that carried something else (a server list before an
    // account switch) ends without a word.
    const Request last = getLastRequest();
    const bool checking = last.mainCommand == kMainLogon && last.subCommand == kVersionCheck;
    if (checking && !_versionAccepted && (_stage == kStageStart || _stage == kStageChosen)) {
        _replyWait = 0.f;
        _connectFailed = true; // the version check: handled as a connection failure
    }
}

// A check on its way, or written and not answered yet, is not sent again:
// its answer may be waiting for the pump. A silent server is given up by the
// reply watch, a closed connection by takeConnectionLoss.
bool LoginManager::versionCheckOutstanding() const
{
    const NetState state = getState();
    const Request last = getLastRequest();
    return (state == NET_CONNECTED || state == NET_CONNECTING || state == NET_CLOSING) &&
        last.mainCommand == kMainLogon && last.subCommand == kVersionCheck;
}

void LoginManager::failLogon()
{
    endLogonWait();
    // The next press starts with a new version check.
    _versionAccepted = false;
    _stage = kStageStopped;
    showConnectFailure();
}

void LoginManager::endLogonWait()
{
    _logonPending = false;
    _replyWait = 0.f;
}

void LoginManager::chooseServerAndCheckVersion()
{
    std::srand(unsigned(_host->now()));
    const ServerConfig server = *_serverConfigs.GetAt(std::rand() % _serverConfigs.GetSize());
    setLogonHost(server.logonAddress);
    // Only a freshly downloaded configuration announces maintenance.
    if (server.status == "stop" && _stage != kStageStart) showMaintenance(LoginHost::Place::VisibleForm, server, false);
    sendVersionCheck();
}

void LoginManager::setLogonHost(const std::string& host)
{
    _logonAddress.host = host;
    _logonAddress.port = _host->logonPort();
    setServerAddress(_logonAddress);
}

void LoginManager::setVisibleFormButtonsEnabled(bool enabled)
{
    if (_loginForm && _loginForm->isFormVisible()) {
        _loginForm->setLogonButtonsEnabled(enabled);
    } else if (_registerForm && _registerForm->isFormVisible()) {
        _registerForm->setSubmitButtonsEnabled(enabled);
    }
}

void LoginManager::showConnectFailure()
{
    // The buttons stay usable: pressed, they start a new attempt.
    endLogonWait();
    setVisibleFormButtonsEnabled(true);
    // The press that started this attempt has said it already.
    if (std::exchange(_failureShown, false)) return;
    showFailureBox();
}

void LoginManager::showFailureBox()
{
    _host->showMessage(LoginHost::Place::LoginScene, nullptr, kConnectFailureText, kConnectFailureSeconds, nullptr);
}

// Connected, or a connection on its way: one that is still closing takes
// the requests for the next.
bool LoginManager::connectionUp() const
{
    const NetState state = getState();
    return state == NET_CONNECTED || state == NET_CONNECTING || state == NET_CLOSING;
}

bool LoginManager::readyForLogon()
{
    if (_logonPending) return false;
    // An accepted check holds for a new connection too: the request opens
    // one when the last has closed, and the tick tells its failure.
    if (_versionAccepted) {
        _connectFailed = false;
        _connectTimedOut = false;
        return true;
    }
    // A version check on its way (the buttons come back once a fresh
    // configuration is read) takes the logon behind it. Without one the
    // press starts a new check, and the logon follows it there.
    if (connectionUp() && _stage == kStageChosen) return true;
    retryConnection();
    if (connectionUp()) return true;
    sayNoConnection();
    return false;
}

void LoginManager::sayNoConnection()
{
    showFailureBox();
    _failureShown = true;
    setVisibleFormButtonsEnabled(false); // until this attempt ends
}

// One new attempt after a failure: requests left queued by the failed
// connection are dropped, or they would all go out on the next one.
void LoginManager::retryConnection()
{
    _versionAccepted = false;
    _connectTimedOut = false;
    _connectionLost = false;
    _connectFailed = false;
    _replyWait = 0.f;
    dropUnsentPackets();
    // A failed download left no servers: the cached file first, then the web.
    if (_serverConfigs.GetSize() == 0) loadCachedServerConfig();
    if (_serverConfigs.GetSize() == 0) {
        downloadServerConfig();
        return;
    }
    _stage = kStageChosen;
    chooseServerAndCheckVersion();
}

void LoginManager::showMaintenance(LoginHost::Place place, const ServerConfig& server, bool exitOnClose)
{
    cocos2d::Node* formNode = nullptr;
    if (place == LoginHost::Place::VisibleForm) {
        if (_loginForm && (_loginForm->isFormVisible() || !_registerForm || !_registerForm->isFormVisible())) {
            formNode = _loginForm->getFormNode();
        } else if (_registerForm) {
            formNode = _registerForm->getFormNode();
        }
    }
    std::function<void()> onClosed;
    if (exitOnClose) onClosed = [host = _host] { host->exitGame(); };
    _host->showMessage(place, formNode, kMaintenanceText + toWideString(server.timeToServing), 0, onClosed);
}

// ---- requests ----

void LoginManager::sendVersionCheck()
{
    const VersionCheckRequest request = makeVersionCheckRequest();
    sendRequest(kMainLogon, kVersionCheck, &request, sizeof request);
}

void LoginManager::sendLogon()
{
    if (!_loginForm || !readyForLogon()) return;
    const LogonInput input = _loginForm->getLogonInput();
    const std::u16string digest =
        input.rememberedDigest.size() == 32 ? input.rememberedDigest : passwordDigest(input.password);
    if (CGlobalUserInfo::instance) {
        storeBoundedText(CGlobalUserInfo::instance->user().passwordDigest, kDigestUnits, digest);
    }
    const LogonRequest request = makeLogonRequest(MachineIdentity::get(), digest, input.account);
    _logonPending = true;
    _replyWait = 0.f;
    sendRequest(kMainLogon, kLogonRequest, &request, sizeof request);
}

void LoginManager::sendRegister()
{
    if (!_registerForm || !readyForLogon()) return;
    const RegisterInput input = _registerForm->getRegisterInput();
    const std::u16string digest = passwordDigest(input.password);
    if (CGlobalUserInfo::instance) {
        storeBoundedText(CGlobalUserInfo::instance->user().passwordDigest, kDigestUnits, digest);
    }
    const RegisterRequest request = makeRegisterRequest(MachineIdentity::get(), digest, input);
    _logonPending = true;
    _replyWait = 0.f;
    sendRequest(kMainLogon, kRegisterRequest, &request, sizeof request);
}

void LoginManager::requestServerList()
{
    sendRequest(kMainServerList, kServerListRequest);
}

std::u16string LoginManager::rememberedDigest(const std::string& account) const
{
    return AccountRecords::rememberedDigest(_accountRecords, account);
}

// ---- replies ----

void LoginManager::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    const uint16_t sub = commandSub(command);
    switch (commandMain(command)) {
    case kMainLogon:
        switch (sub) {
        case kLogonSuccess: onLogonSuccess(payload, size); break;
        case kLogonFailure: onLogonFailure(payload, size); break;
        case kLogonFinished: onLogonFinished(payload, size); break;
        case kVersionAccepted:
            _versionAccepted = true;
            _replyWait = 0.f;
            _failureShown = false;
            if (_loginForm) onVersionAccepted();
            break;
        case kNewVersionNotice:
            if (size == 6) onNewVersion();
            break;
        default: break;
        }
        break;
    case kMainServerList:
        switch (sub) {
        case kServerListItems: onServerList(payload, size); break;
        case kServerListFinished: onServerListFinished(); break;
        case kServerOnlineCounts: onServerOnlineCounts(payload, size); break;
        default: break;
        }
        break;
    default: break;
    }
}

void LoginManager::onLogonSuccess(const uint8_t* payload, uint16_t size)
{
    if (!CGlobalUserInfo::instance) return;
    uint8_t flag = 0;
    if (!applyLogonSuccess(payload, size, CGlobalUserInfo::instance->user(), flag)) return;
    if (CParameterGlobal::instance) CParameterGlobal::instance->logonFlag = flag != 0;
}

void LoginManager::onLogonFailure(const uint8_t* payload, uint16_t size)
{
    if (size < 4) return;
    endLogonWait();
    const std::u16string reason = boundedText(payload + 4, (size - 4u) / 2u);
    if (!reason.empty()) {
        _host->showMessage(LoginHost::Place::LoginScene, nullptr, reason, kReplyBoxSeconds, nullptr);
    }
    setVisibleFormButtonsEnabled(true);
}

void LoginManager::onLogonFinished(const uint8_t* payload, uint16_t size)
{
    if (!CGlobalUserInfo::instance || CGlobalUserInfo::instance->user().userId == 0) {
        endLogonWait();
        _host->showMessage(LoginHost::Place::LoginScene, nullptr, kNoUserText, kReplyBoxSeconds,
                           [host = _host] { host->exitGame(); });
        return;
    }
    if (size != sizeof(LogonFinished)) return; // the wait runs on to its time-out
    endLogonWait();
    LogonFinished finished;
    std::memcpy(&finished, payload, sizeof finished);
    if (CParameterGlobal::instance) {
        CParameterGlobal::instance->logonValue1 = finished.value1;
        CParameterGlobal::instance->logonValue2 = finished.value2;
    }
    saveAccountRecord();
    if (!_loginForm) return;
    cocos2d::Node* formNode = _loginForm->getFormNode();
    void* target = formNode ? static_cast<void*>(formNode) : static_cast<void*>(this);
    scheduler()->schedule([this](float) { enterGame(); }, target, kLoginFinishSeconds, 1, 0.0f, false, kLoginFinishKey);
}

void LoginManager::enterGame()
{
    const SceneState state = _host->sceneState();
    // The main scene is being built or shown: the second run does nothing.
    if (state == SceneState::BuildMain || state == SceneState::ShowMain || state == SceneState::RebuildMain) return;
    _host->buildGameScene();
}

void LoginManager::onVersionAccepted()
{
    if (!_loginForm->isFormBuilt()) return;
    setVisibleFormButtonsEnabled(true);
    _host->showVersionLabel();
}

void LoginManager::onNewVersion()
{
    setVisibleFormButtonsEnabled(false);
    _host->showMessage(LoginHost::Place::LoginScene, nullptr, kNewVersionText, kNewVersionSeconds,
                       [host = _host] { host->exitGame(); });
    endServerListExchange();
}

void LoginManager::onServerList(const uint8_t* payload, uint16_t size)
{
    if (size % sizeof(tagGameServer) != 0) return;
    std::lock_guard<std::mutex> lock(_host->serverListMutex());
    LoginHost::ServerList& list = _host->serverList();
    for (int i = 0; i < list.GetSize(); ++i) delete *list.GetAt(i);
    list.RemoveAll();
    for (size_t offset = 0; offset < size; offset += sizeof(tagGameServer)) {
        auto* server = new tagGameServer;
        std::memcpy(server, payload + offset, sizeof *server);
        list.Add(server);
    }
}

void LoginManager::onServerListFinished()
{
    if (_host->inGameScene()) _host->refreshServerLists();
}

void LoginManager::onServerOnlineCounts(const uint8_t* payload, uint16_t size)
{
    if (size < 2) return;
    uint16_t count;
    std::memcpy(&count, payload, sizeof count);
    if (size != 2u + 6u * count) return;
    if (_host->hasGameScene()) {
        for (uint16_t i = 0; i < count; ++i) {
            ServerOnlineCount entry;
            std::memcpy(&entry, payload + 2 + 6 * i, sizeof entry);
            _host->updateOnlineCount(entry.serverId, entry.onlineCount);
        }
    }
    endServerListExchange();
}

void LoginManager::endServerListExchange()
{
    clearLastRequest();
    if (getState() == NET_CONNECTED) closeOrderly();
}

void LoginManager::saveAccountRecord()
{
    if (!_loginForm || !_registerForm || !CGlobalUserInfo::instance) return;
    const std::string account =
        _registerForm->isFormVisible() ? _registerForm->getAccountText() : _loginForm->getAccountText();
    // An empty account would end the dense list at slot 0 and hide the others.
    if (account.empty()) return;
    const std::u16string digest = boundedText(CGlobalUserInfo::instance->user().passwordDigest, kDigestUnits);
    const std::string scrambled = AccountRecords::scrambleDigest(digest);
    // The login form may have forgotten accounts since start-up: start from the store.
    _accountRecords = AccountRecords::load();
    AccountRecords::remember(_accountRecords, account, scrambled);
    AccountRecords::store(_accountRecords);
}

// ---- server configuration ----

std::string LoginManager::configPath()
{
    const std::string folder = getUserDataPath() + kConfigFolder;
    createDirectoryIfMissing(folder);
    return folder + kConfigFileName;
}

std::string LoginManager::noticePath()
{
    const std::string folder = getUserDataPath() + kNoticeFolder;
    createDirectoryIfMissing(folder);
    return folder + kNoticeFileName;
}

void LoginManager::loadCachedServerConfig()
{
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string path = configPath();
    if (!files->isFileExist(path)) copyResourceToUserFolder(kConfigFileName, kConfigFolder);
    if (files->isFileExist(path)) {
        parseServerConfig(path);
        return;
    }
    // The user folder cannot be written: the packaged list, where it is.
    const std::string packaged = files->fullPathForFilename(kConfigFileName);
    if (!packaged.empty()) parseServerConfig(packaged);
}

void LoginManager::parseServerConfig(const std::string& path)
{
    if (!ServerConfigFile::read(path, _configVersion, _serverConfigs)) return;
    if (_serverConfigs.GetSize() == 0) return;
    std::srand(unsigned(_host->now()));
    const ServerConfig& server = *_serverConfigs.GetAt(std::rand() % _serverConfigs.GetSize());
    if (server.status == "normal") setLogonHost(server.logonAddress);
}

bool LoginManager::adoptDownloadedConfig(const std::string& downloaded)
{
    // The cached file is only replaced by a readable one.
    if (!ServerConfigFile::looksValid(downloaded) || std::rename(downloaded.c_str(), configPath().c_str()) != 0) {
        std::remove(downloaded.c_str());
        return false;
    }
    return true;
}

void LoginManager::downloadServerConfig()
{
    _stage = kStageDownloading;
    _serverConfigs.RemoveAll();
    _configDownloader = std::make_unique<Downloader>();
    _configDownloader->onFileTaskSuccess = [this](const DownloadTask& task) {
        if (!contains(task.storagePath, kConfigFileName)) return;
        if (adoptDownloadedConfig(task.storagePath)) {
            parseServerConfig(configPath());
            _stage = kStageDownloaded;
        } else {
            _stage = kStageDownloadFailed;
            logDownloadFailure(task, DownloadTask::ERROR_FILE_OP_FAILED, 0, "not a server configuration");
        }
    };
    _configDownloader->onTaskError = [this](const DownloadTask& task, int code, int internalCode,
                                            const std::string& description) {
        _stage = kStageDownloadFailed;
        logDownloadFailure(task, code, internalCode, description);
    };
    _configDownloader->createDownloadFileTask(_host->webHostAddress() + kConfigUrlPath, configPath() + kDownloadSuffix);
}

void LoginManager::checkServerMaintenance()
{
    // The list in hand stays until a downloaded one replaces it: a check that
    // fails (the web host down with the game servers) would leave the next
    // login with no server to choose.
    _configDownloader = std::make_unique<Downloader>();
    _configDownloader->onFileTaskSuccess = [this](const DownloadTask& task) {
        if (!contains(task.storagePath, kConfigFileName) || !adoptDownloadedConfig(task.storagePath)) return;
        parseServerConfig(configPath());
        if (!_host->inGameScene() || _serverConfigs.GetSize() == 0) return;
        const ServerConfig& first = *_serverConfigs.GetAt(0);
        if (first.status == "stop") showMaintenance(LoginHost::Place::Plaza, first, true);
    };
    _configDownloader->createDownloadFileTask(_host->webHostAddress() + kConfigUrlPath, configPath() + kDownloadSuffix);
}

// ---- game notice ----

void LoginManager::downloadGameNotice()
{
    const int64_t now = _host->now();
    if (now < _lastNoticeDownload + kNoticeIntervalSeconds) {
        _host->showGameNotice();
        return;
    }
    _lastNoticeDownload = now;
    _noticeDownloader = std::make_unique<Downloader>();
    _noticeDownloader->onFileTaskSuccess = [this](const DownloadTask& task) {
        if (contains(task.storagePath, kNoticeFileName)) _host->showGameNotice();
    };
    _noticeDownloader->onTaskError = [this](const DownloadTask& task, int code, int internalCode,
                                            const std::string& description) {
        logDownloadFailure(task, code, internalCode, description);
    };
    _noticeDownloader->createDownloadFileTask(_host->webHostAddress() + kNoticeUrlPath, noticePath());
}

void LoginManager::logDownloadFailure(const DownloadTask& task, int code, int internalCode,
                                      const std::string& description)
{
    cocos2d::log("Failed to download : %s, identifier(%s) error code(%d), internal error code(%d) desc(%s)",
                 task.requestURL.c_str(), task.identifier.c_str(), code, internalCode, description.c_str());
}
