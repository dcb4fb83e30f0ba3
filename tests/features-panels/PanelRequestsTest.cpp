// The lobby panels' requests on the plaza connection and their checks of
// what the plaza server sends them.

#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"

#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/UserInfoPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/plaza/PresentPanel.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Request bodies carry the own id low byte first, so kOwnIdBytes spells 0x01020304 as 04 03 02 01.
constexpr uint32_t kOwnId = 0x01020304;
const std::vector<uint8_t> kOwnIdBytes = {0x04, 0x03, 0x02, 0x01};

// The store as its goods and bag replies will fill it.
struct FilledStorePanel : StorePanel {
    // The panel is built as the engine's own create functions build theirs: new, init, then
    // autorelease. The using declarations make the store's setters public, so a test can put the
    // store into the state its goods and bag replies would leave it in.
    static FilledStorePanel* create()
    {
        auto* panel = new FilledStorePanel;
        panel->init();
        panel->autorelease();
        return panel;
    }
    using StorePanel::setGoodsLoaded;
    using StorePanel::setItemCount;
};

// The global user pointer is swapped for a local user holding kOwnId during SetUp. TearDown puts
// the previous pointer back, and a test may set the pointer to null in between.
class PanelRequestsTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        previousUser = CGlobalUserInfo::instance;
        user.user().userId = kOwnId;
        CGlobalUserInfo::instance = &user;
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
    }

    // attach sends a panel's requests to the recording plaza and returns the same pointer, so a
    // panel can be created and attached in one expression.
    template <class Panel>
    Panel* attach(Panel* panel)
    {
        panel->setRequester(&plaza);
        return panel;
    }

    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    RecordingPlaza plaza;
};

// concat joins the parts in order; for example, kOwnIdBytes followed by {10, 0} gives 04 03 02 01
// 0A 00.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each case clears the record, runs its action and compares the whole list of sent (main, sub,
// body) entries, so any extra or missing request fails the case.
TEST_F(PanelRequestsTest, EachRequestCarriesItsCommandAndBody)
{
    auto* messages = attach(MessagePanel::create());
    auto* store = attach(FilledStorePanel::create());
    auto* profile = attach(UserInfoPanel::create());
    // Without this show(true) the relation requests send nothing, as
    // RelationRequestsEmptyTheirListsOnceBuilt shows.
    profile->show(true); // the relation queries wait for the built panel
    auto* ranks = attach(RankListPanel::create());
    auto* matches = attach(MatchPanel::create());
    auto* collection = attach(CollectionPanel::create());
    auto* society = attach(SocietyPanel::create());
    auto* arena = attach(ArenaPanel::create());

    struct Case {
        std::string name;
        std::function<void()> action;
        std::vector<SentRequest> expected;
    };
    // The cases run in order and share the panels. The three store cases depend on one another:
    // goods first (100), then the bag once loaded (101), then goods again after reset.
    const std::vector<Case> cases = {
        {"messages", [&] { messages->queryMessages(); }, {{7, 110, kOwnIdBytes}}},
        {"goods before they are loaded", [&] { store->requestStore(); }, {{14, 100, {}}}},
        {"bag once the goods are loaded",
         [&] {
             store->setGoodsLoaded(true);
             store->requestStore();
         },
         {{14, 101, kOwnIdBytes}}},
        {"goods again after a reset",
         [&] {
             store->reset();
             store->requestStore();
         },
         {{14, 100, {}}}},
        {"friends", [&] { profile->requestFriends(); }, {{17, 100, kOwnIdBytes}}},
        {"friend requests", [&] { profile->requestFriendRequests(); }, {{17, 101, kOwnIdBytes}}},
        {"blacklist", [&] { profile->requestBlacklist(); }, {{17, 106, kOwnIdBytes}}},
        {"present mark", [&] { profile->requestPresentMark(); }, {{17, 109, kOwnIdBytes}}},
        {"phone binding", [&] { profile->requestPhoneBinding(); }, {{3, 430, kOwnIdBytes}}},
        {"own rank", [&] { ranks->queryMyRank(); }, {{5, 201, kOwnIdBytes}}},
        {"rank list of type 0 and 10",
         [&] {
             // A rank list body is the type byte followed by two four-byte little-endian values, 1
             // and 50; type 10 gives 0A 01 00 00 00 32 00 00 00.
             ranks->queryRankList(0);
             ranks->queryRankList(10);
         },
         {{5, 200, {0, 1, 0, 0, 0, 50, 0, 0, 0}}, {5, 200, {10, 1, 0, 0, 0, 50, 0, 0, 0}}}},
        {"no rank type above 10",
         [&] {
             // Types 11 and 255 both lie above 10, and neither sends anything.
             ranks->queryRankList(11);
             ranks->queryRankList(255);
         },
         {}},
        {"tournaments", [&] { matches->showAndQueryMatches(); }, {{9, 311, concat({kOwnIdBytes, {10, 0}})}}},
        {"collection", [&] { collection->requestCollection(); }, {{12, 400, kOwnIdBytes}}},
        {"society record", [&] { society->requestSocietyInfo(0x0A0B0C0D); }, {{4, 501, {0x0D, 0x0C, 0x0B, 0x0A}}}},
        {"arena state", [&] { arena->queryArenaState(); }, {{11, 100, {}}}},
    };
    // The record is cleared before each case, so each expectation covers only that case's action.
    for (const Case& c : cases) {
        plaza.sent.clear();
        c.action();
        EXPECT_EQ(plaza.sent, c.expected) << c.name;
    }
    // Besides sending, showAndQueryMatches and requestSocietyInfo make their panels visible, and
    // the society panel keeps the id it was asked for.
    EXPECT_TRUE(matches->isVisible()) << "the tournaments show as they are asked for";
    EXPECT_TRUE(society->isVisible()) << "the society record shows as it is asked for";
    EXPECT_EQ(society->getRequestedSocietyId(), 0x0A0B0C0Du);
}

TEST_F(PanelRequestsTest, NothingIsSentWithoutAPlazaOrWithoutALoggedInPlayer)
{
    auto* detached = MessagePanel::create();
    // This panel never gets a requester, so the recording plaza cannot see anything it might send.
    detached->queryMessages();

    // The user pointer stays null for the rest of this test; TearDown restores the saved one.
    CGlobalUserInfo::instance = nullptr;
    auto* messages = attach(MessagePanel::create());
    auto* matches = attach(MatchPanel::create());
    auto* store = attach(FilledStorePanel::create());
    messages->queryMessages();
    matches->showAndQueryMatches();
    store->setGoodsLoaded(true);
    store->requestStore();
    EXPECT_TRUE(plaza.sent.empty()) << "no request with an id nobody holds";
    // The tournaments panel still shows even though no request could go out.
    EXPECT_TRUE(matches->isVisible());
}

TEST_F(PanelRequestsTest, RelationRequestsEmptyTheirListsOnceBuilt)
{
    auto* profile = attach(UserInfoPanel::create());
    profile->requestFriends(); // not built: nothing to empty, nothing sent
    EXPECT_TRUE(plaza.sent.empty());
    profile->show(true);
    // Items are put straight into the built lists so the test can watch which list each request
    // empties.
    profile->widgets().friendList->addItem(tagUserRelationshipItem{kOwnId, 42, 3, {}, 0, 0, 0});
    profile->widgets().blackList->addItem(tagUserRelationshipItem{kOwnId, 43, 0, {}, 0, 0, 0});

    profile->requestFriends();
    EXPECT_EQ(profile->widgets().friendList->getItemCount(), 0);
    EXPECT_EQ(profile->widgets().blackList->getItemCount(), 1) << "only the list asked for";
    profile->requestBlacklist();
    EXPECT_EQ(profile->widgets().blackList->getItemCount(), 0);

    profile->widgets().friendList->addItem(tagUserRelationshipItem{kOwnId, 44, 3, {}, 0, 0, 0});
    profile->widgets().blackList->addItem(tagUserRelationshipItem{kOwnId, 45, 0, {}, 0, 0, 0});
    // reset empties both lists without sending a request.
    profile->reset();
    EXPECT_EQ(profile->widgets().friendList->getItemCount(), 0);
    EXPECT_EQ(profile->widgets().blackList->getItemCount(), 0);
    // The two requests are the friends and blacklist requests made after the panel was built; the
    // one made before building sent nothing.
    EXPECT_EQ(plaza.sent.size(), 2u);
}

TEST_F(PanelRequestsTest, BetRecordsAreTakenOnlyAsWholeRecords)
{
    auto* messages = MessagePanel::create();
    // The body holds three whole records plus one byte, enough for the largest size tried, 453,
    // and for 454.
    const std::vector<uint8_t> body(3 * MessagePanel::kBetRecordSize + 1, 0xAB);
    struct Case {
        uint16_t size;
        bool taken;
        size_t countAfter;
    };
    // The cases assume a record size of 151. The count accumulates across cases: 151 adds 1, 302
    // adds 2 (total 3) and 453 adds 3 (total 6). Sizes that are not a multiple of 151, such as 1,
    // 150, 152 and 454, are refused. Size 0 is accepted and adds nothing.
    const Case cases[] = {
        {1, false, 0},  {150, false, 0}, {151, true, 1},  {152, false, 1},
        {302, true, 3}, {453, true, 6},  {454, false, 6}, {0, true, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messages->onBetRecords(100, body.data(), c.size), c.taken) << c.size << " bytes";
        EXPECT_EQ(messages->getBetRecordCount(), c.countAfter) << c.size << " bytes";
    }
    messages->reset();
    EXPECT_EQ(messages->getBetRecordCount(), 0u);
}

// The reply is the id's four bytes in host byte order, then as many UTF-16 units as fit, then
// zeros up to size. size must be at least 4, which is why the refusal loop pads smaller sizes to
// 4.
std::vector<uint8_t> societyNameReply(uint32_t societyId, const std::u16string& units, size_t size)
{
    std::vector<uint8_t> body(size, 0);
    std::memcpy(body.data(), &societyId, sizeof societyId);
    std::memcpy(body.data() + 4, units.data(), std::min(units.size() * 2, size - 4));
    return body;
}

// 26 bytes is the four-byte id plus 11 UTF-16 units of 2 bytes each.
TEST_F(PanelRequestsTest, SocietyNameReplyOfExactly26BytesSettlesTheQueryAndCachesTheName)
{
    auto* society = attach(SocietyPanel::create());
    ResourceManager* resources = ResourceManager::getInstance();
    // Eleven units fill all 22 name bytes, so no terminating 0 unit falls inside a 26-byte reply.
    const std::u16string full = u"一二三四五六七八九十百"; // 11 units, no room for a NUL
    ASSERT_EQ(full.size(), 11u);

    // A name filling all 11 units, in a buffer that goes on with more text:
    // the name stops at the reply's end.
    const std::vector<uint8_t> reply = societyNameReply(7701, full + u"XYZ", 32);
    // The buffer is 32 bytes and "XYZ" follows the name, but the handler is told 26 bytes, so the
    // cached name must stop at 11 units.
    ASSERT_TRUE(society->onSocietyMessage(509, reply.data(), 26));
    // An accepted name reply removes the pending query for its society id from the plaza.
    EXPECT_EQ(plaza.removedSocietyQueries, std::vector<uint32_t>{7701});
    ASSERT_NE(resources->getSocietyName(7701), nullptr);
    EXPECT_EQ(std::u16string(resources->getSocietyName(7701)), full);

    // The length argument 5 keeps the embedded 0 unit and the text after it; the cached name must
    // end at that 0.
    const std::vector<uint8_t> shortName = societyNameReply(7702, std::u16string(u"棋社\0残留", 5), 26);
    ASSERT_TRUE(society->onSocietyMessage(509, shortName.data(), uint16_t(shortName.size())));
    EXPECT_EQ(std::u16string(resources->getSocietyName(7702)), u"棋社") << "the name ends at its first 0 unit";

    plaza.removedSocietyQueries.clear();
    // Sizes 0, 4, 25 and 27 are each refused; the buffer is padded to at least 4 bytes so the
    // helper stays in bounds.
    for (size_t size : {0, 4, 25, 27}) {
        const std::vector<uint8_t> wrong = societyNameReply(7703, full, size < 4 ? 4 : size);
        EXPECT_FALSE(society->onSocietyMessage(509, wrong.data(), uint16_t(size))) << size << " bytes";
    }
    EXPECT_TRUE(plaza.removedSocietyQueries.empty());
    EXPECT_EQ(resources->getSocietyName(7703), nullptr) << "nothing cached from a refused reply";
    // Sub command 501 is refused here even with a valid 26-byte body, and no query is removed.
    EXPECT_FALSE(society->onSocietyMessage(501, reply.data(), 26)) << "the other society messages come later";
    EXPECT_TRUE(plaza.removedSocietyQueries.empty());
}

TEST_F(PanelRequestsTest, ConsumingItemsClampsAtZeroAndEmptiesTheEntry)
{
    auto* store = FilledStorePanel::create();
    store->setItemCount(21, 5);
    store->setItemCount(22, 4);

    // Item 21 goes from 5 to 3 here; consuming 3 more then brings it to 0.
    store->consumeItem(21, 2);
    EXPECT_EQ(store->getItemCount(21), 3u);
    store->consumeItem(21, 3);
    EXPECT_EQ(store->getItemCount(21), 0u);
    // One entry is left in the bag, item 22.
    EXPECT_EQ(store->getBagEntryCount(), 1u) << "the entry leaves the bag at zero";

    // Consuming 10 of 4 stops at 0 rather than wrapping around the unsigned count.
    store->consumeItem(22, 10);
    EXPECT_EQ(store->getItemCount(22), 0u) << "more than owned stops at zero";
    EXPECT_EQ(store->getBagEntryCount(), 0u);

    store->consumeItem(30, 1);
    EXPECT_EQ(store->getItemCount(30), 0u) << "an item never owned stays unowned";
    EXPECT_EQ(store->getBagEntryCount(), 0u);
}

TEST_F(PanelRequestsTest, PanelStateBeforeAndAfterTheirResets)
{
    auto* ranks = RankListPanel::create();
    // 255 means no rank type has been chosen yet.
    EXPECT_EQ(ranks->getCurrentRankType(), 255) << "no rank type chosen yet";

    auto* presents = PresentPanel::create();
    // 0xFFFF is what getCountdown returns before any schedule has been set.
    EXPECT_EQ(presents->getCountdown(0), 0xFFFF) << "unknown before any schedule";
    presents->resetOnlinePresents();
    const uint16_t waits[] = {600, 1200, 2400, 3600};
    const uint32_t silver[] = {100, 100, 200, 300};
    // The expectation arrays hold four values, one for each present.
    for (int i = 0; i < PresentPanel::kPresents; ++i) {
        EXPECT_EQ(presents->getSchedule().remaining[i], waits[i]);
        EXPECT_EQ(presents->getCountdown(i), waits[i]);
        EXPECT_EQ(presents->getSchedule().silver[i], silver[i]);
        EXPECT_NE(presents->getSchedule().state[i], PresentPanel::kClaimed);
    }
    EXPECT_EQ(presents->getCurrentPresent(), 0u);

    auto* use = UsePropertyPanel::create();
    // The gift target is set and one item is added, so the next opening can be checked for
    // carrying items over.
    use->openForRoomGift(5001);
    use->addItem(0x05030061, 2);
    EXPECT_EQ(use->getGiftTarget(), 5001u);
    // Reopening in loudspeaker mode changes the prompt and the 62-unit text limit, and clears the
    // item strip.
    use->openForLoudspeaker();
    EXPECT_EQ(use->getMode(), UsePropertyPanel::Mode::loudspeaker);
    EXPECT_EQ(use->getPrompt(), "请输入喇叭喊话内容");
    EXPECT_EQ(use->getMaxTextLength(), 62u);
    EXPECT_TRUE(use->getItems().empty()) << "each opening starts an empty strip";
}

} // namespace
