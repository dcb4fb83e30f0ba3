// The recovery conversation: input checks with a recording connection, then
// whole conversations with the real connection against the loopback server.

#include "net/NetState.h"
#include "screens/login/PasswordRecovery.h"
#include "screens/login/PasswordRecoveryMessages.h"
#include "tests/screens-recovery/RecoveryFakes.h"
#include "tests/server/RecoveryBehaviours.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace recoverytest;
using Toasts = std::vector<std::u16string>;

// Packs the main command into the low 16 bits and the sub-command into the high 16. For example,
// command(3, 438) is 3 | 438 << 16.
constexpr uint32_t command(uint16_t mainCommand, uint16_t subCommand)
{
    return uint32_t(mainCommand) | uint32_t(subCommand) << 16;
}

PasswordRecovery::SubmitFields goodFields()
{
    // The fields in order are account, game id, password, confirmation and code. 482913 is the
    // code the reset payloads carry as a number.
    return {"player01", "", "secret", "secret", "482913"};
}

// A recording connection with no network: sends, connects and closes are only counted.
class RecoveryChecks : public ::testing::Test {
protected:
    FakeHost host;
    FakeConnection connection;
    PasswordRecovery recovery{connection, host};
};

TEST_F(RecoveryChecks, SubmitChecksInOrderAndSendsNothingOnAFault)
{
    struct Case {
        const char* name;
        bool byGameId;
        PasswordRecovery::SubmitFields fields;
        const char16_t* toast;
    } cases[] = {
        {"no account (everything else wrong too)", false, {"", "", "a", "b", "12"}, u"游戏账号不能为空！"},
        {"no game id", true, {"player01", "", "secret", "secret", "482913"}, u"游戏ID不能为空！"},
        {"3-byte code", false, {"player01", "", "ab", "xy", "123"}, u"请输入正确的验证码！"},
        {"2-byte password", false, {"player01", "", "ab", "ab", "1234"}, u"请输入正确的新密码！"},
        {"confirmation differs", false, {"player01", "", "secret", "secreT", "1234"}, u"密码不一致！"},
    };
    for (const Case& c : cases) {
        host.toasts.clear();
        recovery.setGameIdMode(c.byGameId);
        EXPECT_FALSE(recovery.submit(c.fields)) << c.name;
        EXPECT_EQ(host.toasts, Toasts{c.toast}) << c.name;
    }
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(connection.connects, 0);
}

TEST_F(RecoveryChecks, LettersAsCodePassTheLengthCheckAndGoAsZero)
{
    auto fields = goodFields();
    fields.code = "abcd";
    // "abcd" has the accepted length. Its value is written as 0 in the 32-bit field at offset 32
    // of the account reset (sub 435).
    ASSERT_TRUE(recovery.submit(fields));
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].subCommand, 435);
    EXPECT_EQ(u32At(connection.sent[0].body, 32), 0u);
    EXPECT_TRUE(host.toasts.empty());
}

TEST_F(RecoveryChecks, SubmitWithoutAnEarlierGetCodeUsesTheRecoveryServer)
{
    // Without a previous get-code, submit opens its own connection, once, to the recovery server.
    ASSERT_TRUE(recovery.submit(goodFields()));
    EXPECT_EQ(connection.host, "logon.example");
    EXPECT_EQ(connection.port, 10255);
    EXPECT_EQ(connection.connects, 1);
}

TEST_F(RecoveryChecks, GetCodeNeedsTheNameOfItsMode)
{
    // In account mode the account is required; in game-id mode the game id is. A refusal opens no
    // phone popup and makes no connection.
    EXPECT_FALSE(recovery.requestCode("", "12345"));
    recovery.setGameIdMode(true);
    EXPECT_FALSE(recovery.requestCode("player01", ""));
    EXPECT_EQ(host.toasts, (Toasts{u"游戏账号不能为空！", u"游戏ID不能为空！"}));
    EXPECT_EQ(host.phonePopupsOpened, 0);
    EXPECT_EQ(connection.connects, 0);
}

TEST_F(RecoveryChecks, EmptyPhoneNumberSendsNothing)
{
    ASSERT_TRUE(recovery.requestCode("player01", ""));
    // An empty phone number sends nothing, and lastCodeRequest stays 0, so the minute limit is not
    // started.
    host.answerPhone(1, u"");
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(recovery.lastCodeRequest(), 0u);
}

// Replies that are not for this conversation change nothing.
TEST_F(RecoveryChecks, OtherMainCommandsAndSubsAreIgnored)
{
    const uint8_t result[4] = {1, 0, 0, 0};
    // Only main command 3 is handled. 440 is not one of its handled subs, so a 4-byte result under
    // it changes nothing either.
    recovery.onRecoveryMessage(command(1, 438), nullptr, 0);
    recovery.onRecoveryMessage(command(2, 439), result, 4);
    recovery.onRecoveryMessage(command(3, 440), result, 4);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_EQ(connection.closes, 0);
}

// The real connection against the loopback server.
class RecoveryOverLoopback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()); }

    // Get-code, phone entered, request on the wire.
    void getCode(const std::string& account, const std::string& gameId, size_t requestsBefore = 0)
    {
        // requestsBefore counts the code requests already seen. The wait is for one more than that
        // on the current sub.
        ASSERT_TRUE(recovery.requestCode(account, gameId));
        host.answerPhone(1, u"13800138000");
        const uint16_t sub = recovery.isGameIdMode() ? recovery::kCodeByGameId : recovery::kCodeByAccount;
        ASSERT_TRUE(server.waitForMessage(recovery::kMain, sub, requestsBefore + 1));
    }

    bool pumpUntilToasts(size_t count)
    {
        return connection.pumpUntil([&] { return host.toasts.size() >= count; });
    }

    // The client's orderly close reached the server.
    bool closedByClient(int session)
    {
        // Both sides must see the close: the client reaches NET_CLOSED, and the server's session
        // ends.
        return connection.pumpUntil([&] { return connection.getState() == NET_CLOSED; }) &&
            server.waitForSessionClosed(session);
    }

    TestServer server;
    FakeHost host;
    LoopbackRecoveryConnection connection{server.port()}; // after the server: its thread ends first
    PasswordRecovery recovery{connection, host};
};

TEST_F(RecoveryOverLoopback, ByAccountCodeThenResetOnOneConnection)
{
    recovery::serveRecovery(server, recovery::codeSent(), recovery::resetDone());
    getCode("player01", "");
    EXPECT_EQ(connection.requestedHost, "logon.example");
    EXPECT_EQ(connection.requestedPort, 10255);
    const auto codeRequests = server.received(recovery::kMain, recovery::kCodeByAccount);
    ASSERT_EQ(codeRequests.size(), 1u);
    // The account form is 56 bytes: the account at 0 in 16 units, and the phone at 32 in 12 units.
    EXPECT_EQ(codeRequests[0].payload.size(), 56u);
    EXPECT_EQ(fieldAt(codeRequests[0].payload, 0, 16), u"player01");
    EXPECT_EQ(fieldAt(codeRequests[0].payload, 32, 12), u"13800138000");

    ASSERT_TRUE(pumpUntilToasts(1));
    EXPECT_EQ(host.toasts, Toasts{u"验证码已发送到绑定手机号！"});
    // The connection stays open after the code reply, so the submit reuses session 1.
    EXPECT_EQ(connection.getState(), NET_CONNECTED); // kept for the submit

    ASSERT_TRUE(recovery.submit(goodFields()));
    ASSERT_TRUE(server.waitForMessage(recovery::kMain, recovery::kResetByAccount));
    const auto resets = server.received(recovery::kMain, recovery::kResetByAccount);
    EXPECT_EQ(resets[0].session, 1);
    // The account reset is 102 bytes, with the numeric code at 32 and the password field at 36.
    // That field holds the fixed string below, not the typed text.
    EXPECT_EQ(resets[0].payload.size(), 102u);
    EXPECT_EQ(u32At(resets[0].payload, 32), 482913u);
    EXPECT_EQ(fieldAt(resets[0].payload, 36, 33), u"5EBE2294ECD0E0F08EAB7690D2A6EE69");

    ASSERT_TRUE(pumpUntilToasts(2));
    EXPECT_EQ(host.toasts.back(), u"操作成功！");
    EXPECT_TRUE(closedByClient(1));
    // One session carries both exchanges: 433 answered by 437, then 435 answered by 438.
    EXPECT_EQ(server.transcript(),
              (std::vector<std::string>{"C>S 3/433 (56)", "S>C 3/437 (0)", "C>S 3/435 (102)", "S>C 3/438 (0)"}));
}

TEST_F(RecoveryOverLoopback, ByGameIdSendsTheShortForms)
{
    recovery::serveRecovery(server, recovery::codeSent(), recovery::resetDone());
    recovery.setGameIdMode(true);
    getCode("", "10086");
    auto fields = goodFields();
    fields.account.clear();
    fields.gameId = "10086";
    ASSERT_TRUE(recovery.submit(fields));
    ASSERT_TRUE(server.waitForMessage(recovery::kMain, recovery::kResetByGameId));
    const auto code = server.received(recovery::kMain, recovery::kCodeByGameId).at(0).payload;
    const auto reset = server.received(recovery::kMain, recovery::kResetByGameId).at(0).payload;
    // The game-id forms start with the id as a 32-bit number and are shorter: a 28-byte code
    // request and a 74-byte reset.
    ASSERT_EQ(code.size(), 28u);
    EXPECT_EQ(u32At(code, 0), 10086u);
    EXPECT_EQ(fieldAt(code, 4, 12), u"13800138000");
    ASSERT_EQ(reset.size(), 74u);
    EXPECT_EQ(u32At(reset, 0), 10086u);
    EXPECT_EQ(u32At(reset, 4), 482913u);
    EXPECT_EQ(fieldAt(reset, 8, 33), u"5EBE2294ECD0E0F08EAB7690D2A6EE69");
}

TEST_F(RecoveryOverLoopback, FailureResultsToastThenClose)
{
    const struct {
        uint32_t result;
        const char16_t* toast; // null: closes silently
    } cases[] = {
        {1, u"没有这个账号！"},
        {2, u"您没有绑定密保手机，不能获取验证码！"},
        {3, u"手机号码不正确，不能获取验证码！"},
        {4, u"验证码不正确！"},
        {5, nullptr},
    };
    int session = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Each failure closes the session, so every case runs on a new session number.
        ++session;
        host.toasts.clear();
        recovery::serveRecovery(server, recovery::recoveryFailed(c.result), recovery::resetDone());
        // 61 seconds clear the one-request-per-minute limit from the previous case.
        host.clock += 61;
        getCode("player01", "", size_t(session - 1));
        ASSERT_TRUE(closedByClient(session));
        connection.dispatchMessages(); // nothing further arrives
        // Result 5 has no message: the client closes without a toast.
        EXPECT_EQ(host.toasts, c.toast ? Toasts{c.toast} : Toasts{});
    }
}

TEST_F(RecoveryOverLoopback, FailureReplyOfTheWrongSizeIsIgnored)
{
    // The 437 behind it shows when the 439 has been handled.
    recovery::serveRecovery(server, recovery::recoveryFailedWithBody(Bytes{4, 0, 0}).reply(3, 437),
                            recovery::resetDone());
    getCode("player01", "");
    ASSERT_TRUE(pumpUntilToasts(1));
    EXPECT_EQ(host.toasts, Toasts{u"验证码已发送到绑定手机号！"});
    EXPECT_EQ(connection.getState(), NET_CONNECTED);
    EXPECT_TRUE(server.isSessionOpen(1));
}

TEST_F(RecoveryOverLoopback, AfterAWrongCodeTheNextSubmitReconnects)
{
    recovery::serveRecovery(server, recovery::codeSent(), recovery::recoveryFailed(4));
    getCode("player01", "");
    ASSERT_TRUE(recovery.submit(goodFields()));
    ASSERT_TRUE(pumpUntilToasts(2));
    EXPECT_EQ(host.toasts.back(), u"验证码不正确！");
    // A wrong code makes the client close, so the next submit has to reconnect.
    ASSERT_TRUE(closedByClient(1));

    recovery::serveRecovery(server, recovery::codeSent(), recovery::resetDone());
    ASSERT_TRUE(recovery.submit(goodFields()));
    ASSERT_TRUE(server.waitForMessage(recovery::kMain, recovery::kResetByAccount, 2));
    // The retry runs on a second session, to the same address as the first.
    EXPECT_EQ(server.received(recovery::kMain, recovery::kResetByAccount).back().session, 2);
    ASSERT_TRUE(pumpUntilToasts(3));
    EXPECT_EQ(host.toasts.back(), u"操作成功！");
    EXPECT_EQ(connection.requestedPort, 10255); // the same address as before
}

TEST_F(RecoveryOverLoopback, OneCodeRequestPerMinute)
{
    recovery::serveRecovery(server, recovery::codeSent(), recovery::resetDone());
    const int64_t sentAt = host.clock;
    getCode("player01", "");
    // lastCodeRequest holds the host clock, truncated to 32 bits, at the moment the phone was
    // entered.
    EXPECT_EQ(recovery.lastCodeRequest(), uint32_t(sentAt));

    // Sixty seconds is still too soon: the request is refused with a toast and no popup opens.
    host.clock = sentAt + 60;
    EXPECT_FALSE(recovery.requestCode("player01", ""));
    EXPECT_EQ(host.toasts.back(), u"60秒内只能申请一次，请稍后再试！");
    EXPECT_EQ(host.phonePopupsOpened, 1);

    host.clock = sentAt + 61;
    getCode("player01", "", 1);
    EXPECT_EQ(host.phonePopupsOpened, 2);
    EXPECT_EQ(recovery.lastCodeRequest(), uint32_t(sentAt + 61));
}

TEST_F(RecoveryOverLoopback, CancelledPhonePopupSendsNothingAndKeepsTheLimit)
{
    ASSERT_TRUE(recovery.requestCode("player01", ""));
    // The press connects before the phone is asked for.
    ASSERT_TRUE(server.waitForSessions(1)); // opened by the press itself
    host.answerPhone(2);
    // Cancelling sends nothing and leaves the limit unset, so a second press is accepted at once.
    EXPECT_EQ(recovery.lastCodeRequest(), 0u);

    EXPECT_TRUE(recovery.requestCode("player01", "")); // no minute to wait
    EXPECT_EQ(host.phonePopupsOpened, 2);
    host.answerPhone(2);
    EXPECT_TRUE(host.toasts.empty());
    EXPECT_TRUE(server.received().empty());
    // The second press reuses session 1 instead of opening another.
    EXPECT_EQ(server.sessionCount(), 1);
    EXPECT_TRUE(server.isSessionOpen(1)); // stays open
}

} // namespace
