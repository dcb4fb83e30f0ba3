// The society chat's readers of outside bytes (events, batches, online ids,
// the history file), its request bodies and the rules of its rows and menu.
// Also run under the sanitizers: a walker or loader that reads past its
// input shows up there.

#include "features/society/SocietyChatRules.h"
#include "tests/support/DurableCallLog.h"

#include "common/BoundedText.h"
#include "engine/platform/AtomicFile.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The wire form of one event: the 57-byte head, then n units.
std::vector<uint8_t> eventBytes(uint32_t id, uint32_t sender, const std::u16string& text, uint16_t declaredUnits)
{
    // The whole struct is zeroed so padding and unused text units are zero; the wire form is its
    // first 57 bytes plus 2 per unit, e.g. two units give 61 bytes and thirty give 117, which
    // relies on the text starting at byte 57.
    tagRTSocietyEventInfo event;
    std::memset(&event, 0, sizeof event);
    event.eventId = id;
    event.sender.userId = sender;
    event.textLength = declaredUnits;
    // At most 30 units are copied, the size of the text field.
    std::memcpy(event.text, text.data(), std::min<size_t>(text.size(), 30) * sizeof(char16_t));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
    std::vector<uint8_t> wire(bytes, bytes + 57 + 2 * std::min<size_t>(text.size(), 30));
    return wire;
}

// The declared count matches the text, giving a consistent record.
std::vector<uint8_t> eventBytes(uint32_t id, uint32_t sender, const std::u16string& text)
{
    return eventBytes(id, sender, text, uint16_t(text.size()));
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A history row with a two-unit text; a sender of 0 makes it a row without a sender.
tagRTSocietyEventInfo event(uint32_t id, uint32_t sender)
{
    tagRTSocietyEventInfo e;
    std::memset(&e, 0, sizeof e);
    e.eventId = id;
    e.sender.userId = sender;
    e.textLength = 2;
    e.text[0] = u'好';
    e.text[1] = u'棋';
    return e;
}

using qptest::fileBytes;

TEST(SocietyChatRules, SavingTheHistoryFollowsNoLinkAndKeepsItPrivate)
{
    qptest::ScratchFolder folder{"qp-society-link"};
    ASSERT_TRUE(folder.ok());
    const std::string file = folder / "history.dat";
    // A link is planted where the save's temporary file would go, pointing at a victim file the
    // save must leave untouched.
    qptest::PlantedLink link(file + ".tmp", folder / "victim");
    ASSERT_TRUE(link.planted());
    ASSERT_TRUE(saveSocietyChatHistory(file, {event(1, 7)}));
    EXPECT_TRUE(link.victimUntouched());
    std::vector<tagRTSocietyEventInfo> loaded;
    // The load answers the event id of its first row, 1 here, and 0 when it loads none.
    EXPECT_EQ(loadSocietyChatHistory(file, loaded), 1u);
    // The history is kept readable and writable by its owner alone.
    EXPECT_EQ(qptest::permissionsOf(file), 0600u);
}

} // namespace

TEST(SocietyChatRules, ASingleEventMustBeItsOwnLengthAndAtMostThirtyUnits)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool taken;
    };
    std::vector<uint8_t> head = eventBytes(1, 7, u"");
    std::vector<uint8_t> full = eventBytes(2, 7, std::u16string(30, u'棋'));
    // One byte short of the 57-byte head.
    std::vector<uint8_t> tooShort(head.begin(), head.end() - 1);
    std::vector<uint8_t> tooLong = full;
    tooLong.push_back(0);
    // The head plus two zero bytes while declaring 0 units: the length must be exactly 57 + 2n, so
    // it is refused.
    std::vector<uint8_t> padded = head;
    padded.insert(padded.end(), 2, 0);
    // Thirty units plus two zero bytes make 119 = 57 + 2 × 31 bytes, so the length matches the
    // declared 31 and only the 30-unit limit refuses it.
    std::vector<uint8_t> claimsMore = eventBytes(3, 7, std::u16string(30, u'棋'), 31);
    claimsMore.insert(claimsMore.end(), 2, 0);
    const Case cases[] = {{head, true},     {full, true},    {tooShort, false},
                          {tooLong, false}, {padded, false}, {claimsMore, false}};
    for (const Case& c : cases) {
        tagRTSocietyEventInfo decoded;
        EXPECT_EQ(decodeSocietyEvent(c.bytes.data(), c.bytes.size(), decoded), c.taken) << c.bytes.size();
    }
    tagRTSocietyEventInfo decoded;
    ASSERT_TRUE(decodeSocietyEvent(full.data(), full.size(), decoded));
    // The unary + makes a plain value, so EXPECT_EQ, which takes its arguments by reference, does
    // not bind to the struct field itself.
    EXPECT_EQ(+decoded.eventId, 2u);
    EXPECT_EQ(boundedText(decoded.text, 30), std::u16string(30, u'棋'));
}

TEST(SocietyChatRules, TheBatchWalkStopsAtTheFirstRecordThatDoesNotFit)
{
    auto ids = [](const std::vector<tagRTSocietyEventInfo>& events) {
        std::vector<uint32_t> out;
        for (const tagRTSocietyEventInfo& e : events) out.push_back(+e.eventId);
        return out;
    };
    const std::vector<uint8_t> a = eventBytes(1, 7, u"一"), b = eventBytes(2, 7, u"二二"), c = eventBytes(3, 7, u"");
    // The three records are 59, 61 and 57 bytes, back to back in 177 bytes.
    EXPECT_EQ(ids(walkSocietyEventBatch(join({a, b, c}).data(), join({a, b, c}).size())),
              (std::vector<uint32_t>{1, 2, 3}));

    // It declares 31 units and carries their bytes, so the walk stops there and never reaches c
    // after it.
    std::vector<uint8_t> overlong = eventBytes(2, 7, std::u16string(30, u'棋'), 31);
    overlong.insert(overlong.end(), 2, 0);
    const std::vector<uint8_t> cases[] = {
        join({a, overlong, c}),
        // Ends inside the second head, then inside the second text.
        join({a, std::vector<uint8_t>(b.begin(), b.begin() + 40)}),
        join({a, std::vector<uint8_t>(b.begin(), b.end() - 1)}),
    };
    for (const std::vector<uint8_t>& body : cases)
        EXPECT_EQ(ids(walkSocietyEventBatch(body.data(), body.size())), std::vector<uint32_t>{1}) << body.size();
    EXPECT_TRUE(walkSocietyEventBatch(nullptr, 0).empty());

    std::vector<uint32_t> online;
    // Zero bytes, and lengths that are not a multiple of four, are refused and leave the list
    // empty.
    for (size_t size : {0, 2, 6}) {
        const uint8_t bytes[8] = {1, 0, 0, 0, 2, 0, 0, 0};
        EXPECT_FALSE(readSocietyOnlineIds(bytes, size, online)) << size;
        EXPECT_TRUE(online.empty());
    }
    const uint8_t two[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    // Each four bytes, low byte first, give one id: 1, then 2.
    ASSERT_TRUE(readSocietyOnlineIds(two, sizeof two, online));
    EXPECT_EQ(online, (std::vector<uint32_t>{1, 2}));
}

TEST(SocietyChatRules, BodiesAndTheShareTextKeepTheirLimits)
{
    tagSocietyChatSender sender;
    std::memset(&sender, 0, sizeof sender);
    sender.userId = 77;
    EXPECT_EQ(societyChatLogonBody(sender, 9).size(), 42u);
    EXPECT_EQ(societyOnlineQueryBody(77, 4242).size(), 8u);
    EXPECT_EQ(societyChatLineBody(77, 4242, std::u16string(29, u'棋')).size(), 68u);
    // Share bodies are 44 bytes plus 2 per text unit: empty gives 44 and the three units of "我正在"
    // give 50.
    EXPECT_EQ(societyRecordShareBody(sender, 5, u"").size(), 44u);
    const std::vector<uint8_t> share = societyGameShareBody(sender, 31, 4, u"我正在");
    ASSERT_EQ(share.size(), 50u);
    EXPECT_EQ(share[38], 31);
    EXPECT_EQ(share[40], 4);
    // Byte 42 carries the unit count of the text.
    EXPECT_EQ(share[42], 3);

    // A table of 0xFFFF means no table; a real table is shown one higher, so table 4 reads "第5桌".
    EXPECT_EQ(societyGameShareText(u"新手房", 0xFFFF), u"我正在新手房房间游戏！");
    EXPECT_EQ(societyGameShareText(u"新手房", 4), u"我正在新手房房间第5桌！");
    // With a 40-unit room name and table 65534 the text is cut to 30 units, keeping the 3-unit
    // start and the 10-unit end, so 17 units of the name remain.
    const std::u16string cut = societyGameShareText(std::u16string(40, u'长'), 65534);
    EXPECT_EQ(cut.size(), 30u);
    EXPECT_EQ(cut.substr(0, 3), u"我正在");
    EXPECT_EQ(cut.substr(cut.size() - 10), u"房间第65535桌！");

    // The sensitive-word check is passed in; here a text is clean unless it holds "坏".
    auto clean = [](const std::u16string& text) { return text.find(u"坏") == std::u16string::npos; };
    struct Line {
        std::u16string text;
        bool send;
        const char16_t* refusal;
    };
    // Twenty-nine units are sent, thirty are refused with the length message, an empty line is
    // refused with no message, and a dirty line is refused with the sensitive-word message.
    for (const Line& l :
         {Line{std::u16string(29, u'棋'), true, u""}, Line{std::u16string(30, u'棋'), false, u"字数超过限制！"},
          Line{u"", false, u""}, Line{u"坏话", false, u"聊天信息中含有敏感字符，请重新输入！"}}) {
        const SocietyChatCheck check = checkSocietyChatLine(l.text, clean);
        EXPECT_EQ(check.send, l.send) << l.text.size();
        EXPECT_EQ(check.refusal, l.refusal) << l.text.size();
    }
}

TEST(SocietyChatRules, RowsShowTimeRoleAndFrameAndTheirMenusFollowKindAndOwner)
{
    // Minutes are padded to two digits; hours are not.
    EXPECT_EQ(societyEventTime(9, 5), u"9:05");
    EXPECT_EQ(societyEventTime(14, 30), u"14:30");
    struct Role {
        uint8_t role;
        const char16_t* text;
        uint8_t r, g, b;
    };
    for (const Role& c : {Role{5, u"社长", 255, 0, 0}, Role{4, u"副社长", 255, 0, 255}, Role{1, u"精英", 0, 0, 255},
                          Role{2, u"成员", 141, 93, 44}}) {
        const SocietyRoleLook look = societyRoleLook(c.role);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.r, c.r);
        EXPECT_EQ(look.g, c.g);
        EXPECT_EQ(look.b, c.b);
    }
    EXPECT_EQ(societyAvatarFrame(0), "avatar_frame.png");
    EXPECT_EQ(societyAvatarFrame(1), "avatar_frame_vip1.png");
    EXPECT_EQ(societyAvatarFrame(3), "avatar_frame_vip2.png");

    // The second argument is whether the event is the user's own: own events offer the record view
    // only for kind 2 and nothing for kind 0, while others' always start with viewing the sender's
    // info.
    EXPECT_TRUE(societyEventMenuItems(0, true).empty());
    EXPECT_EQ(societyEventMenuItems(2, true), std::vector<int>{kSocietyEventViewRecord});
    EXPECT_EQ(societyEventMenuItems(0, false), std::vector<int>{kSocietyEventViewInfo});
    EXPECT_EQ(societyEventMenuItems(1, false), (std::vector<int>{kSocietyEventViewInfo, kSocietyEventWatch}));
    EXPECT_EQ(societyEventMenuItems(2, false), (std::vector<int>{kSocietyEventViewInfo, kSocietyEventViewRecord}));

    using Step = SocietyWatchDecision::Step;
    struct Watch {
        int roomServer, tables;
        bool listed;
        uint16_t server, table;
        Step step;
        const char16_t* toast;
    };
    // In room server 31 with 50 tables: the same server with no table says the user is already
    // there, table 7 looks on, table 50 is out of range and does nothing, another server asks to
    // leave first; outside a room (-1) the server is entered only when listed.
    for (const Watch& w :
         {Watch{31, 50, true, 31, 0xFFFF, Step::toast, u"您已经在这里了！"},
          Watch{31, 50, true, 31, 7, Step::lookOnTable, u""}, Watch{31, 50, true, 31, 50, Step::nothing, u""},
          Watch{31, 50, true, 32, 7, Step::toast, u"请先退出当前房间！"},
          Watch{-1, 0, false, 32, 7, Step::nothing, u""}, Watch{-1, 0, true, 32, 7, Step::enterServer, u""}}) {
        const SocietyWatchDecision decision = decideSocietyWatch(w.roomServer, w.tables, w.listed, w.server, w.table);
        EXPECT_EQ(decision.step, w.step) << w.roomServer << " " << w.server << " " << w.table;
        EXPECT_EQ(decision.toast, w.toast);
        // The chosen table is passed on only for the steps that go to a table.
        if (w.step == Step::lookOnTable || w.step == Step::enterServer) {
            EXPECT_EQ(decision.table, w.table);
        }
    }
}

TEST(SocietyChatRules, TheHistoryKeepsFiftyOwnedSlotsAndLoadsOnlySoundOnes)
{
    qptest::ScratchFolder folder{"qp-society-history"};
    ASSERT_TRUE(folder.ok());
    const std::string path = societyChatHistoryPath(folder.path() + "/", 4242);
    // The path is the base folder, "society/", then "society_event_" with the society id.
    EXPECT_EQ(path, folder.path() + "/society/society_event_4242.dat");
    const std::string file = folder / "history.dat";

    // Nothing to save leaves the file alone.
    std::ofstream(file, std::ios::binary) << "old";
    // An empty save answers false and leaves the 3-byte file as it was.
    EXPECT_FALSE(saveSocietyChatHistory(file, {}));
    EXPECT_EQ(fileBytes(file).size(), 3u);

    std::vector<tagRTSocietyEventInfo> rows;
    for (uint32_t i = 1; i <= 60; ++i) rows.push_back(event(i, 7));
    ASSERT_TRUE(saveSocietyChatHistory(file, rows));
    // Sixty rows are saved as 50 slots of 117 bytes, 5850 in all, keeping the first 50, so the
    // last loaded id is 50.
    EXPECT_EQ(fileBytes(file).size(), 5850u);
    std::vector<tagRTSocietyEventInfo> loaded;
    EXPECT_EQ(loadSocietyChatHistory(file, loaded), 1u);
    ASSERT_EQ(loaded.size(), 50u);
    EXPECT_EQ(+loaded[49].eventId, 50u);

    // A row without a sender leaves no gap.
    rows = {event(1, 7), event(2, 0), event(3, 7), event(4, 7)};
    ASSERT_TRUE(saveSocietyChatHistory(file, rows));
    loaded.clear();
    EXPECT_EQ(loadSocietyChatHistory(file, loaded), 1u);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(+loaded[1].eventId, 3u);

    // Sizes: whole slots load, the first 50 of a longer file (kept as it
    // is), a damaged slot among them skipped, and a slot of zero bytes (no
    // sender) too; a file cut inside a slot loads nothing and is moved
    // aside, whole, for the next save to start afresh; nothing or a missing
    // file load none and stay as they are.
    struct Size {
        size_t bytes;
        uint32_t damagedSlot; // 1-based, 0 for none
        std::vector<uint32_t> zeroSlots; // 1-based
        size_t records;
        uint32_t first;
        bool setAside;
    };
    // A file loads only in whole 117-byte slots: 234 gives two, a damaged first slot in 5850
    // leaves 49 starting at id 2, 52 slots load the first 50, three all-zero slots load none and
    // the file stays; 200, 5849 and 5851 are not whole slots and are moved aside.
    const Size sizes[] = {
        {234, 0, {}, 2, 1, false},        {5850, 1, {}, 49, 2, false},   {52 * 117, 0, {}, 50, 1, false},
        {351, 0, {1, 2, 3}, 0, 0, false}, {351, 0, {1, 3}, 1, 2, false}, {0, 0, {}, 0, 0, false},
        {200, 0, {}, 0, 0, true},         {5849, 0, {}, 0, 0, true},     {5851, 0, {}, 0, 0, true},
    };
    for (const Size& s : sizes) {
        std::vector<uint8_t> bytes;
        // Whole slots are appended until the size is reached, then cut back, e.g. two slots of 234
        // bytes cut to 200.
        for (uint32_t i = 1; bytes.size() < s.bytes; ++i) {
            tagRTSocietyEventInfo e = event(i, 7);
            if (i == s.damagedSlot) e.textLength = 31;
            if (std::find(s.zeroSlots.begin(), s.zeroSlots.end(), i) != s.zeroSlots.end()) std::memset(&e, 0, sizeof e);
            const auto* raw = reinterpret_cast<const uint8_t*>(&e);
            bytes.insert(bytes.end(), raw, raw + sizeof e);
        }
        bytes.resize(s.bytes);
        // The aside copy from the previous case is removed so each case checks only its own.
        std::remove((file + ".bad").c_str());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        loaded.clear();
        EXPECT_EQ(loadSocietyChatHistory(file, loaded), s.first) << s.bytes;
        EXPECT_EQ(loaded.size(), s.records) << s.bytes;
        // The file that should hold the bytes keeps them exactly, and the other must not exist.
        EXPECT_EQ(fileBytes(s.setAside ? file + ".bad" : file), bytes) << s.bytes;
        EXPECT_EQ(std::ifstream(s.setAside ? file : file + ".bad").good(), false) << s.bytes;
    }
    loaded.clear();
    EXPECT_EQ(loadSocietyChatHistory(folder / "missing.dat", loaded), 0u);

    // The next save after a cut file writes a fresh history beside the kept one.
    ASSERT_TRUE(saveSocietyChatHistory(file, {event(9, 7)}));
    EXPECT_EQ(fileBytes(file).size(), 117u);
    EXPECT_EQ(fileBytes(file + ".bad").size(), 5851u);
}

// Each cut history is kept: a second one goes beside the first copy, not over it.
TEST(SocietyChatRules, EveryCutHistoryIsKeptAside)
{
    qptest::ScratchFolder folder{"qp-society-history"};
    ASSERT_TRUE(folder.ok());
    const std::string file = folder / "history.dat";
    // None of the three sizes is a whole number of slots, so each load moves its file aside.
    const std::string cuts[] = {std::string(200, 'a'), std::string(300, 'b'), std::string(100, 'c')};
    for (const std::string& cut : cuts) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
        std::vector<tagRTSocietyEventInfo> loaded;
        EXPECT_EQ(loadSocietyChatHistory(file, loaded), 0u);
        // After each load the history file itself is gone.
        EXPECT_FALSE(std::ifstream(file).good());
    }
    // The copies are numbered: ".bad" first, then ".bad.2" and ".bad.3", in the order the cuts
    // were found.
    EXPECT_EQ(fileBytes(file + ".bad").size(), 200u);
    EXPECT_EQ(fileBytes(file + ".bad.2").size(), 300u);
    EXPECT_EQ(fileBytes(file + ".bad.3").size(), 100u);
}

// A save that cannot be written (the disk full when the bytes are synced)
// answers false and says so, naming the file.
TEST(SocietyChatRules, AHistoryThatCannotBeWrittenIsSaid)
{
    qptest::ScratchFolder folder{"qp-society-history"};
    ASSERT_TRUE(folder.ok());
    const std::string file = folder / "history.dat";
    bool saved = false;
    std::string said;
    {
        // The full disk lasts only to the end of this block, so the checks below touch the disk
        // normally.
        qptest::DiskFullSyncs full;
        testing::internal::CaptureStderr();
        saved = saveSocietyChatHistory(file, {event(1, 7)});
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(saved);
    // A failed save leaves no history file behind.
    EXPECT_FALSE(std::ifstream(file).good());
    EXPECT_NE(said.find(file), std::string::npos) << said;
    // The message names both the file and the system's text for ENOSPC.
    EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
}
