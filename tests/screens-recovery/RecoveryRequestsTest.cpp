// The recovery records byte by byte, the number fields and the failure reply.

#include "screens/login/PasswordRecoveryMessages.h"
#include "screens/login/PasswordRecoveryRequests.h"
#include "tests/screens-recovery/RecoveryFakes.h"

#include <gtest/gtest.h>

namespace {

using recoverytest::fieldAt;
using recoverytest::u32At;

// The reset requests carry these 32 uppercase hex characters as UTF-16 units, where the password
// would otherwise go.
const std::u16string kSecretDigest = u"5EF50BDFAEBA5BE9DABDC9804099A663"; // MD5 of "secret"

// True when every byte in [from, to) is zero; the caller keeps to within the body's size, since
// indexing is unchecked.
bool zeroFrom(const std::vector<uint8_t>& body, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (body[i] != 0) return false;
    return true;
}

TEST(RecoveryRequests, CodeRequestByAccountIs56BytesWithAccountAndPhone)
{
    const RecoveryRequest request = buildVerifyCodeRequest(false, "玩家player", "777", u"13800138000");
    EXPECT_EQ(request.subCommand, 433);
    ASSERT_EQ(request.body.size(), 56u);
    EXPECT_EQ(fieldAt(request.body, 0, 16), u"玩家player");
    // "玩家player" is 8 UTF-16 units, so the padding starts at byte 2 × 8 = 16 and runs to the phone
    // field at 32.
    EXPECT_TRUE(zeroFrom(request.body, 2 * 8, 32)); // NUL-padded
    EXPECT_EQ(fieldAt(request.body, 32, 12), u"13800138000");
    // The 11 phone digits end at byte 32 + 22 = 54; the remaining bytes up to 56 must be zero.
    EXPECT_TRUE(zeroFrom(request.body, 32 + 2 * 11, 56));
}

TEST(RecoveryRequests, CodeRequestByGameIdIs28BytesWithLittleEndianId)
{
    // In game-id mode the account text is not used; 305419896 is 0x12345678, so the bytes 78 56 34
    // 12 show little-endian order.
    const RecoveryRequest request = buildVerifyCodeRequest(true, "ignored", "305419896", u"13800138000");
    EXPECT_EQ(request.subCommand, 434);
    ASSERT_EQ(request.body.size(), 28u);
    EXPECT_EQ((std::vector<uint8_t>(request.body.begin(), request.body.begin() + 4)),
              (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(fieldAt(request.body, 4, 12), u"13800138000");
}

TEST(RecoveryRequests, ResetByAccountIs102BytesWithCodeAndDigestNotThePassword)
{
    const RecoveryRequest request = buildResetPasswordRequest(false, "player01", "", "482913", "secret");
    EXPECT_EQ(request.subCommand, 435);
    ASSERT_EQ(request.body.size(), 102u);
    EXPECT_EQ(fieldAt(request.body, 0, 16), u"player01");
    EXPECT_EQ(u32At(request.body, 32), 482913u);
    // The 33-unit field at byte 36 ends at 36 + 66 = 102, the body size; the 32 hex characters
    // fill bytes 36 to 99.
    EXPECT_EQ(fieldAt(request.body, 36, 33), kSecretDigest);
    EXPECT_EQ(request.body[100], 0); // the digest's NUL
    EXPECT_EQ(request.body[101], 0);
}

TEST(RecoveryRequests, ResetByGameIdIs74Bytes)
{
    // The code "0042" is read as the number 42; the layout is id at 0, code at 4, digest at 8,
    // giving 8 + 66 = 74 bytes.
    const RecoveryRequest request = buildResetPasswordRequest(true, "", "10086", "0042", "secret");
    EXPECT_EQ(request.subCommand, 436);
    ASSERT_EQ(request.body.size(), 74u);
    EXPECT_EQ(u32At(request.body, 0), 10086u);
    EXPECT_EQ(u32At(request.body, 4), 42u);
    EXPECT_EQ(fieldAt(request.body, 8, 33), kSecretDigest);
}

TEST(RecoveryRequests, OverlongTextsKeepTheirTerminator)
{
    const std::string account(40, 'a');
    // A 40-character account is cut to 15 units and an 18-digit phone to 11, so each field's last
    // unit stays NUL.
    const RecoveryRequest request = buildVerifyCodeRequest(false, account, "", u"123456789012345678");
    ASSERT_EQ(request.body.size(), 56u);
    EXPECT_EQ(fieldAt(request.body, 0, 16), std::u16string(15, u'a'));
    EXPECT_EQ(fieldAt(request.body, 32, 12), u"12345678901");
}

TEST(RecoveryRequests, NumberFieldsTakeTheLeadingDigits)
{
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"", 0}, {"abcd", 0}, {"12ab", 12}, {"007", 7}, {"4294967295", 4294967295u}, {" 5", 0}, {"-3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(RecoveryRequests, FailureResultOnlyFromExactlyFourBytes)
{
    // Five bytes allow sizes 3 and 5 on the same buffer; the first four, read little-endian, give
    // 4.
    const uint8_t body[5] = {4, 0, 0, 0, 9};
    uint32_t result = 0;
    EXPECT_TRUE(readRecoveryResult(body, 4, result));
    EXPECT_EQ(result, 4u);
    for (size_t size : {size_t(0), size_t(3), size_t(5)}) {
        // A refused body must leave result untouched, so it is preset to 77 and checked
        // afterwards.
        result = 77;
        EXPECT_FALSE(readRecoveryResult(body, size, result)) << size;
        EXPECT_EQ(result, 77u);
    }
    // A null body is refused even with a size of 4.
    EXPECT_FALSE(readRecoveryResult(nullptr, 4, result));
}

} // namespace
