// The society model without widgets: request bodies, the length rules of the
// replies, their effects on the player's data, and the button rules.

#include "features/society/SocietyModel.h"
#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/tagUserData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One request as the model handed it to its sender: the sub code and the body bytes.
struct Sent {
    uint16_t sub;
    std::vector<uint8_t> body;
};

// Stands in for the panel. It records every widget and list call in order, plus messages, toasts,
// silver popups and sounds, so tests can check both effects and their absence. built and roomShown
// switch the panel's readiness and whether the room's own user record exists.
struct FakeView : ISocietyView {
    bool built = true;
    bool roomShown = false;
    bool fundVisible = false;
    tagUserData roomOwn{};
    std::vector<std::u16string> messages;
    std::vector<std::u16string> toasts;
    std::vector<uint32_t> silverSpent;
    std::vector<int> sounds;
    std::vector<std::string> calls; // widget and list calls, in order
    int rows = 0;

    bool isBuilt() const override { return built; }
    void showMessage(const std::u16string& text) override { messages.push_back(text); }
    void showSilverSpent(uint32_t amount) override { silverSpent.push_back(amount); }
    void playSound(int index) override { sounds.push_back(index); }
    // Returns nullptr while the room is hidden, so the model then has no room record to update.
    tagUserData* roomOwnUser() override { return roomShown ? &roomOwn : nullptr; }
    void showToast(const std::u16string& text) override
    {
        toasts.push_back(text);
        calls.push_back("toast");
    }
    void refreshView() override { calls.push_back("refresh"); }
    void clearList(List list) override { calls.push_back("clear " + std::to_string(int(list))); }
    void appendRow(List list, const uint8_t*, size_t) override
    {
        ++rows;
        calls.push_back("row " + std::to_string(int(list)));
    }
    // Splits the records into whole records of recordSize bytes and drops a trailing partial
    // record. Each one goes through appendRow, so rows and calls count records, not calls.
    void appendRows(List list, const uint8_t* records, size_t size, size_t recordSize) override
    {
        for (size_t at = 0; at + recordSize <= size; at += recordSize) appendRow(list, records + at, recordSize);
    }
    void showNode(Node node) override { calls.push_back("node " + std::to_string(int(node))); }
    bool isFundListVisible() const override { return fundVisible; }
    void updateExchangeName(uint32_t, const std::u16string&) override { calls.push_back("exchange name"); }
    void showApplicationsPopup() override { calls.push_back("applications"); }
    void showExchangeDetail() override { calls.push_back("exchange detail"); }
    void requestOnlineMembers() override { calls.push_back("online"); }
    void hidePanel() override { calls.push_back("hide"); }
    void showPage(int page) override { calls.push_back("page " + std::to_string(page)); }
};

// Copies four bytes through memcpy, so fields at unaligned offsets, such as the invite's flags at
// 15, are read without an aligned load. The value comes out in host byte order.
uint32_t u32At(const std::vector<uint8_t>& body, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, body.data() + at, 4);
    return value;
}

// Reads a text of at most units UTF-16 units starting at byte offset at.
std::u16string textAt(const std::vector<uint8_t>& body, size_t at, size_t units)
{
    return boundedText(body.data() + at, units);
}

// A society record with only id, name, level and logo set; the name field holds 11 units.
tagSocietyInfo societyInfo(uint32_t id, const std::u16string& name)
{
    tagSocietyInfo info{};
    info.societyId = id;
    storeBoundedText(info.name, 11, name);
    info.level = 3;
    info.logo = 5;
    return info;
}

std::vector<uint8_t> bytesOf(const void* record, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::vector<uint8_t> infoBytes(uint32_t id, const std::u16string& name)
{
    const tagSocietyInfo info = societyInfo(id, name);
    return bytesOf(&info, sizeof info);
}

class SocietyModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs the fixture's user record as the global user info before the model reads it.
        // TearDown resets the pointer so nothing can reach this member after the fixture is gone.
        // Silver 2,000 and role 5 are what the silver and request tests rely on.
        CGlobalUserInfo::instance = &userInfo;
        tagGlobalUserData& user = userInfo.user();
        user.userId = 0x11223344;
        user.societyId = 0x0A0B0C0D;
        user.societyRole = 5;
        user.silver = 2000;
        model.setView(&view);
        // Captures each request instead of sending it, so sent keeps them in order.
        model.setSender([this](uint16_t sub, const std::vector<uint8_t>& body) { sent.push_back({sub, body}); });
    }
    void TearDown() override { CGlobalUserInfo::instance = nullptr; }

    bool reply(uint16_t sub, const std::vector<uint8_t>& body)
    {
        // An empty body is passed as nullptr with size 0.
        return model.onMessage(sub, body.empty() ? nullptr : body.data(), body.size());
    }
    std::vector<uint16_t> sentSubs() const
    {
        std::vector<uint16_t> subs;
        for (const Sent& s : sent) subs.push_back(s.sub);
        return subs;
    }

    CGlobalUserInfo userInfo;
    FakeView view;
    SocietyModel model;
    std::vector<Sent> sent;
};

// The same ids SetUp writes into the user record, used as expected field values.
constexpr uint32_t kUser = 0x11223344;
constexpr uint32_t kSociety = 0x0A0B0C0D;

TEST_F(SocietyModelTest, EveryRequestBodyHasItsSizeAndFieldsInPlace)
{
    // These exchange fields feed the invite, answer, accept and refuse bodies below.
    tagExchangeMatch& match = model.exchangeMatch();
    match.exchangeId = 0x51;
    match.invitingId = 0x61;
    match.invitedId = 0x71;
    match.day = 5;
    match.players = 6;
    match.rule = 1;
    match.flags = 0x80000001;
    tagSocietyInfo looked = societyInfo(0x99, u"别社");
    // The society-info reply makes 0x99 the society looked at, which requestJoin then asks to
    // join. sent is cleared because a reply can send requests of its own.
    model.onMessage(501, reinterpret_cast<const uint8_t*>(&looked), sizeof looked);
    sent.clear();

    struct U32 {
        size_t at;
        uint32_t value;
    };
    struct Byte {
        size_t at;
        uint8_t value;
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        uint16_t sub;
        size_t size;
        std::vector<U32> words;
        std::vector<Byte> bytes;
    };
    // Fields follow each other with no padding. For create: the user id at 0, the name's 11 units
    // from 4 to 26, the declaration's 41 units from 26 to 108, then a zero word, 112 bytes in all.
    // Take over puts the target before the user, the reverse of transfer. Approve and refuse put
    // the user before the society. The invite's flags word sits at the unaligned offset 15.
    const std::vector<Case> cases = {
        {"my society", [&] { model.requestMySociety(); }, 500, 4, {{0, kUser}}, {}},
        {"society info", [&] { model.requestSocietyInfo(77); }, 501, 4, {{0, 77}}, {}},
        {"ranking", [&] { model.requestRanking(); }, 502, 8, {{0, 1}, {4, 50}}, {}},
        {"recruit board", [&] { model.requestRecruitBoard(); }, 504, 0, {}, {}},
        {"members", [&] { model.requestMemberList(); }, 505, 4, {{0, kSociety}}, {}},
        {"applications", [&] { model.requestApplyList(); }, 507, 4, {{0, kSociety}}, {}},
        {"fund", [&] { model.requestFundList(); }, 508, 4, {{0, kSociety}}, {}},
        {"search", [&] { model.requestSearch(u"棋"); }, 510, 22, {}, {}},
        {"create", [&] { model.requestCreate(u"新社", u"宣言"); }, 520, 112, {{0, kUser}, {108, 0}}, {}},
        {"upgrade", [&] { model.requestUpgrade(); }, 522, 8, {{0, kSociety}, {4, kUser}}, {}},
        {"logo", [&] { model.requestSetLogo(27); }, 524, 12, {{0, kSociety}, {4, kUser}, {8, 27}}, {}},
        {"declaration", [&] { model.requestDeclaration(u"d"); }, 525, 90, {{0, kSociety}, {4, kUser}}, {}},
        {"notice", [&] { model.requestNotice(u"n"); }, 526, 130, {{0, kSociety}, {4, kUser}}, {}},
        {"recruit", [&] { model.requestRecruit(u"r"); }, 527, 70, {{0, kSociety}, {4, kUser}}, {}},
        {"transfer", [&] { model.requestTransferPresident(9); }, 534, 12, {{0, kSociety}, {4, kUser}, {8, 9}}, {}},
        {"take over", [&] { model.requestTakeOverPresident(9); }, 535, 12, {{0, kSociety}, {4, 9}, {8, kUser}}, {}},
        {"role",
         [&] { model.requestSetRole(9, 1, 4); },
         536,
         14,
         {{0, kSociety}, {4, kUser}, {8, 9}},
         {{12, 1}, {13, 4}}},
        {"expel", [&] { model.requestExpel(9); }, 537, 12, {{0, kSociety}, {4, kUser}, {8, 9}}, {}},
        {"join the society looked at", [&] { model.requestJoin(); }, 538, 8, {{0, 0x99}, {4, kUser}}, {}},
        {"approve", [&] { model.requestApprove(9); }, 539, 12, {{0, kUser}, {4, kSociety}, {8, 9}}, {}},
        {"refuse", [&] { model.requestRefuse(9); }, 540, 12, {{0, kUser}, {4, kSociety}, {8, 9}}, {}},
        {"quit", [&] { model.requestQuit(); }, 541, 8, {{0, kSociety}, {4, kUser}}, {}},
        {"match board",
         [&] { model.requestSetMatchBoard(9, 8); },
         543,
         13,
         {{0, kSociety}, {4, kUser}, {8, 9}},
         {{12, 8}}},
        {"donate", [&] { model.requestDonate(300); }, 550, 12, {{0, kSociety}, {4, kUser}, {8, 300}}, {}},
        {"challenge overview", [&] { model.requestChallengeOverview(); }, 560, 0, {}, {}},
        {"institute", [&] { model.requestInstituteDetail(12); }, 561, 4, {{0, 12}}, {}},
        {"apply challenge", [&] { model.requestApplyChallenge(7); }, 562, 9, {{0, kSociety}, {4, kUser}}, {{8, 7}}},
        {"challenge applications", [&] { model.requestChallengeApplications(); }, 564, 0, {}, {}},
        {"exchange list", [&] { model.requestExchangeList(); }, 570, 0, {}, {}},
        {"exchange detail", [&] { model.requestExchangeDetail(0x51); }, 571, 4, {{0, 0x51}}, {}},
        {"invite",
         [&] { model.requestSendInvite(); },
         572,
         19,
         {{0, kUser}, {4, kSociety}, {8, 0x71}, {15, 0x80000001}},
         {{12, 5}, {13, 6}, {14, 1}}},
        {"answer invite",
         [&] { model.requestAnswerInvite(); },
         573,
         15,
         {{0, 0x51}, {4, kUser}, {11, 0x80000001}},
         {{8, 5}, {9, 6}, {10, 1}}},
        {"accept", [&] { model.requestAcceptInvite(); }, 574, 13, {{0, kUser}, {4, 0x61}, {8, kSociety}}, {{12, 5}}},
        {"refuse invite",
         [&] { model.requestRefuseInvite(); },
         575,
         13,
         {{0, kUser}, {4, 0x61}, {8, kSociety}},
         {{12, 5}}},
    };
    for (const Case& c : cases) {
        sent.clear();
        c.send();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].sub, c.sub) << c.name;
        ASSERT_EQ(sent[0].body.size(), c.size) << c.name;
        for (const U32& w : c.words) EXPECT_EQ(u32At(sent[0].body, w.at), w.value) << c.name << " at " << w.at;
        for (const Byte& b : c.bytes) EXPECT_EQ(sent[0].body[b.at], b.value) << c.name << " at " << b.at;
        // lastSentSub must follow every request, so it has to match each case's sub.
        EXPECT_EQ(model.lastSentSub(), c.sub) << c.name;
    }

    // The texts sit at their offsets, filled with zeros after them.
    sent.clear();
    model.requestCreate(u"新社", u"宣言");
    EXPECT_EQ(textAt(sent[0].body, 4, 11), u"新社");
    EXPECT_EQ(textAt(sent[0].body, 26, 41), u"宣言");
    // The keyword field is 11 units, and the 13-character keyword comes back as 10 units.
    model.requestSearch(u"一二三四五六七八九十百十二");
    EXPECT_EQ(textAt(sent[1].body, 0, 11), u"一二三四五六七八九十") << "the keyword keeps room for its end";
}

TEST_F(SocietyModelTest, NoApplicationListIsAskedForWithoutASociety)
{
    // With society id 0 there is nothing to ask about, so no request goes out at all.
    userInfo.user().societyId = 0;
    model.requestApplyList();
    EXPECT_TRUE(sent.empty());
}

TEST_F(SocietyModelTest, AReplyOfTheWrongLengthIsRefusedAndChangesNothing)
{
    struct Case {
        uint16_t sub;
        std::vector<size_t> good;
        std::vector<size_t> bad;
    };
    // Each sub lists sizes to accept and sizes to refuse. The sizes are either one fixed length or
    // whole multiples of a record: 502 takes 0, 47 or 94 bytes, while 505 refuses an empty body
    // too. 900 and 901 only need a minimum length. 506, 512 and 999 are given no size to refuse.
    const std::vector<Case> cases = {
        {500, {292}, {0, 291, 293}},
        {501, {167}, {166, 168}},
        {502, {0, 47, 94}, {46, 48}},
        {504, {0, 98}, {97, 99}},
        {505, {70, 140}, {0, 69, 71, 139}},
        {507, {0, 99}, {98, 100}},
        {508, {0, 153}, {152, 154}},
        {509, {26}, {0, 25, 27}},
        {511, {0, 36}, {35, 37}},
        {520, {167}, {0, 166}},
        {522, {4}, {3, 5}},
        {523, {4}, {3, 5}},
        {550, {4}, {0, 3, 5}},
        {560, {99}, {98, 100}},
        {561, {257}, {256, 258}},
        {564, {0, 38}, {37, 39}},
        {569, {5}, {4, 6}},
        {570, {23, 46}, {0, 22, 24}},
        {571, {456}, {455, 457}},
        {900, {8, 9}, {0, 7}},
        {901, {4, 5, 6}, {0, 3}},
        {506, {0, 1}, {}},
        {512, {0, 3}, {}},
        {999, {0, 17}, {}},
    };
    for (const Case& c : cases) {
        for (size_t size : c.bad) {
            const uint32_t silver = userInfo.user().silver;
            const uint32_t society = userInfo.user().societyId;
            view.calls.clear();
            view.messages.clear();
            sent.clear();
            // Bad bodies are filled with 0x01 rather than zeros, so any field read from them would
            // show up as a change. Nothing may be called, shown or sent, and silver and society
            // must stay as they were.
            std::vector<uint8_t> body(size, 0x01);
            EXPECT_FALSE(reply(c.sub, body)) << c.sub << " of " << size;
            EXPECT_TRUE(view.calls.empty() && view.messages.empty() && sent.empty()) << c.sub << " of " << size;
            // Unary plus turns the field into a plain value before EXPECT_EQ binds it by
            // reference, and it prints one-byte integers as numbers.
            EXPECT_EQ(+userInfo.user().silver, silver);
            EXPECT_EQ(+userInfo.user().societyId, society);
        }
        for (size_t size : c.good) {
            // Good bodies only need to be accepted. Their effects carry into later cases, which is
            // why every bad size takes a fresh snapshot of silver and society.
            std::vector<uint8_t> body(size, 0);
            EXPECT_TRUE(reply(c.sub, body)) << c.sub << " of " << size;
        }
    }
}

TEST_F(SocietyModelTest, MySocietySetsThePlayersSocietyAndItsRoomRecordOnlyWhileTheRoomIsShown)
{
    tagMySocietyReply mine{};
    // The name fills all 11 units, and the player's society name keeps only 10 of them.
    mine.info = societyInfo(4242, u"一二三四五六七八九十百"); // a name filling its field
    storeBoundedText(mine.notice, 61, u"今晚集训");
    mine.role = 4;
    mine.applyState = 2;

    // The same reply runs with the room hidden and then shown. The player's record changes both
    // times, the room's record only while roomOwnUser returns one.
    for (bool roomShown : {false, true}) {
        view.roomShown = roomShown;
        view.roomOwn = {};
        userInfo.user().societyId = 0;
        ASSERT_TRUE(reply(500, bytesOf(&mine, sizeof mine)));
        EXPECT_EQ(+userInfo.user().societyId, 4242u);
        EXPECT_EQ(+userInfo.user().societyRole, 4);
        EXPECT_EQ(boundedText(userInfo.user().societyName, 11), u"一二三四五六七八九十");
        EXPECT_EQ(+view.roomOwn.societyId, roomShown ? 4242u : 0u);
        EXPECT_EQ(+view.roomOwn.societyRole, roomShown ? 4 : 0);
    }
    EXPECT_EQ(model.internalNotice(), u"今晚集训");
    EXPECT_EQ(model.challengeApplyState(), 2);
    EXPECT_EQ(+model.currentSociety().societyId, 4242u);
    EXPECT_EQ(model.shownSocietyId(), 4242u);
    // Two replies for the same society leave a single cache entry.
    EXPECT_EQ(model.societyCache().size(), 1u);
    EXPECT_EQ(view.calls.back(), "refresh");

    // Without a society: the player's society goes, the society looked at stays.
    tagMySocietyReply none{};
    ASSERT_TRUE(reply(500, bytesOf(&none, sizeof none)));
    EXPECT_EQ(+userInfo.user().societyId, 0u);
    EXPECT_EQ(+userInfo.user().societyRole, 0);
    EXPECT_EQ(userInfo.user().societyName[0], 0);
    EXPECT_EQ(+view.roomOwn.societyId, 0u);
    EXPECT_TRUE(model.internalNotice().empty());
    EXPECT_EQ(+model.currentSociety().societyId, 4242u);
    // The shown society id follows the player's society to 0, unlike currentSociety.
    EXPECT_EQ(model.shownSocietyId(), 0u);
}

TEST_F(SocietyModelTest, SocietyInfoOfTheOwnSocietyRenamesItAndReplacesTheCachedRecord)
{
    ASSERT_TRUE(reply(501, infoBytes(kSociety, u"旧名")));
    tagSocietyInfo newer = societyInfo(kSociety, u"新名");
    newer.honour = 900;
    // A second record for the same id replaces the cached one, so its honour of 900 is what
    // findCached returns.
    ASSERT_TRUE(reply(501, bytesOf(&newer, sizeof newer)));
    ASSERT_TRUE(reply(501, infoBytes(7, u"别社")));
    ASSERT_EQ(model.societyCache().size(), 2u) << "replaced in place, never duplicated";
    EXPECT_EQ(+model.findCached(kSociety)->honour, 900u);
    EXPECT_EQ(+model.societyCache()[0].societyId, kSociety) << "in order of first arrival";
    // Only the record with the player's own society id renames the player's society. The last
    // record, id 7, becomes both the shown and the selected society.
    EXPECT_EQ(boundedText(userInfo.user().societyName, 11), u"新名");
    EXPECT_EQ(model.shownSocietyId(), 7u);
    EXPECT_EQ(model.selectedSocietyId(), 7u);
}

TEST_F(SocietyModelTest, ListRepliesAppendClearAndSwitchSubPages)
{
    // Only one of the two 47-byte records becomes a row: the first, whose byte 35 is set.
    std::vector<uint8_t> ranks(2 * 47, 0);
    ranks[35] = 1; // the second record has 0 at offset 35
    ASSERT_TRUE(reply(502, ranks));
    EXPECT_EQ(view.rows, 1);
    EXPECT_EQ(view.calls, std::vector<std::string>{"row 0"}) << "the ranking is emptied by its request";

    view.calls.clear();
    // An empty application list still clears list 3 and then shows node 3.
    ASSERT_TRUE(reply(507, {}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"clear 3", "node 3"}));

    view.calls.clear();
    ASSERT_TRUE(reply(504, {}));
    EXPECT_TRUE(view.calls.empty()) << "an empty recruit board keeps the old rows";
    // A non-empty recruit board clears list 1 before adding its single 98-byte row.
    ASSERT_TRUE(reply(504, std::vector<uint8_t>(98, 0)));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"clear 1", "row 1"}));
}

TEST_F(SocietyModelTest, FoundingAndDonatingSpendSilverWithoutWrappingBelowZero)
{
    view.roomShown = false;
    // Founding takes 3,000 silver, more than the player's 2,000, so silver is clamped at 0 instead
    // of wrapping. The founder gets role 5 and the panel switches to page 1.
    ASSERT_TRUE(reply(520, infoBytes(88, u"新社")));
    EXPECT_EQ(+userInfo.user().silver, 0u) << "2,000 less 3,000 stops at 0";
    EXPECT_EQ(+userInfo.user().societyId, 88u);
    EXPECT_EQ(+userInfo.user().societyRole, 5);
    EXPECT_EQ(+view.roomOwn.silver, 0u);
    EXPECT_EQ(+view.roomOwn.societyId, 0u) << "the hidden room's record is left alone";
    EXPECT_EQ(view.silverSpent, std::vector<uint32_t>{3000}) << "the popup names what the server took";
    EXPECT_EQ(view.messages, std::vector<std::u16string>{u"新棋社建立成功！"});
    EXPECT_EQ(view.calls.back(), "page 1");

    view.roomShown = true;
    view.roomOwn.silver = 100;
    userInfo.user().silver = 500;
    const uint32_t amount = 200;
    // Donating 200 turns the player's 500 into 300 and clamps the room record's 100 at 0. The
    // reply also asks for the player's society (500); the fund list (508) is asked for only while
    // it is visible.
    ASSERT_TRUE(reply(550, bytesOf(&amount, 4)));
    EXPECT_EQ(+userInfo.user().silver, 300u);
    EXPECT_EQ(+view.roomOwn.silver, 0u);
    EXPECT_EQ(view.silverSpent.back(), 200u);
    EXPECT_EQ(sentSubs(), std::vector<uint16_t>{500}) << "no fund list while it is hidden";

    sent.clear();
    view.fundVisible = true;
    // A zero donation leaves silver alone but still asks for both.
    ASSERT_TRUE(reply(550, std::vector<uint8_t>(4, 0)));
    EXPECT_EQ(+userInfo.user().silver, 300u);
    EXPECT_EQ(sentSubs(), (std::vector<uint16_t>{500, 508}));
}

TEST_F(SocietyModelTest, SuccessRepliesShowTheirTextAndAskForWhatChanged)
{
    const auto u32Body = [](uint32_t value) { return bytesOf(&value, 4); };
    const std::string own = std::to_string(kSociety);
    const std::string user = std::to_string(kUser);
    // Each case pairs a reply with the messages and toasts it must show and the requests it must
    // send. For example, an upgrade reply for society 77 asks for the info (501) of 77.
    const struct {
        uint16_t sub;
        std::vector<uint8_t> body;
        std::vector<std::u16string> messages;
        std::vector<std::u16string> toasts;
        // Each request as its sub and first field.
        std::vector<std::string> requests;
    } cases[] = {
        {522, u32Body(77), {u"棋社升级成功！"}, {}, {"501 77"}},
        {523, u32Body(78), {u"棋社更名成功！"}, {}, {"501 78"}},
        {527, {}, {}, {u"发布招募成功！"}, {}},
        {535, {}, {u"接替社长职位成功！"}, {}, {"500 " + user, "505 " + own}},
        {539, {}, {u"批准成功！"}, {}, {"507 " + own}},
        {540, {}, {}, {}, {"507 " + own}},
        {542, {}, {u"权限设置成功！"}, {}, {}},
        {550, u32Body(0), {u"捐献成功！"}, {}, {"500 " + user}},
        {562, {}, {}, {u"操作成功！"}, {}},
        {900, std::vector<uint8_t>(8, 0), {}, {u"操作成功！"}, {"500 " + user}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        view.messages.clear();
        view.toasts.clear();
        sent.clear();
        ASSERT_TRUE(reply(c.sub, c.body));
        EXPECT_EQ(view.messages, c.messages);
        EXPECT_EQ(view.toasts, c.toasts);
        std::vector<std::string> requests;
        // Each request is written as its sub and the first four bytes of its body.
        for (const Sent& s : sent) requests.push_back(std::to_string(s.sub) + " " + std::to_string(u32At(s.body, 0)));
        EXPECT_EQ(requests, c.requests);
    }
    // The upgrade redraws the society it asked for; the done reply shows the own one.
    ASSERT_TRUE(reply(522, u32Body(77)));
    EXPECT_EQ(view.calls.back(), "refresh");
    ASSERT_TRUE(reply(900, std::vector<uint8_t>(8, 0)));
    EXPECT_EQ(model.shownSocietyId(), kSociety);
}

TEST_F(SocietyModelTest, RefusalShowsItsTextAndReloadsWhatThePanelLastChanged)
{
    std::vector<uint8_t> body(4, 0);
    // A four-byte refusal carries no text, so the default failure text is shown.
    ASSERT_TRUE(reply(901, body));
    EXPECT_EQ(view.messages.back(), u"操作失败");

    const std::u16string text = u"权限不足";
    // The text follows the four leading bytes as UTF-16 units. With the odd byte appended, 4 + 8 +
    // 1 = 13 bytes arrive.
    body.resize(4 + text.size() * 2);
    std::memcpy(body.data() + 4, text.data(), text.size() * 2);
    body.push_back(0x41); // an odd last byte is no unit
    ASSERT_TRUE(reply(901, body));
    EXPECT_EQ(view.messages.back(), text);

    struct Case {
        std::function<void()> request;
        std::vector<uint16_t> followUp;
    };
    // The follow-up depends on this panel's last request. Board, president and role changes reload
    // the member list (505), a challenge application reloads the overview (560), and expelling
    // reloads nothing.
    const std::vector<Case> cases = {
        {[&] { model.requestSetMatchBoard(3, 1); }, {505}},
        {[&] { model.requestTransferPresident(3); }, {505}},
        {[&] { model.requestSetRole(3, 0, 1); }, {505}},
        {[&] { model.requestApplyChallenge(7); }, {560}},
        {[&] { model.requestExpel(3); }, {}},
    };
    for (const Case& c : cases) {
        c.request();
        // Clearing after the request leaves only the follow-up to compare.
        sent.clear();
        // Another panel's request in between does not count: only this panel's subs do.
        ASSERT_TRUE(reply(901, std::vector<uint8_t>(4, 0)));
        EXPECT_EQ(sentSubs(), c.followUp);
    }
}

TEST_F(SocietyModelTest, RepliesBeforeTheFirstShowChangeStateOnly)
{
    // The panel is not built yet, so these replies may change only model and global state, with no
    // call on the view.
    view.built = false;
    tagSocietyNameRecord name{};
    name.societyId = 31337;
    storeBoundedText(name.name, 11, u"远方");
    ASSERT_TRUE(reply(509, bytesOf(&name, sizeof name)));
    // The society name lands in the ResourceManager singleton, which outlives this test.
    ASSERT_NE(ResourceManager::getInstance()->getSocietyName(31337), nullptr);
    ASSERT_TRUE(reply(570, std::vector<uint8_t>(46, 0)));
    ASSERT_TRUE(reply(502, std::vector<uint8_t>(47, 1)));
    tagExchangeStage stage{1, {}};
    ASSERT_TRUE(reply(569, bytesOf(&stage, sizeof stage)));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(+model.exchangeStage().stage, 1);
}

TEST_F(SocietyModelTest, LeavingClearsTheSocietyAndResetsTheState)
{
    tagInstituteChallenge detail{};
    detail.instituteId = 3;
    detail.rule = 1;
    // The institute reply sets the current institute and its rule, both of which leaving must
    // reset.
    ASSERT_TRUE(reply(561, bytesOf(&detail, sizeof detail)));
    EXPECT_EQ(model.currentInstituteId(), 3u);
    EXPECT_EQ(model.challengeRule(), 1);

    ASSERT_TRUE(reply(541, {}));
    EXPECT_EQ(+userInfo.user().societyId, 0u);
    EXPECT_EQ(view.sounds, std::vector<int>{45});
    EXPECT_EQ(view.messages.back(), u"您退出了棋社！");

    // The reset defaults.
    EXPECT_EQ(model.currentInstituteId(), 0u);
    // Rule 7, four players, day 6, every result 4 and stage 255 are the fresh defaults.
    EXPECT_EQ(model.challengeRule(), 7);
    EXPECT_EQ(+model.exchangeStage().stage, 255);
    EXPECT_EQ(model.rankPage(), 1);
    EXPECT_EQ(model.rankPageSize(), 50);
    const tagExchangeMatch& match = model.exchangeMatch();
    EXPECT_EQ(+match.players, 4);
    EXPECT_EQ(+match.rule, 7);
    EXPECT_EQ(+match.day, 6);
    EXPECT_EQ(+match.exchangeId, 0u);
    for (uint8_t result : match.results) EXPECT_EQ(result, 4);
    EXPECT_EQ(model.challengeApplyState(), 0);
    EXPECT_EQ(model.shownSocietyId(), 0u);
}

// Which replies take the player out of his society, so that the stream is
// kept under it before it is cleared.
TEST_F(SocietyModelTest, OnlyLeavingOrAnotherOwnSocietyLeavesTheSocietyHeIsIn)
{
    // Builds a my-society reply that differs only in its society id.
    auto mySociety = [](uint32_t id) {
        tagMySocietyReply reply{};
        reply.info.societyId = id;
        return bytesOf(&reply, sizeof reply);
    };
    struct Case {
        const char* name;
        uint32_t own;
        uint16_t sub;
        std::vector<uint8_t> body;
        bool leaves;
    };
    // Leaving counts only when the player has a society. A my-society reply counts when its id
    // differs from the player's, including 0. A wrong-length body, a player without a society and
    // other subs never count.
    const Case cases[] = {
        {"leaving", kSociety, 541, {}, true},
        {"leaving without a society", 0, 541, {}, false},
        {"no society any more", kSociety, 500, mySociety(0), true},
        {"another society", kSociety, 500, mySociety(kSociety + 1), true},
        {"the same society", kSociety, 500, mySociety(kSociety), false},
        {"a record of the wrong length", kSociety, 500, std::vector<uint8_t>(291), false},
        {"a society found without one", 0, 500, mySociety(kSociety), false},
        {"another reply", kSociety, 501, infoBytes(0, u""), false},
    };
    for (const Case& c : cases) {
        userInfo.user().societyId = c.own;
        // leavesOwnSociety is static and reads the player's society from the global user info.
        EXPECT_EQ(SocietyModel::leavesOwnSociety(c.sub, c.body.data(), c.body.size()), c.leaves) << c.name;
    }
}

TEST(SocietyButtonRules, FollowRoleSocietyStageAndApplicationState)
{
    using Show = SocietyButtonStates::Show;
    struct Case {
        uint8_t role;
        uint32_t own, shown;
        uint8_t stage, apply;
        bool invite;
        Show challenge;
        bool challengeEnabled;
        std::u16string title;
    };
    // Each case gives role, own society, shown society, stage and application state. The
    // invitation button needs role 4 or 5, another society on show and stage 1. The challenge
    // button hides for the own society, for nothing shown, or without an own society, and stays as
    // it is at stage 2. Otherwise it shows with a title from the application state, and in these
    // cases it is enabled only for role 5 with state 1.
    const std::vector<Case> cases = {
        {5, 10, 20, 1, 1, true, Show::show, true, u"申请挑战"},
        {4, 10, 20, 1, 2, true, Show::show, false, u"已申请"},
        {1, 10, 20, 1, 3, false, Show::show, false, u"备赛中"},
        {0, 10, 20, 1, 1, false, Show::show, false, u"申请挑战"},
        {5, 10, 10, 1, 0, false, Show::hide, false, u""},
        {5, 10, 0, 1, 4, false, Show::hide, false, u""},
        {5, 10, 20, 2, 9, false, Show::keep, false, u""},
        {5, 0, 20, 1, 1, false, Show::hide, false, u""},
    };
    for (const Case& c : cases) {
        const SocietyButtonStates s = societyButtonStates(c.role, c.own, c.shown, c.stage, c.apply);
        EXPECT_EQ(s.inviteExchangeVisible, c.invite) << int(c.role) << "/" << c.shown << "/" << int(c.stage);
        EXPECT_EQ(s.applyChallenge, c.challenge) << int(c.apply);
        EXPECT_EQ(s.applyChallengeEnabled, c.challengeEnabled) << int(c.apply);
        EXPECT_EQ(s.applyChallengeTitle, c.title) << int(c.apply);
    }
    // Upgrade and recruit show for roles 5 and 4 and hide for roles 1 and 0.
    EXPECT_EQ(societyButtonStates(5, 10, 0, 0, 0).upgradeAndRecruit, Show::show);
    EXPECT_EQ(societyButtonStates(1, 10, 0, 0, 0).upgradeAndRecruit, Show::hide);
    EXPECT_EQ(societyButtonStates(4, 10, 0, 0, 0).upgradeAndRecruit, Show::show);
    EXPECT_EQ(societyButtonStates(0, 10, 0, 0, 0).upgradeAndRecruit, Show::hide) << "a plain member sees neither";
    // The join button needs no own society and a society on show. Without an own society the
    // my-society layout is hidden.
    EXPECT_TRUE(societyButtonStates(0, 0, 20, 0, 0).applyJoinVisible);
    EXPECT_FALSE(societyButtonStates(0, 0, 0, 0, 0).applyJoinVisible);
    EXPECT_TRUE(societyButtonStates(0, 0, 0, 0, 0).mySocietyLayoutHidden);
}

} // namespace
