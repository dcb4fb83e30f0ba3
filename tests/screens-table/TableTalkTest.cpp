// Table talk on the model: the chat checks and the chat line sent, chat
// received with the ignore list, the notices and table settings, the links,
// the voice seats with the invitation answer against a scriptable plaza, and
// what the player panels and the caption show.

#include "tests/screens-table/TableFixture.h"

#include "common/CClientUserItem.h"
#include "common/IUserRelationLookup.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableTalk.h"
#include "tests/support/QuietTableVoice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tabletest {
namespace {

// The talk calls on top of the recording screen.
class TalkView : public RecordingView {
public:
    // Each view call is logged as one short ASCII line in call order, so a test can compare the
    // whole conversation as a list of strings. This one keeps the sender id, the channel and the
    // text.
    void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override
    {
        talk.push_back("chat " + std::to_string(sender->UserId()) + " ch" + std::to_string(channel) + " " +
                       ascii(text));
    }
    // Unlike addUserChat, the channel is left out, so an addressed line shows up as a "whisper"
    // entry that tests can tell apart from an ordinary "chat" entry.
    void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override
    {
        talk.push_back("whisper " + std::to_string(sender->UserId()) + " " + ascii(text));
    }
    // Every field parsed from the extended chat frame goes into the log line, so one expected
    // string checks the whole sender record. An example is "chatex 4242 ABCDEFGHIJK lv2 face7 v99
    // b5 ch3 hey".
    void addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text) override
    {
        talk.push_back("chatex " + std::to_string(sender.userId) + " " + ascii(sender.name) + " lv" +
                       std::to_string(sender.memberLevel) + " face" + std::to_string(sender.faceId) + " v" +
                       std::to_string(sender.customFaceVersion) + " b" + std::to_string(sender.avatarByte) + " ch" +
                       std::to_string(channel) + " " + ascii(text));
    }
    // The colour is logged as six upper-case hex digits, so 0x0080FF becomes "text 0080FF ...".
    // The full UTF-16 text also goes to `wide`, because the ASCII form loses every non-ASCII unit.
    void addColouredText(const std::u16string& text, uint32_t colour) override
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%06X", unsigned(colour));
        talk.push_back(std::string("text ") + hex + " " + ascii(text));
        wide.push_back(text);
    }
    void addSystemLine(const std::u16string& text) override
    {
        talk.push_back("system " + ascii(text));
        wide.push_back(text);
    }
    // Only the word "toast" is logged. The text itself is checked through `wide`, which is also
    // how notices and invitations are checked.
    void showToast(const std::u16string& text) override
    {
        talk.push_back("toast");
        wide.push_back(text);
    }
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override
    {
        talk.push_back("trumpet " + ascii(name) + "|" + ascii(text));
    }
    void showMessageBox(const std::u16string& text) override { talk.push_back("box " + ascii(text)); }
    void showNotice(const std::u16string& text) override
    {
        talk.push_back("notice");
        wide.push_back(text);
    }
    // The seat number is kept in the log line, so a test can look for "invited seat 2". The
    // question text goes to `wide`.
    void askVoiceInvitation(const std::u16string& text, uint16_t seat) override
    {
        talk.push_back("invited seat " + std::to_string(seat));
        wide.push_back(text);
    }
    void showUserMenu(IClientUserItem* user) override { talk.push_back("menu " + std::to_string(user->UserId())); }
    void showItemDetails(uint32_t itemId) override { talk.push_back("item " + std::to_string(itemId)); }
    void setCaption(const std::u16string& text) override { captions.push_back(text); }

    // Each UTF-16 unit below 128 is kept and every other unit becomes '?', so u"好a" becomes "?a".
    // Tests that need the exact wording compare `wide` instead.
    static std::string ascii(const std::u16string& text)
    {
        std::string out;
        for (char16_t unit : text) out += unit < 128 ? char(unit) : '?';
        return out;
    }
    // `talk` has one entry per logged view call. `wide` has the exact text of the calls that push
    // to it: coloured text, system lines, toasts, notices and invitations. `captions` has every
    // caption that was set, in order.
    Lines talk;
    std::vector<std::u16string> wide;
    std::vector<std::u16string> captions;
};

// The plaza's voice rooms as a script: where the player is, and every
// request the table makes.
class FakeVoice : public qptest::QuietTableVoice {
public:
    // The scripted table stands for the voice room the player is in. kNoVoiceTable means no room
    // at all.
    uint16_t voiceRoomTable() const override { return table; }
    // The player counts as in the room only when a room is scripted and both the server and the
    // table match. `server` defaults to 9, the id that TalkWindow gives its FakeRoom.
    bool isInVoiceRoom(uint16_t s, uint16_t t) const override
    {
        return table != kNoVoiceTable && s == server && t == table;
    }
    // Outside the asked-for room the role is always 0, so a role set on the script only has an
    // effect together with a matching table.
    uint32_t voiceRole(uint16_t s, uint16_t t) const override { return isInVoiceRoom(s, t) ? role : 0; }
    // Each request is stored as its name followed by its numbers. For example, joining server 9,
    // table 4, role 3 and key 65535 is stored as "joinTeam 9 4 3 65535".
    void joinTeamVoiceRoom(uint16_t s, uint16_t t, uint32_t r, uint16_t k) override { note("joinTeam", {s, t, r, k}); }
    void joinNationalVoiceRoom(uint16_t s, uint16_t t, uint32_t r, uint16_t k) override
    {
        note("joinNational", {s, t, r, k});
    }
    void switchToTeamVoiceRoom(uint16_t t, uint32_t r, uint16_t k) override { note("switchTeam", {t, r, k}); }
    void switchToNationalVoiceRoom(uint16_t t, uint16_t k) override { note("switchNational", {t, k}); }
    void changeVoiceRole(uint32_t r, uint16_t k) override { note("role", {r, k}); }
    void leaveVoiceRoom() override { note("quit", {}); }
    void becomeVoiceListener() override { note("listener", {}); }

    // This is 9 so that it matches room.server.serverId in TalkWindow. The default table of
    // kNoVoiceTable means the player starts outside every voice room.
    uint16_t server = 9;
    uint16_t table = kNoVoiceTable;
    uint32_t role = 0;
    Lines requests;

private:
    // Each argument is appended after a single space. A call with no arguments, such as
    // leaveVoiceRoom, stores just its name.
    void note(const char* what, std::initializer_list<uint32_t> args)
    {
        std::string line = what;
        for (uint32_t a : args) line += " " + std::to_string(a);
        requests.push_back(line);
    }
};

// The window is always opened on this table. Frames for kTable + 1 or kTable + 2 stand for other
// tables.
constexpr uint16_t kTable = 4;

// The profile's blacklist, installed for one test.
class Blacklist : public IUserRelationLookup {
public:
    // The lookup is global to CClientUserItem, so the constructor installs this object and the
    // destructor removes it. A Blacklist must therefore be declared before the TalkWindow it
    // serves, so that it is still installed while the window handles chat.
    explicit Blacklist(std::vector<uint32_t> ids) : _ids(std::move(ids)) { CClientUserItem::setRelationLookup(this); }
    ~Blacklist() override { CClientUserItem::setRelationLookup(nullptr); }
    bool isFriend(uint32_t) const override { return false; }
    // This is a linear search of the ids given to the constructor. The own id can be listed too,
    // and a test does so on purpose.
    bool isBlacklisted(uint32_t id) const override { return std::find(_ids.begin(), _ids.end(), id) != _ids.end(); }

private:
    std::vector<uint32_t> _ids;
};

// Brace-initialised as {id, table, chair, status, relation, society, rank, name}. A table and
// chair of 0xFFFF mean the person is not seated, which is why status defaults to 1.
struct Person {
    uint32_t id;
    uint16_t table = 0xFFFF;
    uint16_t chair = 0xFFFF;
    uint8_t status = 1;
    uint8_t relation = 0;
    uint32_t society = 0;
    uint8_t rank = 0;
    std::u16string name = u"";
};

// The name is attached as item 10 only when it is not empty. After that, the society id is written
// as four raw bytes at offset 16 of the finished record, in host byte order.
Bytes personRecord(const Person& p)
{
    UserFields fields;
    fields.userId = p.id;
    fields.table = p.table;
    fields.chair = p.chair;
    fields.status = p.status;
    fields.relation = p.relation;
    fields.rank = p.rank;
    Bytes bytes = userRecord(fields, p.name.empty() ? Bytes{} : item(10, utf16(p.name)));
    std::memcpy(&bytes[16], &p.society, 4);
    return bytes;
}

// The members are declared in the order the model needs: room, view, clock and voice come before
// model, so the references passed to its constructor already point at built objects.
struct TalkWindow {
    TalkWindow() : model(nullptr, view, clock)
    {
        room.server.serverId = 9;
        model.setRoom(&room);
        model.setTableId(kTable);
        model.talk().setVoice(&voice);
        // The member level is read through the lambda on each call, so a test may change
        // `memberLevel` after construction. The colour is fixed at 0x00336699, which is why it
        // appears in every outgoing frame ten.
        model.talk().setChatIdentity([this] { return memberLevel; }, [] { return 0x00336699u; });
    }
    // The body is wrapped with its class and sub id and delivered for kTable. The result is
    // whatever the model returns, and a false return goes together with an entry in room.closed in
    // the tests below.
    bool server(uint16_t cls, uint16_t sub, const Bytes& body)
    {
        const Bytes wrapped = wrap(cls, sub, body);
        return model.onRoomMessage(kTable, 1, 2, wrapped.data(), wrapped.size());
    }
    // The own user (seated at `chair`, or an onlooker for 0xFFFF) and others.
    void open(uint16_t chair, std::initializer_list<Person> others = {}, uint32_t rights = 0, uint32_t options = 0,
              uint8_t rank = 0, uint32_t society = 0)
    {
        // The table information is passed with an explicit size of 100, whatever the length of the
        // buffer that tableInfo returns.
        ASSERT_TRUE(model.onRoomMessage(kTable, 3, 102, tableInfo(kOwnId, rights, options).data(), 100));
        Person own{kOwnId};
        own.table = chair == 0xFFFF ? uint16_t(0xFFFF) : kTable;
        own.chair = chair;
        // A seated own user gets status 2 and an onlooker gets status 1, matching what the other
        // Person records use.
        own.status = chair == 0xFFFF ? 1 : 2;
        own.rank = rank;
        own.society = society;
        own.name = u"me";
        if (chair == 0xFFFF) {
            own.status = 1;
        }
        // The other users are announced before the own user, then frame 3/104 follows. Clearing
        // `sent` at the end means each test sees only the frames it causes itself.
        for (const Person& p : others) {
            const Bytes record = personRecord(p);
            ASSERT_TRUE(model.onRoomMessage(kTable, 4, 100, record.data(), record.size()));
        }
        const Bytes record = personRecord(own);
        ASSERT_TRUE(model.onRoomMessage(kTable, 4, 100, record.data(), record.size()));
        ASSERT_TRUE(model.onRoomMessage(kTable, 3, 104, nullptr, 0));
        room.sent.clear();
    }

    FakeRoom room;
    TalkView view;
    FakeClock clock;
    FakeVoice voice;
    TestModel model;
    uint8_t memberLevel = 1;
};

// ---- Chat out ----

TEST(TableTalk, ChatChecksRunInTheirOrder)
{
    // `told` holds the one line the player should see. An empty `told` means the view stays
    // untouched.
    struct Case {
        const char* what;
        std::u16string text;
        uint8_t memberLevel;
        uint32_t rights, options;
        uint8_t rank;
        bool accepted;
        std::u16string told; // empty: nothing
    };
    // 62 units are accepted and 63 are refused, which places the length limit between the two.
    const std::u16string u62(62, u'a'), u63(63, u'a');
    const std::vector<Case> cases = {
        {"62 units", u62, 1, 0, 0, 0, true, u""},
        {"63 units", u63, 1, 0, 0, 0, false, u"\n抱歉，您输入的聊天内容过长，请缩短后再发送！"},
        {"room chat ban", u"hi", 1, 0, 1, 0, false, u"抱歉，当前此游戏房间禁止用户房间聊天！"},
        {"ban, management rank", u"hi", 1, 0, 1, 2, true, u""},
        {"no right to talk", u"hi", 1, 0x10, 0, 0, false,
         u"抱歉，您没有游戏发言的权限，若需要帮助，请联系管理员咨询！"},
        {"link at level 1", u"see http://x", 1, 0, 0, 0, false, u"\n抱歉，只有黄金会员才能发送带超链接的聊天信息！"},
        {"link at level 2", u"see http://x", 2, 0, 0, 0, true, u""},
        {"member emoticon at level 1", u"#045", 1, 0, 0, 0, true, u""},
        {"member emoticon at level 0", u"#045", 0, 0, 0, 0, false, u"抱歉，您不能使用会员表情。"},
        {"plain emoticon at level 0", u"#039", 0, 0, 0, 0, true, u""},
        // Too long wins over the ban: the order shows.
        {"long and banned", u63, 0, 0x10, 1, 0, false, u"\n抱歉，您输入的聊天内容过长，请缩短后再发送！"},
    };
    // Each case gets a fresh window. An accepted check starts the speed limit, so reusing one
    // window would make later cases fail as "too fast".
    for (const Case& c : cases) {
        TalkWindow w;
        w.memberLevel = c.memberLevel;
        w.open(0xFFFF, {}, c.rights, c.options, c.rank);
        EXPECT_EQ(w.model.talk().checkChatText(c.text), c.accepted) << c.what;
        // An accepted text produces no view output at all. A refused text produces exactly one
        // entry in `wide`.
        if (c.told.empty())
            EXPECT_TRUE(w.view.wide.empty()) << c.what;
        else
            EXPECT_EQ(w.view.wide, std::vector<std::u16string>{c.told}) << c.what;
    }
    // The orange lines are 0x0080FF texts; the emoticon refusal is a toast.
    TalkWindow w;
    w.open(0xFFFF);
    w.model.talk().checkChatText(u63);
    // The refusal for too-long text is logged as coloured text, so its log line starts with "text"
    // and the six hex digits of the colour.
    EXPECT_EQ(w.view.talk.at(0).substr(0, 11), "text 0080FF");
}

TEST(TableTalk, WithoutTheOwnUserChatIsRefusedSilently)
{
    // open() is not called, so the model has no own user. Both the check and the submission fail
    // without showing anything or sending anything.
    TalkWindow w;
    EXPECT_FALSE(w.model.talk().checkChatText(u"hi"));
    EXPECT_FALSE(w.model.talk().submitChatLine(u"hi"));
    EXPECT_TRUE(w.view.talk.empty());
    EXPECT_TRUE(w.room.sent.empty());
}

TEST(TableTalk, ASecondLineWithinThreeSecondsIsTooFastUnlessRanked)
{
    // Rank 0 is held to the speed limit and rank 1 is not.
    for (uint8_t rank : {0, 1}) {
        TalkWindow w;
        w.open(0xFFFF, {}, 0, 0, rank);
        EXPECT_TRUE(w.model.talk().checkChatText(u"one"));
        // At exactly three seconds after the accepted line, a second line is still refused for
        // rank 0.
        w.clock.seconds += 3;
        EXPECT_EQ(w.model.talk().checkChatText(u"two"), rank != 0) << +rank;
        if (rank == 0) {
            EXPECT_EQ(w.view.wide.back(), u"您的说话速度太快了！");
            // The refused check at three seconds does not restart the wait. Had it done so, this
            // check one second later would have been refused as well.
            w.clock.seconds += 1; // four seconds after the accepted line
            EXPECT_TRUE(w.model.talk().checkChatText(u"three"));
        }
    }
}

TEST(TableTalk, AnAcceptedLineGoesOutAsFrameTen)
{
    TalkWindow w;
    w.open(0xFFFF);
    w.model.talk().setChatChannel(1);
    EXPECT_TRUE(w.model.talk().submitChatLine(u"好a"));
    ASSERT_EQ(w.room.sent.size(), 1u);
    // {100, 10, table}, then channel, u = 3, colour, 0, text with its NUL.
    Bytes expected;
    put16(expected, 100);
    put16(expected, 10);
    put16(expected, kTable);
    expected.push_back(1);
    // The length is counted in UTF-16 units and includes the NUL, so u"好a" gives 3.
    put16(expected, 3);
    put32(expected, 0x00336699);
    put32(expected, 0);
    expected = expected + utf16(u"好a");
    EXPECT_EQ(w.room.sent[0].body, expected);
    // Leaving out the 4-byte {100, 10} head, the body has 13 fixed bytes (table 2, channel 1,
    // length 2, colour 4, zero 4) plus 2 bytes for each of the 3 units, which makes 19.
    EXPECT_EQ(w.room.sent[0].body.size() - 4, 13u + 2 * 3);

    // Refused lines keep the box and send nothing; so does an empty one.
    w.room.sent.clear();
    // The clock has not moved since the accepted line, so this line is refused as too fast. An
    // empty line is refused as well.
    EXPECT_FALSE(w.model.talk().submitChatLine(u"too fast"));
    EXPECT_FALSE(w.model.talk().submitChatLine(u""));
    EXPECT_TRUE(w.room.sent.empty());
}

TEST(TableTalk, ASeatedPlayerCannotUseTheCommentChannel)
{
    TalkWindow w;
    // The own user sits on chair 0. Channel 3 is then refused with a single line, and no frame is
    // sent.
    w.open(0);
    w.model.talk().setChatChannel(3);
    EXPECT_FALSE(w.model.talk().submitChatLine(u"hint"));
    EXPECT_EQ(w.view.wide, std::vector<std::u16string>{u"对局者无法使用评论频道"});
    EXPECT_TRUE(w.room.sent.empty());

    TalkWindow onlooker;
    onlooker.open(0xFFFF);
    onlooker.model.talk().setChatChannel(3);
    EXPECT_TRUE(onlooker.model.talk().submitChatLine(u"hint"));
    // The logged size is 23 bytes: the 13 fixed bytes plus 2 × 5 for "hint" and its NUL.
    EXPECT_EQ(onlooker.room.sentLines(), Lines{"100/10 (23)"});
}

// ---- Chat in ----

Bytes chatLine(uint16_t table, uint32_t sender, uint32_t addressee, const std::u16string& text, int sizeSkew = 0)
{
    // The chat frame body is laid out as table, channel 1, length in units including the NUL, four
    // zero bytes, sender, addressee and text. A positive sizeSkew adds one byte and a negative one
    // drops one, so the body no longer matches the declared length.
    Bytes bytes;
    put16(bytes, table);
    bytes.push_back(1);
    put16(bytes, uint16_t(text.size() + 1));
    put32(bytes, 0);
    put32(bytes, sender);
    put32(bytes, addressee);
    bytes = bytes + utf16(text);
    if (sizeSkew > 0) bytes.push_back(0);
    if (sizeSkew < 0) bytes.pop_back();
    return bytes;
}

TEST(TableTalk, ChatLineSizesAndOtherTables)
{
    TalkWindow w;
    // User 77 sits on chair 1 of this table with status 2.
    w.open(0xFFFF, {{77, kTable, 1, 2}});
    // Both a byte too many and a byte too few make the model refuse the frame and close the
    // window. So does payload(kTable, 16), which gives the three closures checked below.
    for (int skew : {-1, 1}) EXPECT_FALSE(w.server(100, 10, chatLine(kTable, 77, 0, u"hi", skew))) << skew;
    EXPECT_FALSE(w.server(100, 10, payload(kTable, 16)));
    EXPECT_EQ(w.room.closed, (std::vector<uint16_t>{kTable, kTable, kTable}));
    // Another table's line is ignored, whatever its size.
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable + 1, 77, 0, u"hi", 1)));
    EXPECT_TRUE(w.server(100, 10, payload(kTable + 1, 16)));
    EXPECT_EQ(w.room.closed.size(), 3u);
    EXPECT_TRUE(w.view.talk.empty());
}

TEST(TableTalk, ChatLinesPassTheIgnoreListAndTheAddressee)
{
    // Users 78, 79 and 80 and the own id are all blacklisted. User 79 also shares society 12 with
    // the own user.
    const Blacklist blacklist({78, 79, 80, kOwnId});
    TalkWindow w;
    w.open(
        0xFFFF,
        {{77, kTable, 1, 2}, {78, kTable, 0, 2}, {79, 0xFFFF, 0xFFFF, 1, 0, /*society*/ 12}, {80, 0xFFFF, 0xFFFF, 1}},
        0, 0, 0, /*own society*/ 12);
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 77, 0, u"hello")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 999, 0, u"stranger")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 78, 0, u"ignored")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 79, 0, u"same society")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 80, 0, u"no society")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 77, 78, u"to 78")));
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, 77, 5555, u"to someone elsewhere")));
    // The own line is never dropped by the own relation.
    EXPECT_TRUE(w.server(100, 10, chatLine(kTable, kOwnId, 0, u"mine")));
    EXPECT_EQ(w.view.talk,
              (Lines{"chat 77 ch1 hello", "chat 79 ch1 same society", "whisper 77 to 78", "chat 501 ch1 mine"}));
}

// The extended frame is laid out as table, channel 3, sender, a 22-byte name field, face 7,
// version 99, level 2, avatar byte 5, length in units including the NUL, and text. These are the
// values the logged "chatex" line repeats.
Bytes chatLineEx(uint16_t table, uint32_t sender, const std::u16string& name, const std::u16string& text)
{
    Bytes bytes;
    put16(bytes, table);
    bytes.push_back(3);
    put32(bytes, sender);
    Bytes nameField = utf16(name, false);
    // resize pads a short name with zeros and cuts a long one to 22 bytes. Eleven units fill the
    // field exactly, with no NUL.
    nameField.resize(22, 0);
    bytes = bytes + nameField;
    put16(bytes, 7);
    put32(bytes, 99);
    bytes.push_back(2);
    bytes.push_back(5);
    put16(bytes, uint16_t(text.size() + 1));
    return bytes + utf16(text);
}

TEST(TableTalk, ChatLineExCarriesItsSenderAndStillHonoursTheIgnoreList)
{
    const Blacklist blacklist({78, 4242});
    TalkWindow w;
    w.open(0xFFFF, {{78, kTable, 0, 2}});
    // An eleven-unit name fills its field without a NUL; a sender who is not
    // at the table is shown as the line describes him.
    EXPECT_TRUE(w.server(100, 15, chatLineEx(kTable, 4242, u"ABCDEFGHIJK", u"hey")));
    // Sender 78 is present at the table and blacklisted, so the line is accepted but not shown.
    EXPECT_TRUE(w.server(100, 15, chatLineEx(kTable, 78, u"blocked", u"spam")));
    EXPECT_EQ(w.view.talk, Lines{"chatex 4242 ABCDEFGHIJK lv2 face7 v99 b5 ch3 hey"});
    Bytes shortOne = chatLineEx(kTable, 1, u"x", u"y");
    // Removing the last byte leaves the body shorter than its declared text, so the frame is
    // refused.
    shortOne.pop_back();
    EXPECT_FALSE(w.server(100, 15, shortOne));
    // A three-byte frame for another table is accepted without being parsed any further.
    EXPECT_TRUE(w.server(100, 15, Bytes{uint8_t(kTable + 1), 0, 1}));
}

TEST(TableTalk, LoudspeakerTextsStayWithinTheirFields)
{
    TalkWindow w;
    w.open(0xFFFF);
    // This is 12 bytes of head, followed by a 22-byte name and a 130-byte text field, for 164 in
    // total.
    Bytes bytes = payload(kTable, 12);
    Bytes name = utf16(u"ABCDEFGHIJK", false); // 22 bytes, no NUL
    Bytes text = utf16(std::u16string(65, u'x'), false); // the whole field
    bytes = bytes + name + text;
    ASSERT_EQ(bytes.size(), 164u);
    EXPECT_TRUE(w.server(100, 12, bytes));
    // Neither field has a NUL, yet each is read up to the end of its field and no further.
    EXPECT_EQ(w.view.talk, Lines{"trumpet ABCDEFGHIJK|" + std::string(65, 'x')});
    // One byte short of the full 164, the frame is refused.
    EXPECT_FALSE(w.server(100, 12, payload(kTable, 163)));
}

// ---- Notices and table settings ----

TEST(TableTalk, LookOnPermissionIsForOnlookersOnly)
{
    TalkWindow seated;
    seated.open(0);
    // The body is the table in two little-endian bytes followed by the flag. A seated player sees
    // nothing for it.
    EXPECT_TRUE(seated.server(100, 103, {uint8_t(kTable), 0, 1}));
    EXPECT_TRUE(seated.view.talk.empty());

    TalkWindow w;
    w.open(0xFFFF);
    EXPECT_TRUE(w.server(100, 103, {uint8_t(kTable), 0, 1}));
    EXPECT_TRUE(w.model.lookOnAllowed());
    EXPECT_TRUE(w.server(100, 103, {uint8_t(kTable), 0, 0}));
    EXPECT_FALSE(w.model.lookOnAllowed());
    // A flag of 1 allows looking on and a flag of 0 forbids it. Each change shows one line, and
    // the line's colour is 243A56.
    EXPECT_EQ(w.view.wide, (std::vector<std::u16string>{u"\n您被允许观看玩家游戏", u"\n您被禁止观看玩家游戏"}));
    EXPECT_EQ(w.view.talk.at(0).substr(0, 11), "text 243A56");
    // A two-byte body with no flag byte is refused.
    EXPECT_FALSE(w.server(100, 103, {uint8_t(kTable), 0}));
}

Bytes systemMessage(uint16_t flags, uint16_t table, const std::u16string& text)
{
    // The system message has a 12-byte head: flags, zero, table, length in units including the
    // NUL, and two zero words. The text follows the head.
    Bytes bytes;
    put16(bytes, flags);
    put16(bytes, 0);
    put16(bytes, table);
    put16(bytes, uint16_t(text.size() + 1));
    put16(bytes, 0);
    put16(bytes, 0);
    return bytes + utf16(text);
}

TEST(TableTalk, SystemMessageFlagsActInTheirOrder)
{
    struct Case {
        uint16_t flags;
        uint16_t table;
        Lines talk;
        size_t closed;
        int leaves;
        bool optionSent;
    };
    // Flag 1 shows a system line for this table or for table 0xFFFF, and nothing for another
    // table. Flag 2 shows a message box. 0x201 shows the line, closes the window and leaves the
    // game option unsent. 0x100 asks the room to leave and shows nothing.
    const std::vector<Case> cases = {
        {1, kTable, {"system bye"}, 0, 0, true},
        {1, 0xFFFF, {"system bye"}, 0, 0, true},
        {1, kTable + 1, {}, 0, 0, true},
        {2, kTable, {"box bye"}, 0, 0, true},
        {0x201, 0xFFFF, {"system bye"}, 1, 0, false},
        {0x100, kTable, {}, 0, 1, true},
    };
    for (const Case& c : cases) {
        // leaveRoom is counted here, so the 0x100 case can be checked. The room is installed with
        // server 9 before open(), so that every frame of the test goes through it.
        struct LeavingRoom : FakeRoom {
            void leaveRoom() override { ++leaves; }
            int leaves = 0;
        };
        TalkWindow w;
        LeavingRoom room;
        room.server.serverId = 9;
        w.model.setRoom(&room);
        w.open(0xFFFF);
        EXPECT_TRUE(w.server(100, 200, systemMessage(c.flags, c.table, u"bye"))) << c.flags;
        EXPECT_EQ(w.view.talk, c.talk) << c.flags;
        EXPECT_EQ(room.closed.size(), c.closed) << c.flags;
        EXPECT_EQ(room.leaves, c.leaves) << c.flags;
        EXPECT_EQ(w.model.gameOptionSent(), c.optionSent) << c.flags;
    }
    TalkWindow w;
    w.open(0xFFFF);
    // This is a head with the table at offset 4 and a declared length of zero, with no text after
    // it. The model refuses it.
    Bytes headOnly(12, 0);
    headOnly[4] = kTable;
    EXPECT_FALSE(w.server(100, 200, headOnly));
    Bytes mismatch = systemMessage(1, kTable, u"ab");
    // The declared length is 3 units, but one extra byte follows the text, so the sizes disagree
    // and the frame is refused.
    mismatch.push_back(0);
    EXPECT_FALSE(w.server(100, 200, mismatch));
    EXPECT_TRUE(w.view.talk.empty());
}

TEST(TableTalk, SettingsNoticesNameAndPassword)
{
    TalkWindow w;
    w.open(0);
    // Frame 136 carries no body at all and only shows a notice.
    EXPECT_TRUE(w.server(100, 136, {}));
    EXPECT_EQ(w.view.wide.back(), u"暂无空闲的嘉宾位！");

    // The table name: all 40 units without a NUL reach the caption.
    w.model._rules.gameMode = kModeLecture;
    // The body is two table bytes followed by 80 bytes of name: 40 units and no NUL. In lecture
    // mode the expected caption is the mode prefix followed by 39 of those units.
    Bytes name = payload(kTable, 2) + utf16(std::u16string(40, u'N'), false);
    EXPECT_TRUE(w.server(200, 24, name));
    EXPECT_EQ(w.view.captions.back(), u"讲解分析  " + std::u16string(39, u'N'));
    // 81 bytes is one short of the 82-byte name frame, so it is refused.
    EXPECT_FALSE(w.server(200, 24, payload(kTable, 81)));

    // The password, set then cleared, for the seated player.
    Bytes password = payload(kTable, 2) + utf16(u"s3cret");
    // The password frame is padded to 69 bytes: two table bytes and a 67-byte field.
    password.resize(69, 0);
    EXPECT_TRUE(w.server(200, 11, password));
    Bytes cleared = payload(kTable, 69);
    EXPECT_TRUE(w.server(200, 11, cleared));
    // Setting the password puts its text into `wide` twice, once through a notice. Clearing it
    // adds one more line, which is why the set text sits at n-3 and n-2.
    const size_t n = w.view.wide.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(w.view.wide[n - 3], u"进入本桌的密码设定为s3cret");
    EXPECT_EQ(w.view.wide[n - 2], u"进入本桌的密码设定为s3cret");
    EXPECT_EQ(w.view.wide[n - 1], u"进入本桌的密码取消了");
    EXPECT_EQ(w.view.talk[w.view.talk.size() - 2], "notice");

    TalkWindow onlooker;
    onlooker.open(0xFFFF);
    EXPECT_TRUE(onlooker.server(200, 11, password));
    // An onlooker gets no output for a password change.
    EXPECT_TRUE(onlooker.view.talk.empty());
}

TEST(TableTalk, ChatLinksOpenTheUserMenuAndVisibleItemDetails)
{
    TalkWindow w;
    w.open(0xFFFF, {{77, kTable, 1, 2}});
    // Both clicks return true. Only the known user 77 opens a menu, and the unknown 12345 shows
    // nothing.
    EXPECT_TRUE(w.model.talk().onChatLinkClicked(77));
    EXPECT_TRUE(w.model.talk().onChatLinkClicked(12345));
    // An item link with first argument 0 shows its details, and one with 1 does not. Once the view
    // is not shown, nothing is shown at all.
    w.model.talk().onItemLinkClicked(0, 300);
    w.model.talk().onItemLinkClicked(1, 301);
    w.view.shown = false;
    w.model.talk().onItemLinkClicked(0, 302);
    EXPECT_EQ(w.view.talk, (Lines{"menu 77", "item 300"}));
}

// ---- Voice seats ----

Bytes seatTaken(uint16_t table, uint32_t user, uint8_t role, uint16_t guestSeat = 0)
{
    // The seat-taken body is laid out as table, user, 0xFFFF, role, 3, and guest seat.
    Bytes bytes;
    put16(bytes, table);
    put32(bytes, user);
    put16(bytes, 0xFFFF);
    bytes.push_back(role);
    bytes.push_back(3);
    put16(bytes, guestSeat);
    return bytes;
}
Bytes seatUser(uint16_t table, uint32_t user, uint8_t role = 0)
{
    Bytes bytes;
    put16(bytes, table);
    put32(bytes, user);
    bytes.push_back(role);
    bytes.resize(10, 0);
    return bytes;
}
Bytes invitation(uint16_t table, uint32_t inviter, uint32_t invitee, uint16_t seat)
{
    Bytes bytes;
    put16(bytes, table);
    put32(bytes, inviter);
    put32(bytes, invitee);
    put16(bytes, seat);
    return bytes;
}

TEST(TableTalk, ALectureGuestSeatLetsTheOnlookerPlaceStones)
{
    TalkWindow w;
    w.open(0xFFFF, {{77, kTable, 0, 2, 0, 0, 0, u"主播"}});
    w.model._rules.gameMode = kModeLecture;
    // In lecture mode, the own user taking a guest seat with role 2 turns placing on, sets the
    // mask to 1 and shows a line naming the user.
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, kOwnId, 2)));
    EXPECT_TRUE(w.model.lectureGuestPlacing());
    EXPECT_EQ(w.view.only("mask"), Lines{"mask 1"});
    EXPECT_EQ(w.view.wide.back(), u"me已上麦并可自由摆棋");
    EXPECT_TRUE(w.server(100, 131, seatUser(kTable, kOwnId)));
    EXPECT_FALSE(w.model.lectureGuestPlacing());
    EXPECT_EQ(w.view.wide.back(), u"me已下麦");
    // 134 by role: 3 takes the seat (no placing for an anchor), 1 leaves it.
    EXPECT_TRUE(w.server(100, 134, seatUser(kTable, kOwnId, 2)));
    EXPECT_TRUE(w.model.lectureGuestPlacing());
    EXPECT_TRUE(w.server(100, 134, seatUser(kTable, kOwnId, 1)));
    EXPECT_FALSE(w.model.lectureGuestPlacing());
    EXPECT_EQ(w.view.only("mask"), (Lines{"mask 1", "mask 0", "mask 1", "mask 0"}));
    // Another user's seat, and a free game: lines only.
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, 77, 3)));
    EXPECT_EQ(w.view.wide.back(), u"主播已上麦");
    w.model._rules.gameMode = kModeFree;
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, kOwnId, 2)));
    EXPECT_EQ(w.view.wide.back(), u"me已上麦");
    EXPECT_FALSE(w.model.lectureGuestPlacing());
    // Unknown users show nothing.
    const size_t lines = w.view.wide.size();
    // User 999 is unknown at this table, so `wide` keeps its size.
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, 999, 2)));
    EXPECT_EQ(w.view.wide.size(), lines);
}

TEST(TableTalk, VoiceMessagesCheckSizeAndSeat)
{
    TalkWindow w;
    w.open(0xFFFF);
    // Another table's message of a wrong size is ignored; this table's closes.
    EXPECT_TRUE(w.server(100, 130, payload(kTable + 1, 11)));
    EXPECT_TRUE(w.server(100, 133, payload(kTable + 1, 3)));
    EXPECT_TRUE(w.room.closed.empty());
    EXPECT_FALSE(w.server(100, 130, payload(kTable, 11)));
    EXPECT_FALSE(w.server(100, 131, payload(kTable, 12)));
    // A guest's seat indexes the voice seats: 4 and above close the window;
    // an anchor holds no guest seat.
    EXPECT_FALSE(w.server(100, 130, seatTaken(kTable, kOwnId, 2, 4)));
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, kOwnId, 3, 0xFFFF)));
    w.model._gameState = 1;
    EXPECT_FALSE(w.server(100, 132, invitation(kTable, 77, kOwnId, 4)));
    EXPECT_EQ(w.room.closed.size(), 4u);
    EXPECT_TRUE(w.server(100, 130, seatTaken(kTable, kOwnId, 2, 3)));
}

TEST(TableTalk, AnInvitationAsksOnlyAnInviteeWithoutASeat)
{
    struct Case {
        uint8_t gameState;
        uint32_t invitee;
        uint16_t voiceTable;
        uint32_t role;
        bool line, asked;
    };
    const std::vector<Case> cases = {
        {1, kOwnId, 0xFFFF, 0, true, true},  {1, kOwnId, kTable, 1, true, true}, {1, kOwnId, kTable, 2, true, false},
        {1, kOwnId, kTable, 3, true, false}, {1, 77, 0xFFFF, 0, true, false},    {2, kOwnId, 0xFFFF, 0, false, false},
    };
    for (const Case& c : cases) {
        TalkWindow w;
        w.open(0xFFFF, {{77, kTable, 0, 2, 0, 0, 0, u"A"}});
        w.model._gameState = c.gameState;
        w.voice.table = c.voiceTable;
        w.voice.role = c.role;
        EXPECT_TRUE(w.server(100, 132, invitation(kTable, 77, c.invitee, 2)));
        // The expected line names the inviter, then either "A" or "me" depending on the invitee.
        const bool line = !w.view.wide.empty() &&
            w.view.wide[0] == u"A邀请" + std::u16string(c.invitee == 77 ? u"A" : u"me") + u"上麦";
        EXPECT_EQ(line, c.line) << +c.gameState << " " << c.role;
        const bool asked = std::find(w.view.talk.begin(), w.view.talk.end(), "invited seat 2") != w.view.talk.end();
        EXPECT_EQ(asked, c.asked) << +c.gameState << " " << c.role;
        if (c.asked) {
            EXPECT_EQ(w.view.wide.back(), u"A邀请您加入语音聊天。是否上麦？");
        }
    }
}

TEST(TableTalk, TheInvitationAnswerJoinsSwitchesOrChangesRole)
{
    struct Case {
        const char* what;
        uint16_t chair; // 0xFFFF: onlooker
        uint8_t mode;
        uint16_t voiceTable;
        uint32_t role;
        Lines requests;
    };
    const uint16_t other = kTable + 2;
    const std::vector<Case> cases = {
        {"seated, another table's room", 0, kModeFree, other, 2, {"switchTeam 4 3 2"}},
        {"seated, this room", 0, kModeFree, kTable, 1, {}},
        {"seated, no room", 0, kModeFree, 0xFFFF, 0, {"joinTeam 9 4 3 65535"}},
        {"seated in a lecture", 0, kModeLecture, 0xFFFF, 0, {}},
        {"lecture onlooker, another room", 0xFFFF, kModeLecture, other, 1, {"switchNational 4 2"}},
        {"lecture onlooker, listener here", 0xFFFF, kModeLecture, kTable, 1, {"role 2 2"}},
        {"lecture onlooker, no room", 0xFFFF, kModeLecture, 0xFFFF, 0, {"joinNational 9 4 2 2"}},
        {"onlooker, another room", 0xFFFF, kModeFree, other, 1, {"switchTeam 4 2 2"}},
        {"onlooker, listener here", 0xFFFF, kModeFree, kTable, 1, {"role 2 2"}},
        {"onlooker, no room", 0xFFFF, kModeFree, 0xFFFF, 0, {"joinTeam 9 4 2 2"}},
    };
    for (const Case& c : cases) {
        TalkWindow w;
        w.open(c.chair);
        w.model._rules.gameMode = c.mode;
        w.voice.table = c.voiceTable;
        w.voice.role = c.role;
        // Answers 7 and 2 make no request, and only answer 6 acts.
        w.model.talk().onVoiceInvitationAnswer(7, 2);
        w.model.talk().onVoiceInvitationAnswer(2, 2);
        EXPECT_TRUE(w.voice.requests.empty()) << c.what;
        w.model.talk().onVoiceInvitationAnswer(6, 2);
        // A seated player outside lecture mode is sent as "3 65535" and an onlooker as "2" plus
        // the seat. For example, an onlooker with no room gives "joinTeam 9 4 2 2". A seated
        // player already in this room, or seated in a lecture, makes no request.
        EXPECT_EQ(w.voice.requests, c.requests) << c.what;
    }
}

TEST(TableTalk, DismissalMakesAListenerInALectureAndQuitsOtherwise)
{
    struct Case {
        uint8_t mode;
        uint16_t voiceTable;
        Lines requests;
    };
    for (const Case& c : {Case{kModeLecture, kTable, {"listener"}}, Case{kModeFree, kTable, {"quit"}},
                          Case{kModeFree, kTable + 1, {}}, Case{kModeLecture, 0xFFFF, {}}}) {
        TalkWindow w;
        w.open(0xFFFF);
        w.model._rules.gameMode = c.mode;
        w.voice.table = c.voiceTable;
        // When the own user is dismissed, a lecture turns them into a listener and a free game
        // quits the room. Either happens only while the player is in this table's room; otherwise
        // no request is made.
        EXPECT_TRUE(w.server(100, 133, seatUser(kTable, kOwnId)));
        EXPECT_EQ(w.voice.requests, c.requests) << +c.mode << " " << c.voiceTable;
    }
}

// ---- Player panels and caption ----

TEST(TableTalk, SpeakingReportsMatchTheFirstChairThenTheFirstGuest)
{
    TalkWindow w;
    // The block is 41 bytes. Chair member ids are one byte each from offset 4, and guest ids one
    // byte each from offset 28. 0xFF marks an empty chair or guest.
    uint8_t block[41] = {};
    std::memset(block + 4, 0xFF, 4);
    std::memset(block + 28, 0xFF, 4);
    block[4 + 1] = 7; // chair 1 is member 7
    block[4 + 3] = 7; // so is chair 3: only the first matches
    block[28 + 2] = 9; // guest 2 is member 9
    block[28 + 3] = 7; // a guest with a chair's member id is never reached
    w.model.talk().setVoiceState(block);
    // Each report is a {member, value} pair. Chairs are searched before guests and the first match
    // wins, so member 7 sets only chair 1. The stored state is one more than the reported value:
    // {7, 1} gives 2 and {9, 0} gives 1.
    const uint32_t reports[][2] = {{7, 1}, {9, 0}, {55, 3}};
    w.view.calls.clear();
    // However many reports there are, one call redraws the panels once.
    w.model.talk().onVoiceMembersSpeaking(reports, 3);
    const tabletalk::VoiceBlock voice = tabletalk::VoiceBlock::read(w.model.talk().voiceBlock());
    EXPECT_EQ(+voice.chairState[1], 2);
    EXPECT_EQ(+voice.chairState[3], 0);
    EXPECT_EQ(+voice.guestState[2], 1);
    EXPECT_EQ(+voice.guestState[3], 0);
    EXPECT_EQ(w.view.only("panels"), Lines{"panels"});

    // An unknown member changes nothing but still redraws.
    uint8_t before[41];
    std::memcpy(before, w.model.talk().voiceBlock(), 41);
    const uint32_t unknown[][2] = {{55, 1}};
    w.model.talk().onVoiceMembersSpeaking(unknown, 1);
    EXPECT_EQ(std::memcmp(before, w.model.talk().voiceBlock(), 41), 0);
    EXPECT_EQ(w.view.only("panels").size(), 2u);
}

TEST(TableTalk, PanelTextsScoresFramesAndTheVoiceBadge)
{
    // The score is shown as half the value with one decimal, so 3 gives "1.5".
    EXPECT_EQ(tabletalk::scoreText(3), u"1.5");
    EXPECT_EQ(tabletalk::scoreText(0), u"0.0");
    // With a first argument of 1, modes 3, 5, 6 and 7 show scores. With a first argument of 4,
    // mode 6 does not.
    for (uint8_t mode : {3, 5, 6, 7}) EXPECT_TRUE(tabletalk::showsScores(1, mode)) << +mode;
    for (uint8_t mode : {0, 1, 2, 4}) EXPECT_FALSE(tabletalk::showsScores(1, mode)) << +mode;
    EXPECT_FALSE(tabletalk::showsScores(4, 6));
    EXPECT_STREQ(tabletalk::avatarFrameName(0), "avatar_frame.png");
    EXPECT_STREQ(tabletalk::avatarFrameName(1), "avatar_frame_vip1.png");
    EXPECT_STREQ(tabletalk::avatarFrameName(3), "avatar_frame_vip2.png");

    tabletalk::VoiceBlock voice{};
    EXPECT_EQ(tabletalk::voiceBadgeText(tabletalk::voiceCount(voice)), u"");
    voice.chairState[0] = 1;
    voice.chairState[2] = 3;
    voice.guestUser[1] = 77;
    // The count is the non-zero chair states (2) plus the occupied guest users (1), which makes 3.
    EXPECT_EQ(tabletalk::voiceBadgeText(tabletalk::voiceCount(voice)), u"3");
    voice.listeners = 96;
    // A count of 96 + 3 = 99 is still shown in full, while 150 + 3 = 153 is shown as "99+".
    EXPECT_EQ(tabletalk::voiceBadgeText(tabletalk::voiceCount(voice)), u"99");
    voice.listeners = 150;
    EXPECT_EQ(tabletalk::voiceBadgeText(tabletalk::voiceCount(voice)), u"99+");
    // The listener number is 32-bit: the sum does not wrap.
    voice.listeners = 0xFFFFFFFF;
    EXPECT_EQ(tabletalk::voiceCount(voice), 0xFFFFFFFFull + 3);
    // Argument 4 gives three role captions and argument 6 gives two.
    EXPECT_EQ(tabletalk::voiceRoleCaptions(4), (std::vector<std::u16string>{u"主播", u"嘉宾", u"听众"}));
    EXPECT_EQ(tabletalk::voiceRoleCaptions(6), (std::vector<std::u16string>{u"桌主", u"嘉宾"}));
}

TEST(TableTalk, TheBoardCaptionByModeRuleAndTimeControl)
{
    struct Case {
        uint8_t mode, rule, kind;
        std::u16string caption;
    };
    // Time control kind 2 adds " / +30s" and kind 1 adds " /  5-10". Kind 0 shows only the main
    // time, so 30 minutes becomes "30:00". Mode 7 drops both the rule and the time. Rule 99 shows
    // no rule text but keeps the time. Modes 4, 2 and 1 show only a mode prefix, and mode 0 shows
    // only the name.
    const std::vector<Case> cases = {
        {6, 6, 2, u"无禁手规则   30:00  / +30s  T"},
        {3, 1, 1, u"三手交换五手多打规则   30:00  /  5-10  T"},
        {5, 32, 0, u"无禁手连换规则   30:00  T"},
        {7, 0, 2, u"  T"},
        {6, 99, 0, u"   30:00  T"},
        {4, 6, 2, u"讲解分析  T"},
        {2, 6, 2, u"竞猜娱乐  T"},
        {1, 6, 2, u"习题解谜  T"},
        {0, 6, 2, u"T"},
    };
    for (const Case& c : cases) {
        // Each case starts from the default block, so fields not set here cannot leak between
        // cases.
        TableRuleBlock rules = newWindowDefaultBlock();
        rules.gameMode = c.mode;
        rules.rule = c.rule;
        rules.timeControlKind = c.kind;
        rules.mainMinutes = 30;
        rules.secondsPerMove = 30;
        rules.byoYomiMinutes = 5;
        rules.movesPerPeriod = 10;
        setRuleBlockName(rules, u"T");
        EXPECT_EQ(tabletalk::boardCaption(rules), c.caption) << +c.mode << " " << +c.rule;
    }
}

} // namespace
} // namespace tabletest
