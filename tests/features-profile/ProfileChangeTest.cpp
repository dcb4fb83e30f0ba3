// The own-profile changes: one at a time, completed only by 900, dropped by
// 901, by 439 (phone) and after a minute, and the password change that
// rewrites the remembered login with the scrambled digest only. The settings
// store is the real one, in the test's own folder.

#include "ProfileFixture.h"

#include "common/PasswordScrambler.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace profiletest;

namespace {

// Two distinct 32-unit digests; each fills the 33-unit digest field together with its terminator.
const std::u16string kOldDigest = u"5EBE2294ECD0E0F08EAB7690D2A6EE69";
const std::u16string kNewDigest = u"0F359740BD1CDA994F8B55330C86D845";

class ProfileChangeTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        resetAccount();
    }
    // Slot 1 of the remembered logins holds alice, the own account, and slot 0 holds another
    // account. Both values are plain text, which remembered() cannot unscramble and shows in
    // parentheses. flush writes the file that settingsFile reads.
    void resetAccount()
    {
        tagGlobalUserData& own = user.user();
        own.silver = 500;
        storeBoundedText(own.accountName, 16, u"alice");
        storeBoundedText(own.nickname, 11, u"旧名");
        storeBoundedText(own.signature, 32, u"旧签名");
        storeBoundedText(own.passwordDigest, 33, kOldDigest);
        auto* store = cocos2d::UserDefault::getInstance();
        store->setStringForKey("AccountsRecord0", "bob");
        store->setStringForKey("PasswordRecord0", "bob-record");
        store->setStringForKey("AccountsRecord1", "alice");
        store->setStringForKey("PasswordRecord1", "alice-record");
        store->flush();
    }

    // Maps a sub number to the change it starts. Any other number starts none and returns true, so
    // a done can arrive with nothing waiting.
    bool start(int operation)
    {
        switch (operation) {
        case 101: return panel->requests().changePassword(kNewDigest, kOldDigest);
        case 102: return panel->requests().changeSignature(u"新签名");
        case 304: return panel->requests().changeGameName(u"新名");
        case 410: return panel->requests().bindPhone(u"13812345678", kOldDigest);
        default: return true;
        }
    }
    // A 900 reply is a 32-bit zero, the silver cost, then a text that may be empty.
    void done(uint32_t cost, const std::u16string& text)
    {
        std::vector<uint8_t> body;
        put32(body, 0);
        put32(body, cost);
        putText(body, text);
        ASSERT_TRUE(userReply(900, body));
    }
    // Unscrambles the slot's stored value. A value that does not unscramble comes back as it is,
    // between parentheses, e.g. "(alice-record)".
    static std::u16string remembered(int slot)
    {
        const std::string value =
            cocos2d::UserDefault::getInstance()->getStringForKey(("PasswordRecord" + std::to_string(slot)).c_str());
        char16_t out[33] = {};
        if (!unscrambleString(toWideString(value).c_str(), out)) return u"(" + toWideString(value) + u")";
        return out;
    }
    static std::string settingsFile()
    {
        std::ifstream in(cocos2d::UserDefault::getXMLFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(ProfileChangeTest, ADoneReplyCompletesWhatWaitsAndOnlyThat)
{
    struct Case {
        int operation;
        std::u16string text;
        uint32_t cost;
    };
    const Case cases[] = {
        {101, u"", 0},     {101, u"密码已修改", 10}, {102, u"", 0}, {102, u"签名已修改", 30},
        {304, u"", 100},   {304, u"改名成功", 0},    {410, u"", 0}, {0, u"", 20},
        {0, u"完成", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("operation " + std::to_string(c.operation) + " cost " + std::to_string(c.cost));
        resetAccount();
        rebuildPanel();
        plaza.roomShown = true;
        plaza.roomOwn.silver = 500;
        ASSERT_TRUE(start(c.operation));
        done(c.cost, c.text);

        const tagGlobalUserData& own = user.user();
        // Silver drops by the cost and stops at zero: cost 30 leaves 470, and cost 600 leaves 0.
        // The room's copy changes only when there is a cost.
        const uint32_t silver = c.cost > 500 ? 0 : 500 - c.cost;
        EXPECT_EQ(own.silver, silver);
        EXPECT_EQ(+plaza.roomOwn.silver, c.cost ? silver : 500u);
        // An empty text gives the stock success toast; a non-empty text is shown as a message.
        if (c.text.empty()) {
            EXPECT_EQ(panel->getLastToast(), u"操作成功！");
        } else {
            EXPECT_EQ(panel->getLastMessage(), c.text);
        }
        EXPECT_EQ(boundedText(own.passwordDigest, 33), c.operation == 101 ? kNewDigest : kOldDigest);
        // Only a password change rewrites alice's record, scrambled; bob's record is never
        // rewritten.
        EXPECT_EQ(remembered(1), c.operation == 101 ? kNewDigest : u"(alice-record)");
        EXPECT_EQ(remembered(0), u"(bob-record)") << "another account keeps its record";
        EXPECT_EQ(boundedText(own.signature, 32), c.operation == 102 ? u"新签名" : u"旧签名");
        EXPECT_EQ(boundedText(own.nickname, 11), c.operation == 304 ? u"新名" : u"旧名");
        // Only a rename uses up the pair {5, 1}.
        EXPECT_EQ(plaza.consumed, (c.operation == 304 ? decltype(plaza.consumed){{5, 1}} : decltype(plaza.consumed){}));
        EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
        EXPECT_TRUE(panel->requests().pending().text().empty());
        EXPECT_TRUE(panel->isShowingSelf());

        const std::string file = settingsFile();
        // The new digest must not appear as plain UTF-8 in the settings file.
        EXPECT_EQ(file.find(toUtf8String(kNewDigest)), std::string::npos) << "only scrambled";
    }
}

TEST_F(ProfileChangeTest, ARefusedOrForgottenChangeIsNotCompletedByALaterDone)
{
    // 901 ends a password change: the later 900 keeps the old login.
    ASSERT_TRUE(start(101));
    // A 901 with four zero bytes ends the change with the failure message, and the later 900
    // changes nothing.
    ASSERT_TRUE(userReply(901, std::vector<uint8_t>(4)));
    EXPECT_EQ(panel->getLastMessage(), u"操作失败");
    done(0, u"");
    EXPECT_EQ(boundedText(user.user().passwordDigest, 33), kOldDigest);
    EXPECT_EQ(remembered(1), u"(alice-record)");

    // 901 ends a rename: no card is taken, the name stays.
    ASSERT_TRUE(start(304));
    ASSERT_TRUE(userReply(901, std::vector<uint8_t>(4)));
    done(0, u"");
    EXPECT_EQ(boundedText(user.user().nickname, 11), u"旧名");
    EXPECT_TRUE(plaza.consumed.empty());

    // 439 ends a phone binding: a later 438 asks for the state no more.
    ASSERT_TRUE(start(410));
    // 439 ends the binding, so a later 438 sends nothing. A 438 that arrives while the binding
    // waits asks sub 430 again instead.
    ASSERT_TRUE(userReply(439, std::vector<uint8_t>(4)));
    EXPECT_EQ(panel->getLastToast(), u"操作失败！");
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
    plaza.sent.clear();
    ASSERT_TRUE(userReply(438, {}));
    EXPECT_TRUE(plaza.sent.empty());

    // A change that hears nothing for a minute is dropped.
    ASSERT_TRUE(start(102));
    // At 59 seconds the signature change still waits. At 60 it is dropped, and the later done is
    // ignored.
    clock += 59;
    panel->onTimer(0);
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kSignature);
    clock += 1;
    panel->onTimer(0);
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
    done(0, u"");
    EXPECT_EQ(boundedText(user.user().signature, 32), u"旧签名");
}

TEST_F(ProfileChangeTest, OneChangeWaitsAtATimeAndABindingIsAskedAgainWhenDone)
{
    ASSERT_TRUE(start(304));
    plaza.sent.clear();
    // The second change is refused while the rename waits and sends nothing, and the rename stays
    // pending.
    EXPECT_FALSE(start(101));
    EXPECT_EQ(panel->getLastToast(), u"上一次修改尚未完成，请稍候！");
    EXPECT_TRUE(plaza.sent.empty()) << "the refused change sends nothing";
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kGameName);
    done(0, u"");

    ASSERT_TRUE(start(410));
    plaza.sent.clear();
    // A 438 while the binding waits shows success, asks sub 430 and clears the waiting change.
    ASSERT_TRUE(userReply(438, {}));
    EXPECT_EQ(panel->getLastToast(), u"操作成功！");
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 430);
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
}

TEST_F(ProfileChangeTest, ARenderedAvatarGoesOnceWhenItIsSavedAndATooLargeOneNever)
{
    user.user().memberLevel = 2;
    const std::string folder = getUserDataPath();
    struct Case {
        size_t bytes;
        bool sent;
    };
    for (const Case& c : {Case{5000, true}, Case{65025, false}}) {
        plaza.sent.clear();
        // begin returns the name of the file in the user data folder that the upload waits for.
        const std::string name = panel->pendingAvatarUpload().begin(1734150000);
        // Not saved yet: nothing goes, the upload waits.
        panel->onTimer(0);
        EXPECT_TRUE(plaza.sent.empty());
        EXPECT_EQ(panel->pendingAvatarUpload().pending(), name);
        std::ofstream(folder + name, std::ios::binary) << std::string(c.bytes, 'j');
        // Both ticks come after the file is saved. The 5000-byte file goes exactly once, as sub
        // 202 in a fixed 65033-byte body with the member level at byte 4. The 65025-byte file is
        // dropped unsent.
        panel->onTimer(0);
        panel->onTimer(0);
        EXPECT_FALSE(panel->pendingAvatarUpload().isPending()) << c.bytes;
        ASSERT_EQ(plaza.sent.size(), c.sent ? 1u : 0u) << c.bytes;
        if (c.sent) {
            EXPECT_EQ(plaza.sent[0].subCommand, 202);
            EXPECT_EQ(plaza.sent[0].body.size(), 65033u);
            EXPECT_EQ(plaza.sent[0].body[4], 2) << "the member level";
        }
    }
    // Leaving the plaza drops an upload not yet sent.
    panel->pendingAvatarUpload().begin(1734150001);
    // onEnter clears an upload begun before it, and onExit balances the call.
    panel->onEnter();
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
    panel->onExit();
}
