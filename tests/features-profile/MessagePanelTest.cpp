// The message box on the generated art: the list with its read marks kept
// in a scratch settings store, the badge, the loading timer, an opened
// message with its attachments, the claim and its late answer, failures,
// answers and the stakes tab.

#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/profile/MessageListControl.h"
#include "features/profile/MessagePanel.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;
using cocos2d::ui::Widget;

namespace {

// The owner's user id; requests that carry it hold its bytes little-endian, so 0x01020304 appears
// as {4, 3, 2, 1} in the sent payloads below.
constexpr uint32_t kMailOwnId = 0x01020304;

// Records each badge change the panel pushes to the plaza, both how many calls came and the last
// value, so a test can tell no call apart from a call that set it to false.
struct MailPlaza : RecordingPlaza {
    int badgeCalls = 0;
    bool badge = false;
    void setMessageNoticeFlag(bool shown) override
    {
        ++badgeCalls;
        badge = shown;
    }
};

// Builds one list row as the server sends it. The record is zeroed first, so the copied title
// keeps a terminator and unset fields read as zero.
tagMessageListItem mailRow(uint32_t id, uint8_t kind, uint8_t read)
{
    tagMessageListItem item{};
    item.messageId = id;
    item.kind = kind;
    item.read = read;
    // The id's digit sits in the middle of the title, and it is readable only for ids 0 to 9; for
    // id 7 it is the character '7'.
    const std::u16string title = u"第" + std::u16string(1, char16_t(u'0' + id)) + u"封信";
    std::memcpy(item.title, title.data(), title.size() * 2);
    // Sender ids follow the message id, e.g. 7001 for message 1.
    item.senderId = 7000 + id;
    return item;
}

// Lays records end to end as raw bytes, the form the handlers parse. An empty list gives an empty
// body and skips the copy.
template <typename Record>
std::vector<uint8_t> mailBytes(const std::vector<Record>& records)
{
    std::vector<uint8_t> bytes(records.size() * sizeof(Record));
    if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

// Builds an opened-message record. Slots past the given ids and counts stay zero, and a zero id
// leaves its slot empty, as slot 2 of the attachment test shows.
tagMessageContent mailContent(uint32_t id, std::vector<uint32_t> ids, std::vector<uint32_t> counts, uint8_t claimed)
{
    tagMessageContent record{};
    record.messageId = id;
    const std::u16string sender = u"棋友甲";
    std::memcpy(record.sender, sender.data(), sender.size() * 2);
    const std::u16string text = u"恭喜获得奖励";
    std::memcpy(record.content, text.data(), text.size() * 2);
    for (size_t i = 0; i < ids.size(); ++i) record.itemIds[i] = ids[i];
    for (size_t i = 0; i < counts.size(); ++i) record.itemCounts[i] = counts[i];
    record.claimed = claimed;
    return record;
}

class MessagePanelTest : public qptest::EngineTest {
protected:
    // The environment and writable path point at the scratch folder, and the settings store is
    // destroyed before the engine starts. The next getInstance then opens a fresh store there, so
    // no MessageID_ key from an earlier run marks a row read.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        ::setenv("APPDATA", scratch.path().c_str(), 1);
        FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        UserDefault::destroyInstance();
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(catalogue.loadUniqueItems());
        // The catalogue and user globals are swapped for the fixture's own, and TearDown puts the
        // previous ones back.
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kMailOwnId;
        scene = Scene::create();
        engine->show(scene);
        panel = MessagePanel::create();
        award = AwardPanel::create();
        scene->addChild(panel);
        scene->addChild(award, 10);
        panel->setRequester(&plaza);
        panel->setAwardPanel(award);
        // Collects the item ids that the panel asks to open in detail.
        panel->itemDetailOpener = [this](uint32_t id) { details.push_back(id); };
        // The panel is shown once and hidden again, so it starts hidden, which the badge checks
        // rely on.
        panel->show(true);
        panel->show(false);
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
        UserDefault::destroyInstance();
        ::unsetenv("APPDATA");
    }
    // Feeds one server reply to the panel and returns whether it accepted the body. The size is
    // narrowed to 16 bits, as the handler takes it.
    bool mail(uint16_t sub, const std::vector<uint8_t>& body)
    {
        return panel->onMessage(sub, body.data(), uint16_t(body.size()));
    }
    // Sub 111 carries one opened-message record.
    bool open(const tagMessageContent& record) { return mail(111, mailBytes(std::vector<tagMessageContent>{record})); }
    // Lets 15 frames pass so that a popup which appears late is added. It then returns the first
    // direct child of the host with the asked type, or null.
    template <typename Popup>
    Popup* popupOn(Node* host)
    {
        engine->step(15);
        for (Node* child : host->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }

    qptest::ScratchFolder scratch{"qp-mail"};
    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    MailPlaza plaza;
    Scene* scene = nullptr;
    MessagePanel* panel = nullptr;
    AwardPanel* award = nullptr;
    std::vector<uint32_t> details;
};

// Traced from the five rows: kinds 0 and 2 take the server's read byte, so row 1 is read and row 3
// unread despite its stored key. Kinds 1 and 3 take the settings store, so row 2 is read by its
// key and row 4 unread without one. Kind 7 shows unread.
TEST_F(MessagePanelTest, ReadMarksFollowTheServerOrTheSettingsStoreAndDriveTheBadge)
{
    UserDefault::getInstance()->setBoolForKey("MessageID_2", true);
    UserDefault::getInstance()->setBoolForKey("MessageID_3", true);
    const std::vector<tagMessageListItem> rows = {mailRow(1, 0, 1), mailRow(2, 1, 0), mailRow(3, 2, 0),
                                                  mailRow(4, 3, 1), mailRow(7, 7, 1)};
    ASSERT_TRUE(mail(110, mailBytes(rows)));
    MessageListControl* list = panel->getMessageList();
    ASSERT_EQ(list->getItemCount(), 5);
    const char* expected[] = {"read_flag1.png", "read_flag1.png", "read_flag0.png", "read_flag0.png", "read_flag0.png"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->readFlagFrame(*list->getItem(i)), expected[i]) << i;
    EXPECT_TRUE(plaza.badge) << "row 3 is unread by the server while the box is hidden";

    // Row 1 is read by the server and row 2's key is still stored, so no row is unread and the
    // badge turns off.
    ASSERT_TRUE(mail(110, mailBytes(std::vector<tagMessageListItem>{mailRow(1, 0, 1), mailRow(2, 1, 1)})));
    EXPECT_FALSE(plaza.badge);

    // Opening a kind-1 message keeps its key; opening a kind-3 one too.
    ASSERT_TRUE(mail(110, mailBytes(std::vector<tagMessageListItem>{mailRow(5, 1, 1), mailRow(6, 3, 0)})));
    // Opening a message stores MessageID_<id>, so row index 1, message 6, shows read even though
    // the server still says unread.
    ASSERT_TRUE(open(mailContent(5, {}, {}, 0)));
    ASSERT_TRUE(open(mailContent(6, {}, {}, 0)));
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("MessageID_5"));
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("MessageID_6"));
    EXPECT_EQ(list->readFlagFrame(*list->getItem(1)), "read_flag1.png");

    // A title that fills its 20 units shows them all and nothing of the sender id after it.
    tagMessageListItem full = mailRow(8, 0, 1);
    const std::u16string units(20, u'题');
    std::memcpy(full.title, units.data(), 40);
    // The title fills all 20 units with no terminator. The sender id placed right after it holds
    // two non-zero units, so a title read past its end would show extra characters.
    full.senderId = 0x00410041;
    ASSERT_TRUE(mail(110, mailBytes(std::vector<tagMessageListItem>{full})));
    // ListView::getItem gives the row widget with its labels, while the list's own getItem gives
    // the record.
    Widget* row = list->ListView::getItem(0);
    ASSERT_NE(row, nullptr);
    auto* title = dynamic_cast<Label*>(row->getChildByName("Title"));
    ASSERT_NE(title, nullptr);
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "题";
    EXPECT_EQ(title->getString(), twenty);
}

// Each button of the box, pressed where it is drawn, clicks once: the two
// tabs on the right edge and the close button in the corner.
TEST_F(MessagePanelTest, EveryButtonClicksWhenPressed)
{
    // The clicks play their sound through this global. It is cleared again both on the skip path
    // and at the normal end.
    CParameterGlobal sounds;
    CParameterGlobal::instance = &sounds;
    if (!AudioEngine::lazyInit()) {
        CParameterGlobal::instance = nullptr;
        GTEST_SKIP() << "no audio device, not even the dummy driver";
    }
    panel->show(true);
    engine->step(2);
    // Button positions are offsets from the corner at (1120, 680), which the test takes as the
    // box's top-right.
    const float right = 640 + 480, top = 360 + 320;
    const struct {
        const char* what;
        Vec2 at;
    } buttons[] = {
        {"stakes tab", Vec2(right - 44, top - 304)},
        {"mail tab", Vec2(right - 44, top - 171)},
        {"close", Vec2(right - 50, top - 55)},
    };
    // Close comes last because it hides the box. Each press is checked alone: all sounds are
    // stopped first, so a count of one is that press's click.
    for (const auto& button : buttons) {
        AudioEngine::stopAll();
        engine->click(button.at);
        EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1) << button.what;
    }
    EXPECT_FALSE(panel->isVisible()) << "closed";
    AudioEngine::stopAll();
    CParameterGlobal::instance = nullptr;
}

TEST_F(MessagePanelTest, AnEmptyListWaitsForTheTimerBeforeSayingSo)
{
    panel->show(true);
    panel->queryMessages();
    ASSERT_EQ(plaza.sent.size(), 1u);
    // queryMessages sends main 7, sub 110 with the owner id.
    EXPECT_EQ(plaza.sent[0], (SentRequest{7, 110, {4, 3, 2, 1}}));
    // An empty reply is accepted, but the empty notice waits for the loading timer. After 0.5 s
    // the panel is still loading; after 1.1 s loading is done and the notice shows.
    ASSERT_TRUE(mail(110, {}));
    engine->step(10, 0.05f);
    EXPECT_TRUE(panel->isLoading());
    EXPECT_TRUE(panel->getMailEmpty() == nullptr || !panel->getMailEmpty()->isVisible());
    engine->step(12, 0.05f);
    EXPECT_FALSE(panel->isLoading());
    ASSERT_NE(panel->getMailEmpty(), nullptr);
    EXPECT_TRUE(panel->getMailEmpty()->isVisible());
    Label* text = qptest::findLabel(scene, "暂无消息");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, text));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getMailEmpty())) << "on the cream list page";
    EXPECT_EQ(plaza.badgeCalls, 0) << "an empty reply leaves the badge alone";
}

TEST_F(MessagePanelTest, AnOpenedMessageShowsItsSlotsAndItsClaimState)
{
    panel->show(true);
    ASSERT_TRUE(
        mail(110, mailBytes(std::vector<tagMessageListItem>{mailRow(1, 0, 0), mailRow(2, 0, 0), mailRow(3, 2, 0)})));
    // An opened message whose id is not in the list is refused, and so is a zeroed body of 318
    // bytes.
    EXPECT_FALSE(open(mailContent(9, {}, {}, 0))) << "not in the list";
    EXPECT_FALSE(mail(111, std::vector<uint8_t>(318)));

    // A kind-0 message with no attachments shows no sender, no reply button and no claim button.
    ASSERT_TRUE(open(mailContent(1, {}, {}, 0)));
    EXPECT_EQ(panel->getContentLabel()->getString(), "恭喜获得奖励");
    EXPECT_EQ(panel->getSenderLabel()->getString(), "");
    EXPECT_FALSE(panel->getReplyButton()->isVisible());
    EXPECT_FALSE(panel->getClaimButton()->isVisible());

    // Slot 2 has id 0 and stays hidden. Counts are shown with an "x" prefix.
    ASSERT_TRUE(open(mailContent(2, {0x01010001, 0x0503003D, 0, 0x09000001}, {500, 2, 4, 1}, 0)));
    EXPECT_TRUE(panel->getAttachments()->isVisible());
    const bool shown[] = {true, true, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->getSlotButton(i)->isVisible(), shown[i]) << i;
    EXPECT_EQ(panel->getSlotCount(0)->getString(), "x500");
    EXPECT_EQ(panel->getSlotCount(3)->getString(), "x1");
    EXPECT_TRUE(panel->getClaimButton()->isEnabled());
    EXPECT_EQ(panel->getClaimButton()->getTitleText(), "领取");
    // A few frames are drawn so that the pixel checks below see the slot icons.
    engine->step(3);
    // An item the catalogue does not know shows a mark inside its frame, and its count.
    const qptest::PixelBox frame = qptest::windowBox(*engine, panel->getSlotButton(3));
    const qptest::PixelBox mark = qptest::drawnBox(*engine, panel->getSlotIcon(3));
    ASSERT_FALSE(mark.empty()) << "the unknown item's slot is not empty";
    EXPECT_GE(mark.width(), frame.width() / 2);
    EXPECT_TRUE(mark.x0 >= frame.x0 && mark.x1 <= frame.x1 && mark.y0 >= frame.y0 && mark.y1 <= frame.y1);
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getSlotCount(3)));
    EXPECT_FALSE(engine->screenshot("message_box_attachments").empty());

    // The same message with its claimed byte set to 1 disables the button and gives it the claimed
    // title.
    ASSERT_TRUE(open(mailContent(2, {0x01010001}, {500}, 1)));
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());
    EXPECT_EQ(panel->getClaimButton()->getTitleText(), "已领");

    // A kind-2 message gets a reply button and its sender's name. It gets no claim button, even
    // with an attachment.
    ASSERT_TRUE(open(mailContent(3, {0x01010001}, {500}, 0)));
    EXPECT_TRUE(panel->getReplyButton()->isVisible());
    EXPECT_FALSE(panel->getClaimButton()->isVisible());
    EXPECT_EQ(panel->getSenderLabel()->getString(), "棋友甲");
}

TEST_F(MessagePanelTest, AClaimAddsItsRewardAndMarksOnlyTheMessageItWasFor)
{
    panel->show(true);
    ASSERT_TRUE(mail(110, mailBytes(std::vector<tagMessageListItem>{mailRow(1, 0, 0), mailRow(2, 0, 0)})));
    // Opening row 0 asks for message 1 by sub 111.
    panel->openRow(0);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0], (SentRequest{7, 111, {1, 0, 0, 0}}));
    ASSERT_TRUE(open(mailContent(1, {0x01010001, 0x01020002}, {500, 0}, 0)));
    // The claim, sub 113, carries the message id followed by the owner id.
    panel->claimSelected();
    ASSERT_EQ(plaza.sent.size(), 2u);
    EXPECT_EQ(plaza.sent[1], (SentRequest{7, 113, {1, 0, 0, 0, 4, 3, 2, 1}}));

    user.user().gold = 100;
    user.user().silver = 7;
    tagMessageClaimResult result{};
    result.itemIds[0] = 0x01010001;
    result.itemCounts[0] = 500;
    result.itemIds[1] = 0x01010002;
    result.itemCounts[1] = 300;
    // A body of 35 bytes is refused.
    EXPECT_FALSE(mail(113, std::vector<uint8_t>(35)));
    ASSERT_TRUE(mail(113, mailBytes(std::vector<tagMessageClaimResult>{result})));
    // 100 + 500 gives 600 gold, and 7 + 300 gives 307 silver. Unary plus passes a copied value, so
    // the macro never binds a reference to the field itself.
    EXPECT_EQ(+user.user().gold, 600u);
    EXPECT_EQ(+user.user().silver, 307u) << "silver's id shares gold's sub type";
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(panel->getClaimButton()->getTitleText(), "已领");
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());

    // A claim answered after the player opened another message.
    panel->openRow(0);
    ASSERT_TRUE(open(mailContent(1, {0x01010001}, {500}, 0)));
    panel->claimSelected();
    // The answer to message 1's claim arrives while message 2 is open. Its reward still counts,
    // but message 2's button stays unclaimed.
    panel->openRow(1);
    ASSERT_TRUE(open(mailContent(2, {0x0503003D}, {1}, 0)));
    // 0xFFFFFF00 plus 500 would pass 32 bits, so the total is held at 0xFFFFFFFF.
    user.user().gold = 0xFFFFFF00u;
    ASSERT_TRUE(mail(113, mailBytes(std::vector<tagMessageClaimResult>{result})));
    EXPECT_EQ(+user.user().gold, 0xFFFFFFFFu) << "gold stops at the largest value";
    EXPECT_EQ(panel->getClaimButton()->getTitleText(), "领取");
    EXPECT_TRUE(panel->getClaimButton()->isEnabled());
}

TEST_F(MessagePanelTest, FailuresAnswersAndStakes)
{
    panel->show(true);
    // Sub 115 needs at least four bytes. Four zero bytes with no text show the default failure
    // text.
    ASSERT_FALSE(mail(115, {1, 2, 3}));
    ASSERT_TRUE(mail(115, {0, 0, 0, 0}));
    PopupMessage* box = popupOn<PopupMessage>(scene);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(qptest::findLabel(box, "操作失败!"), nullptr);
    box->removeFromParent();
    // A text without its terminator stops at the end of the body.
    ASSERT_TRUE(mail(115, {0, 0, 0, 0, 0x19, 0x95, 0xEF, 0x8B, 0x41}));
    box = popupOn<PopupMessage>(scene);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(qptest::findLabel(box, "错误"), nullptr) << "the odd last byte is no unit";
    box->removeFromParent();

    // A reply to 7001 with 99 characters makes a 213-byte body whose text takes 100 units from
    // byte 13. Units 0 to 98 hold the characters, so unit 98 sits at bytes 209 and 210 with 好 as
    // 0x597D little-endian, and unit 99 is the terminator.
    panel->sendReply(7001, std::u16string(99, u'好'));
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 7);
    EXPECT_EQ(plaza.sent[0].subCommand, 112);
    ASSERT_EQ(plaza.sent[0].payload.size(), 213u);
    EXPECT_EQ(plaza.sent[0].payload[211], 0);
    EXPECT_EQ(plaza.sent[0].payload[212], 0);
    EXPECT_EQ(plaza.sent[0].payload[209], 0x7D) << "unit 98 is the last character";
    EXPECT_EQ(plaza.sent[0].payload[210], 0x59);

    const std::string words = "禁语词;";
    Data filter;
    filter.copy(reinterpret_cast<const unsigned char*>(words.data()), ssize_t(words.size()));
    // Once a word list containing 禁语词 is loaded, a reply that contains it is refused with a toast
    // and nothing is sent.
    ResourceManager::getInstance()->onWordFilterLoaded(filter);
    plaza.sent.clear();
    panel->sendReply(7001, u"这是禁语词");
    EXPECT_TRUE(plaza.sent.empty());
    engine->step();
    EXPECT_NE(qptest::findLabel(panel, "消息中含有敏感字符，请重新输入！"), nullptr);

    // An empty sub-112 answer confirms the reply with a toast.
    ASSERT_TRUE(mail(112, {}));
    engine->step();
    EXPECT_NE(qptest::findLabel(panel, "发送成功！"), nullptr);

    // The stakes tab asks main 15, sub 100 with the owner id and hides the mail page.
    panel->openStakesTab();
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0], (SentRequest{15, 100, {4, 3, 2, 1}}));
    EXPECT_FALSE(panel->getMailPage()->isVisible());
    EXPECT_TRUE(panel->getStakesPage()->isVisible());
    // Records are 151 bytes each. An empty body is accepted with none, 300 bytes is not a whole
    // multiple and is refused, and 302 bytes gives two.
    EXPECT_TRUE(panel->onBetRecords(100, nullptr, 0));
    EXPECT_EQ(panel->getBetRecordCount(), 0u);
    const std::vector<uint8_t> bets(151 * 2, 0x11);
    EXPECT_FALSE(panel->onBetRecords(100, bets.data(), 300));
    ASSERT_TRUE(panel->onBetRecords(100, bets.data(), uint16_t(bets.size())));
    EXPECT_EQ(panel->getBetRecordCount(), 2u);
    EXPECT_FALSE(panel->isLoading());
    // Reopening the tab clears the list. After 1.25 s of steps with no answer, the empty notice
    // shows.
    panel->openStakesTab();
    EXPECT_EQ(panel->getBetRecordCount(), 0u) << "the tab starts a new list";
    engine->step(25, 0.05f);
    ASSERT_NE(panel->getStakesEmpty(), nullptr);
    EXPECT_TRUE(panel->getStakesEmpty()->isVisible());
}

} // namespace
