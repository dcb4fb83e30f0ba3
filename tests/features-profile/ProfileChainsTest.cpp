// The text-entry chains behind the profile's buttons: each step's refusal
// toast, what is sent once every check passes, and what stays afterwards;
// the presents button, the friend removal confirmation and the store and
// records shortcuts.

#include "ProfileFixture.h"

#include "features/profile/PresentListControl.h"
#include "features/profile/ProfileChains.h"
#include "tests/support/PopupQueueScene.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMenu.h"

using namespace profiletest;

namespace {

// digestOf is the hashing the chains use, so expected bodies can be compared with what the panel
// sends.
std::u16string digest(const std::u16string& text)
{
    return profilechain::digestOf(text);
}

// Reads up to the given number of little-endian 16-bit units from offset. It stops at a zero unit
// or where the body has no whole unit left.
std::u16string chainTextAt(const std::vector<uint8_t>& body, size_t offset, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < body.size(); ++i) {
        const char16_t unit = char16_t(body[offset + 2 * i] | body[offset + 2 * i + 1] << 8);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

class ProfileChainsTest : public ProfileTest {
protected:
    // The own nickname is 甲 and the stored digest is that of "login-pass"; the name and phone
    // checks compare against these.
    void SetUp() override
    {
        ProfileTest::SetUp();
        storeBoundedText(user.user().nickname, 11, u"甲");
        storeBoundedText(user.user().passwordDigest, 33, digest(u"login-pass"));
        // The panel stands in the main scene's queue, which the test reads.
        queue = qptest::PopupQueueScene::create();
        queue->retain();
        // Every popup the panel queues is kept and retained in asked, so tests can count dialogs.
        // TearDown releases them.
        queue->take = [this](PopupLayer* popup) {
            asked.push_back(popup);
            popup->retain();
        };
        queue->addChild(panel);
        // Any text containing 坏词 fails the clean-text check.
        panel->textCleanCheck = [](const std::u16string& text) { return text.find(u"坏词") == std::u16string::npos; };
    }
    void TearDown() override
    {
        for (PopupLayer* popup : asked) popup->release();
        panel->removeFromParent();
        queue->release();
        ProfileTest::TearDown();
    }
    // Lets the change that waits end, as a 901 would.
    void refuseChange()
    {
        // The 901 body is a 32-bit 1, the failure text and a 16-bit zero. Afterwards the sent
        // requests, the dialogs and the panel are cleared for the next step.
        std::vector<uint8_t> body;
        put32(body, 1);
        putText(body, u"失败");
        put16(body, 0);
        userReply(901, body);
        plaza.sent.clear();
        for (PopupLayer* popup : asked) popup->release();
        asked.clear();
        panel->reset();
    }

    std::vector<PopupLayer*> asked;
    qptest::PopupQueueScene* queue = nullptr;
};

} // namespace

TEST_F(ProfileChainsTest, PasswordStepsRefuseShortAndDifferentTextsAndSendOnlyDigests)
{
    const struct {
        std::u16string old, fresh, repeat;
        std::u16string toast;
    } cases[] = {
        {u"ab", u"", u"", u"密码长度过短，请重新输入！"},
        {u"abc", u"12345", u"", u"密码长度过短，请重新输入！"},
        {u"abc", u"123456", u"123457", u"两次输入的密码不一致，请重新输入！"},
    };
    // Each row ends at its first failing step. "ab" fails at the old password, so no new one is
    // typed; a 5-character new password is too short; a differing repeat fails last. In every row
    // nothing is sent, typed text is dropped and no change waits.
    for (const auto& row : cases) {
        panel->startPasswordChain();
        panel->onOldPasswordEntered(row.old);
        if (!row.fresh.empty() || row.old.size() >= 3) panel->onNewPasswordEntered(row.fresh);
        if (!row.repeat.empty()) panel->onRepeatPasswordEntered(row.repeat);
        EXPECT_EQ(panel->getLastToast(), row.toast) << toUtf8String(row.old);
        EXPECT_TRUE(plaza.sent.empty());
        EXPECT_FALSE(panel->holdsTypedText());
        EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
    }

    panel->startPasswordChain();
    // The three rows asked one, two and three dialogs, six in all, plus this chain's first.
    ASSERT_EQ(asked.size(), 7u) << "one, two and three dialogs, then this chain's first";
    panel->onOldPasswordEntered(u"abc");
    panel->onNewPasswordEntered(u"123456");
    panel->onRepeatPasswordEntered(u"123456");
    ASSERT_EQ(plaza.sent.size(), 1u);
    const ProfileRequest& sent = plaza.sent[0];
    EXPECT_EQ(sent.subCommand, 101);
    // The 136 bytes are a 4-byte head, then the new digest at byte 4 in 33 units (66 bytes), then
    // the old digest at byte 70, also 66 bytes. Only digests go out, never the typed text.
    ASSERT_EQ(sent.body.size(), 136u);
    EXPECT_EQ(chainTextAt(sent.body, 4, 33), digest(u"123456"));
    EXPECT_EQ(chainTextAt(sent.body, 70, 33), digest(u"abc"));
    EXPECT_FALSE(panel->holdsTypedText());
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kPassword);
    EXPECT_EQ(panel->requests().pending().text(), digest(u"123456"));

    // While it waits, another chain is turned away at its end.
    panel->onOldPasswordEntered(u"abcd");
    panel->onNewPasswordEntered(u"654321");
    panel->onRepeatPasswordEntered(u"654321");
    EXPECT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(panel->getLastToast(), u"上一次修改尚未完成，请稍候！");
    EXPECT_EQ(panel->requests().pending().text(), digest(u"123456"));
}

TEST_F(ProfileChainsTest, PhoneBindingChecksTheLoginPasswordThenElevenDigits)
{
    panel->startPhoneChain();
    // A wrong login password ends the chain after its only dialog.
    panel->onLoginPasswordEntered(u"wrong-pass");
    EXPECT_EQ(panel->getLastToast(), u"请输入的登录密码有误！");
    EXPECT_EQ(asked.size(), 1u) << "no number is asked";

    panel->startPhoneChain();
    panel->onLoginPasswordEntered(u"login-pass");
    // A right one adds the number dialog, three dialogs in all.
    EXPECT_EQ(asked.size(), 3u);
    panel->onPhoneNumberEntered(u"1381234567");
    EXPECT_EQ(panel->getLastToast(), u"请输入正确的手机号码！");
    EXPECT_TRUE(plaza.sent.empty());
    EXPECT_FALSE(panel->holdsTypedText());

    panel->onLoginPasswordEntered(u"login-pass");
    panel->onPhoneNumberEntered(u"13812345678");
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 432);
    // The 94 bytes are a 4-byte head, the number in 12 units from byte 4 and the digest in 33
    // units from byte 28.
    ASSERT_EQ(plaza.sent[0].body.size(), 94u);
    EXPECT_EQ(chainTextAt(plaza.sent[0].body, 4, 12), u"13812345678");
    EXPECT_EQ(chainTextAt(plaza.sent[0].body, 28, 33), digest(u"login-pass"));
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kPhone);
    EXPECT_FALSE(panel->holdsTypedText());

    // An empty password just ends the chain.
    refuseChange();
    panel->onLoginPasswordEntered(u"");
    EXPECT_TRUE(asked.empty());
}

TEST_F(ProfileChainsTest, SignatureAndGameNameChecksRunInOrder)
{
    const struct {
        std::u16string text;
        size_t bytes;
    } signatures[] = {{std::u16string(31, u'字'), 68}, {u"", 6}};
    for (const auto& row : signatures) {
        panel->onSignatureEntered(row.text);
        ASSERT_EQ(plaza.sent.size(), 1u);
        EXPECT_EQ(plaza.sent[0].subCommand, 102);
        EXPECT_EQ(plaza.sent[0].body.size(), row.bytes);
        // refuseChange clears the waiting signature so that the next row may send.
        refuseChange();
    }
    panel->onSignatureEntered(u"有坏词");
    EXPECT_EQ(panel->getLastToast(), u"个性签名中含有敏感字符，请重新输入！");
    EXPECT_TRUE(plaza.sent.empty());

    // The name checks run in this order: different from the current name, 2 to 10 characters, no
    // space, clean text. Each row fails on one of them.
    const struct {
        std::u16string name;
        std::u16string toast;
    } names[] = {
        {u"甲", u"和原游戏名相同，请重新输入！"},
        {u"乙", u"游戏名2~10个字，请重新输入！"},
        {std::u16string(11, u'名'), u"游戏名2~10个字，请重新输入！"},
        {u"棋 友", u"游戏名不能包含空格，请重新输入！"},
        {u"坏词坏词", u"游戏名中含有敏感字符，请重新输入！"},
    };
    for (const auto& row : names) {
        panel->onGameNameEntered(row.name);
        EXPECT_EQ(panel->getLastToast(), row.toast) << toUtf8String(row.name);
    }
    EXPECT_TRUE(plaza.sent.empty());
    panel->onGameNameEntered(std::u16string(10, u'名'));
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 304);
    // 4 bytes plus 10 characters and a terminator make 26 bytes, and the waiting change keeps the
    // name.
    EXPECT_EQ(plaza.sent[0].body.size(), 26u);
    EXPECT_EQ(panel->requests().pending().text(), std::u16string(10, u'名'));

    // The pencil asks for the rename strip first, then the name here.
    refuseChange();
    panel->startGameNameChain();
    // The strip is asked of the plaza, and one dialog is opened for the name.
    EXPECT_EQ(plaza.renameStrips, 1);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ProfileChainsTest, MessagesArePassedThroughTheFilterToTheShownUser)
{
    tagUserData other{};
    other.userId = 7007;
    // Messages go to the shown user, here 7007.
    panel->setUserData(false, &other);
    panel->onMessageEntered(u"坏词");
    EXPECT_EQ(panel->getLastToast(), u"消息中含有敏感字符，请重新输入！");
    EXPECT_TRUE(plaza.sent.empty());
    // A 99-character message goes out as main 7, sub 112 in the same 213-byte body as the message
    // box reply. It leaves no profile change waiting.
    panel->onMessageEntered(std::u16string(99, u'好'));
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 7);
    EXPECT_EQ(plaza.sent[0].subCommand, 112);
    EXPECT_EQ(plaza.sent[0].body.size(), 213u);
    EXPECT_EQ(panel->requests().pending().operation(), PendingProfileChange::kNone);
}

TEST_F(ProfileChainsTest, PresentsOpenTheOwnListOrTheMenuOnAnothersPage)
{
    panel->setUserData(true, nullptr);
    panel->setPresentNoticeFlag(true);
    plaza.sent.clear();

    // On one's own page the button opens the presents popup with an empty list and asks sub 110
    // with 0x1389 twice. It also clears the notice both on the panel and in the plaza.
    panel->onPresentsButton();
    EXPECT_TRUE(panel->widgets().presentsPopup->isVisible());
    EXPECT_EQ(panel->widgets().presentList->getItemCount(), 0);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 110);
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 0x89, 0x13, 0, 0}));
    EXPECT_FALSE(panel->isPresentNoticeShown());
    EXPECT_FALSE(plaza.presentNotice);
    EXPECT_EQ(panel->getChildByName("PresentMenu"), nullptr);
    panel->showPresentsPopup(false);

    plaza.sent.clear();
    tagUserData other{};
    other.userId = 0x0102;
    panel->setUserData(false, &other);
    panel->onPresentsButton();
    EXPECT_NE(panel->getChildByName("PresentMenu"), nullptr);
    EXPECT_TRUE(plaza.sent.empty());
    // Menu item 1 asks the plaza for the presents strip for user 0x0102 with five item and number
    // pairs. Item 2 opens the popup and asks the list with 0x1389 and 0x0102.
    panel->onPresentMenu(1);
    EXPECT_EQ(plaza.presentStripUser, 0x0102u);
    const std::vector<std::pair<uint32_t, uint32_t>> strip = {
        {0x0503003D, 161}, {0x0503003E, 162}, {0x0503003F, 163}, {0x05030040, 164}, {0x05030041, 165}};
    EXPECT_EQ(plaza.presentStrip, strip);
    panel->onPresentMenu(2);
    EXPECT_TRUE(panel->widgets().presentsPopup->isVisible());
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 0x02, 0x01, 0, 0}));
}

TEST_F(ProfileChainsTest, RemovingAFriendWaitsForYes)
{
    panel->onRemoveFriend(4242);
    ASSERT_EQ(asked.size(), 1u);
    // The confirmation closes itself after 30 seconds.
    EXPECT_EQ(asked[0]->getAutoCloseSeconds(), 30u);
    EXPECT_TRUE(plaza.sent.empty());
    // No, and the auto-close's cancel, send nothing.
    panel->onRemoveFriendConfirmed(4242, PopupLayer::kResultNo);
    panel->onRemoveFriendConfirmed(4242, PopupLayer::kResultCancel);
    EXPECT_TRUE(plaza.sent.empty());
    panel->onRemoveFriendConfirmed(4242, PopupLayer::kResultYes);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 17);
    EXPECT_EQ(plaza.sent[0].subCommand, 105);
    // Yes sends main 17, sub 105 with 0x1389 and 4242, which is 0x1092 little-endian.
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 0x92, 0x10, 0, 0}));
}
