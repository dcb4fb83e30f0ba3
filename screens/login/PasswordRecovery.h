#pragma once
// The password-recovery conversation, apart from its widgets: the account or
// game-ID mode, the get-code press with its one-per-minute limit, the phone
// number, the submit checks and the replies. Texts come in as the boxes hold
// them (UTF-8). The new password leaves only as its digest and is never
// written anywhere else.

#include "screens/login/IRecoveryReplySink.h"

#include <cstdint>
#include <string>

class IRecoveryConnection;
class IRecoveryHost;

class PasswordRecovery : public IRecoveryReplySink {
public:
    static constexpr uint32_t kCodeIntervalSeconds = 60;
    static constexpr size_t kMinCodeBytes = 4;
    static constexpr size_t kMinPasswordBytes = 3;

    struct SubmitFields {
        std::string account;
        std::string gameId;
        std::string newPassword;
        std::string confirmation;
        std::string code;
    };

    PasswordRecovery(IRecoveryConnection& connection, IRecoveryHost& host);
    ~PasswordRecovery() override;
    PasswordRecovery(const PasswordRecovery&) = delete;
    PasswordRecovery& operator=(const PasswordRecovery&) = delete;

    void setGameIdMode(bool on) { _gameIdMode = on; }
    bool isGameIdMode() const { return _gameIdMode; }
    // Wall-clock seconds (low 32 bits) of the last code request sent; 0 before.
    uint32_t lastCodeRequest() const { return _lastCodeRequest; }

    // The get-code press: checks the limit and the name, opens the connection
    // and asks for the phone number. False when refused.
    bool requestCode(const std::string& account, const std::string& gameId);
    // The phone popup's answer, with the texts read at the press.
    void requestVerifyCode(int result, const std::u16string& phone, const std::string& account,
                           const std::string& gameId);
    // The submit press. False when refused (a toast says why).
    bool submit(const SubmitFields& fields);

    void onRecoveryMessage(uint32_t command, const uint8_t* body, uint16_t size) override;

private:
    bool checkName(const std::string& account, const std::string& gameId);
    void useRecoveryServer();
    uint32_t nowLow32() const;

    IRecoveryConnection& _connection;
    IRecoveryHost& _host;
    uint32_t _lastCodeRequest = 0;
    bool _gameIdMode = false;
};
