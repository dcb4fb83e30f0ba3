/*
 * Runs the recovery exchange over an injected connection and host: requestCode validates and asks
 * the host for a phone number, the answer comes back to requestVerifyCode which sends the code
 * request, submit validates the form and sends the reset, and onRecoveryMessage turns replies into
 * toasts. The object is the connection's reply sink from construction to destruction, so the
 * connection must outlive it. Between calls it keeps only the mode and the time of the last code
 * request sent.
 */
#include "screens/login/PasswordRecovery.h"

#include "net/PacketHeader.h"
#include "screens/login/IRecoveryConnection.h"
#include "screens/login/IRecoveryHost.h"
#include "screens/login/PasswordRecoveryMessages.h"
#include "screens/login/PasswordRecoveryRequests.h"

namespace {

constexpr const char16_t* kTooSoon = u"60秒内只能申请一次，请稍后再试！";
constexpr const char16_t* kNoGameId = u"游戏ID不能为空！";
constexpr const char16_t* kNoAccount = u"游戏账号不能为空！";
constexpr const char16_t* kBadCode = u"请输入正确的验证码！";
constexpr const char16_t* kBadPassword = u"请输入正确的新密码！";
constexpr const char16_t* kPasswordsDiffer = u"密码不一致！";
constexpr const char16_t* kCodeSent = u"验证码已发送到绑定手机号！";
constexpr const char16_t* kResetDone = u"操作成功！";

// An unknown result code gives nullptr; the caller then closes the connection without a toast.
const char16_t* failureText(uint32_t result)
{
    switch (result) {
    case kNoSuchAccount: return u"没有这个账号！";
    case kNoBoundPhone: return u"您没有绑定密保手机，不能获取验证码！";
    case kWrongPhone: return u"手机号码不正确，不能获取验证码！";
    case kWrongCode: return u"验证码不正确！";
    default: return nullptr;
    }
}

} // namespace

PasswordRecovery::PasswordRecovery(IRecoveryConnection& connection, IRecoveryHost& host)
    : _connection(connection), _host(host)
{
    _connection.setReplySink(this);
}

PasswordRecovery::~PasswordRecovery()
{
    _connection.setReplySink(nullptr);
}

uint32_t PasswordRecovery::nowLow32() const
{
    // Only the low 32 bits are kept; the interval check subtracts in unsigned arithmetic, so the
    // difference stays right when those bits wrap.
    return uint32_t(uint64_t(_host.now()));
}

bool PasswordRecovery::checkName(const std::string& account, const std::string& gameId)
{
    // Only the field of the current mode is required; the other may be empty.
    if (_gameIdMode && gameId.empty()) {
        _host.showToast(kNoGameId);
        return false;
    }
    if (!_gameIdMode && account.empty()) {
        _host.showToast(kNoAccount);
        return false;
    }
    return true;
}

void PasswordRecovery::useRecoveryServer()
{
    _connection.setServerAddress(_host.logonHost(), kRecoveryServerPort);
}

bool PasswordRecovery::requestCode(const std::string& account, const std::string& gameId)
{
    // Client-side courtesy only; the server keeps its own limit.
    if (nowLow32() - _lastCodeRequest <= kCodeIntervalSeconds) {
        // The limit counts from the last request actually sent: with the last at 1000, a press at
        // 1060 is refused (60 <= 60) and one at 1061 passes. A press whose popup is cancelled sets
        // no time.
        _host.showToast(kTooSoon);
        return false;
    }
    if (!checkName(account, gameId)) return false;
    useRecoveryServer();
    _connection.connect();
    // account and gameId are captured by value, so the request carries the texts of the press even
    // if the boxes change while the popup is open.
    _host.askPhoneNumber([this, account, gameId](int result, const std::u16string& phone) {
        requestVerifyCode(result, phone, account, gameId);
    });
    return true;
}

void PasswordRecovery::requestVerifyCode(int result, const std::u16string& phone, const std::string& account,
                                         const std::string& gameId)
{
    // A cancelled popup or an empty number sends nothing and leaves the limit untouched.
    if (result != 1 || phone.empty()) return;
    const RecoveryRequest request = buildVerifyCodeRequest(_gameIdMode, account, gameId, phone);
    _connection.connect();
    _connection.send(RecoveryCommand::kMainRecovery, request.subCommand, request.body.data(), request.body.size());
    _lastCodeRequest = nowLow32();
}

bool PasswordRecovery::submit(const SubmitFields& fields)
{
    if (!checkName(fields.account, fields.gameId)) return false;
    // Lengths are counted in UTF-8 bytes, not characters.
    if (fields.code.size() < kMinCodeBytes) {
        _host.showToast(kBadCode);
        return false;
    }
    if (fields.newPassword.size() < kMinPasswordBytes) {
        _host.showToast(kBadPassword);
        return false;
    }
    if (fields.confirmation != fields.newPassword) {
        _host.showToast(kPasswordsDiffer);
        return false;
    }
    const RecoveryRequest request =
        buildResetPasswordRequest(_gameIdMode, fields.account, fields.gameId, fields.code, fields.newPassword);
    // A code may come from an earlier run of the program: without a get-code
    // press in this one the request would wait forever for an address.
    if (!_connection.hasServerAddress()) useRecoveryServer();
    _connection.connect();
    _connection.send(RecoveryCommand::kMainRecovery, request.subCommand, request.body.data(), request.body.size());
    return true;
}

void PasswordRecovery::onRecoveryMessage(uint32_t command, const uint8_t* body, uint16_t size)
{
    const uint16_t mainCommand = commandMain(command);
    const uint16_t subCommand = commandSub(command);
    if (mainCommand != RecoveryCommand::kMainRecovery) return;

    switch (subCommand) {
    case RecoveryCommand::kCodeSent:
        _host.showToast(kCodeSent); // the connection stays open for the submit
        break;
    case RecoveryCommand::kPasswordReset:
        _host.showToast(kResetDone);
        _connection.close();
        break;
    case RecoveryCommand::kRecoveryFailed: {
        uint32_t result = 0;
        // A failure body that is not exactly four bytes is dropped and the connection stays open.
        if (!readRecoveryResult(body, size, result)) return;
        if (const char16_t* text = failureText(result)) _host.showToast(text);
        _connection.close();
        break;
    }
    default: break;
    }
}
