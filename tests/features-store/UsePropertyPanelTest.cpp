// The item-use strip with the store's bag behind it: the count popup and
// what its answers send, the loudspeaker and rename hand-overs, the store
// offered for a missing item, and hiding that forgets the target.

#include "StoreBytes.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace cocos2d;
using namespace storetest;

namespace {

constexpr uint32_t kStripOwnId = 0x01020304;
// Each item id here is a base plus the bag's short number, so 61 and 21 match the bag entries set
// up in SetUp.
constexpr uint32_t kFlower = 0x05030000 + 61;
constexpr uint32_t kSmallSpeaker = 0x05020000 + 21;
constexpr uint32_t kRenameCard = 0x05010005;

// The plaza with a room that can be shown or not.
struct StripPlaza : RecordingPlaza {
    // The room's own user data is returned only while roomShown is set. Otherwise null is
    // returned, which stands for no room.
    tagUserData roomOwn{};
    bool roomShown = false;
    tagUserData* roomOwnUserData() override { return roomShown ? &roomOwn : nullptr; }
};

class UsePropertyPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kStripOwnId;
        scene = Scene::create();
        engine->show(scene);
        store = StorePanel::create();
        strip = UsePropertyPanel::create();
        scene->addChild(store);
        scene->addChild(strip, 100);
        store->setRequester(&plaza);
        strip->setRequester(&plaza);
        strip->setStorePanel(store);
        // Room requests are recorded apart from plaza requests, so a test can tell which
        // connection a request went out on.
        strip->roomRequest = [this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(payload);
            roomSent.push_back(SentRequest{mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + size)});
            return true;
        };
        // Goods known, so a store request asks for the bag alone.
        const std::vector<uint8_t> goods = goodsList({{61, 3, 1, 3, 120, 1}});
        ASSERT_TRUE(store->onStoreMessage(100, goods.data(), uint16_t(goods.size())));
        const std::vector<uint8_t> owned = bag({{61, 150}, {21, 3}, {5, 1}});
        ASSERT_TRUE(store->onStoreMessage(101, owned.data(), uint16_t(owned.size())));
        plaza.sent.clear();
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
    }

    template <typename Popup>
    Popup* popupOnStrip()
    {
        // Fifteen frames let a queued popup appear. The strip is searched first, then the scene.
        engine->step(15);
        // Its own boxes stand on the strip; the queued ones on the scene it stands in.
        for (Node* host : {static_cast<Node*>(strip), static_cast<Node*>(scene)})
            for (Node* child : host->getChildren())
                if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }
    void answer(PopupLayer* popup, int result)
    {
        // The button is found by its result tag in the popup's menu and clicked at its centre;
        // then 5 frames are stepped.
        Node* button = popup->getButtonMenu()->getChildByTag(result);
        ASSERT_NE(button, nullptr);
        const Size size = button->getContentSize();
        engine->click(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step(5);
    }

    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    StripPlaza plaza;
    std::vector<SentRequest> roomSent;
    Scene* scene = nullptr;
    StorePanel* store = nullptr;
    UsePropertyPanel* strip = nullptr;
};

TEST_F(UsePropertyPanelTest, APresentOffersAtMost99AndAZeroCountKeepsTheStripOpen)
{
    strip->openForPresent(0x0A0B0C0D);
    strip->addItem(kFlower, store->getItemCount(kFlower));
    // An item missing from the catalogue is not added, so only the flower remains.
    strip->addItem(0x05039999, 4); // not in the catalogue
    strip->show(true);
    engine->step(2);
    ASSERT_EQ(strip->getItems().size(), 1u);
    ui::Button* flower = strip->getItemButton(kFlower);
    ASSERT_NE(flower, nullptr);
    const Size frame = flower->getContentSize();
    engine->click(flower->convertToWorldSpace(Vec2(frame.width / 2, frame.height / 2)));

    PopupNumberEdit* count = popupOnStrip<PopupNumberEdit>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getMin(), 0u);
    // The popup offers at most 99 even though 150 are owned. It starts at 1 and allows 0.
    EXPECT_EQ(count->getMax(), 99u) << "150 owned";
    EXPECT_EQ(count->value, 1u);
    // Confirming zero sends nothing and keeps the strip open for another choice.
    count->value = 0;
    answer(count, PopupLayer::kResultOk);
    EXPECT_TRUE(plaza.sent.empty());
    EXPECT_TRUE(strip->isVisible());

    strip->onItemTouched(kFlower);
    count = popupOnStrip<PopupNumberEdit>();
    ASSERT_NE(count, nullptr);
    count->value = 2;
    answer(count, PopupLayer::kResultOk);
    ASSERT_EQ(plaza.sent.size(), 1u);
    // The 17/111 payload is the own id, target 0x0A0B0C0D, item 61 and count 2, all little-endian.
    // After sending, the strip hides.
    EXPECT_EQ(plaza.sent[0], (SentRequest{17, 111, {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 61, 0, 2, 0}}));
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(store->getItemCount(kFlower), 150u) << "the reply lowers the bag, not the strip";

    // Hiding forgot the target: the same touch without a new opener sends nothing.
    EXPECT_EQ(strip->getTarget(), 0u);
    strip->show(true);
    strip->onItemTouched(kFlower);
    EXPECT_EQ(popupOnStrip<PopupNumberEdit>(), nullptr);
}

TEST_F(UsePropertyPanelTest, ARoomGiftAsksForTheBagAgainAndAFlowerCarriesTheTournamentValues)
{
    strip->openForRoomGift(9);
    strip->addItem(kFlower, store->getItemCount(kFlower));
    strip->show(true);
    strip->onItemTouched(kFlower);
    PopupNumberEdit* count = popupOnStrip<PopupNumberEdit>();
    ASSERT_NE(count, nullptr);
    count->value = 3;
    answer(count, PopupLayer::kResultOk);
    ASSERT_EQ(plaza.sent.size(), 2u);
    // A room gift sends 17/112 with the same layout, the room target being 9. It then asks for the
    // bag again instead of lowering it locally, so the store count stays at 150.
    EXPECT_EQ(plaza.sent[0], (SentRequest{17, 112, {4, 3, 2, 1, 9, 0, 0, 0, 61, 0, 3, 0}}));
    EXPECT_EQ(plaza.sent[1], (SentRequest{14, 101, {4, 3, 2, 1}})) << "the server's bag, never a local guess";
    EXPECT_EQ(store->getItemCount(kFlower), 150u);

    plaza.sent.clear();
    strip->openForMatchPlayer(9, 0x80000001, 0xFFFF);
    strip->addItem(kFlower, store->getItemCount(kFlower));
    EXPECT_EQ(strip->getRowLayout().visibleWidth, 100.0f);
    strip->show(true);
    strip->onItemTouched(kFlower);
    count = popupOnStrip<PopupNumberEdit>();
    ASSERT_NE(count, nullptr);
    count->value = 1;
    answer(count, PopupLayer::kResultOk);
    ASSERT_EQ(plaza.sent.size(), 1u);
    // The 9/343 payload starts with 0x80000001 and 0xFFFF little-endian, then the own id, the
    // target 9 as four bytes and the count 1 as two bytes.
    EXPECT_EQ(plaza.sent[0], (SentRequest{9, 343, {1, 0, 0, 0x80, 0xFF, 0xFF, 4, 3, 2, 1, 9, 0, 0, 0, 1, 0}}));
}

TEST_F(UsePropertyPanelTest, NothingOwnedOffersTheStoreOnTheModesCategory)
{
    // An empty bag makes every mode below find nothing owned.
    const std::vector<uint8_t> empty = bag({});
    ASSERT_TRUE(store->onStoreMessage(101, empty.data(), uint16_t(empty.size())));
    struct Case {
        const char* name;
        std::function<void()> open;
        uint32_t item;
        uint8_t category;
    };
    // Each case pairs an opener with its item and the store category that the offer should open
    // on.
    const std::vector<Case> cases = {
        {"loudspeaker", [this] { strip->openForLoudspeaker(); }, kSmallSpeaker, 2},
        {"rename", [this] { strip->openForRename(); }, kRenameCard, 1},
        {"present", [this] { strip->openForPresent(9); }, kFlower, 3},
        {"room gift", [this] { strip->openForRoomGift(9); }, kFlower, 3},
        {"flower", [this] { strip->openForMatchPlayer(9, 1, 1); }, kFlower, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before each case the store is hidden and set to category 4, so the change to the
        // expected category can be seen.
        store->show(false);
        store->showCategory(4);
        plaza.sent.clear();
        c.open();
        strip->addItem(c.item, 0);
        strip->show(true);
        strip->onItemTouched(c.item);
        PopupMessage* offer = popupOnStrip<PopupMessage>();
        ASSERT_NE(offer, nullptr);
        ASSERT_NE(offer->getContentLabel(), nullptr);
        EXPECT_EQ(offer->getContentLabel()->getString(), "您没有该道具，去商店购买吗？");
        EXPECT_EQ(offer->getAutoCloseSeconds(), 60u);
        // Yes on the offer shows the store on that category, hides the strip and triggers the
        // store's bag request.
        answer(offer, PopupLayer::kResultYes);
        EXPECT_TRUE(store->isVisible());
        EXPECT_EQ(store->model().category(), c.category);
        EXPECT_FALSE(strip->isVisible());
        ASSERT_FALSE(plaza.sent.empty());
        EXPECT_EQ(plaza.sent.back(), (SentRequest{14, 101, {4, 3, 2, 1}})) << "the store asks for the bag";
    }
}

TEST_F(UsePropertyPanelTest, TheLoudspeakerNeedsTheRoomAndTheRenameCardGoesToTheProfile)
{
    strip->openForLoudspeaker();
    strip->addItem(kSmallSpeaker, 3);
    strip->show(true);
    strip->onItemTouched(kSmallSpeaker);
    // With no room user data, touching the loudspeaker opens no text popup.
    EXPECT_EQ(popupOnStrip<PopupStringEdit>(), nullptr) << "no room shown";

    plaza.roomShown = true;
    plaza.roomOwn.userId = 555;
    strip->onItemTouched(kSmallSpeaker);
    PopupStringEdit* text = popupOnStrip<PopupStringEdit>();
    ASSERT_NE(text, nullptr);
    text->getEditBox()->setText("大家好");
    // The shout goes out through roomRequest as 3/1305 with a 138-byte payload. Its first 16 bytes
    // are fixed by the own room data, the item and the text, and byte 16 ends the text.
    answer(text, PopupLayer::kResultOk);
    ASSERT_EQ(roomSent.size(), 1u);
    EXPECT_EQ(roomSent[0].mainCommand, 3);
    EXPECT_EQ(roomSent[0].subCommand, 1305);
    ASSERT_EQ(roomSent[0].payload.size(), 138u);
    EXPECT_EQ(std::vector<uint8_t>(roomSent[0].payload.begin(), roomSent[0].payload.begin() + 16),
              (std::vector<uint8_t>{0x2B, 2, 0, 0, 21, 0, 0, 0, 0, 0, 0x27, 0x59, 0xB6, 0x5B, 0x7D, 0x59}));
    EXPECT_EQ(roomSent[0].payload[16], 0) << "zero-terminated";
    EXPECT_TRUE(plaza.sent.empty()) << "the shout goes on the room connection";
    EXPECT_FALSE(strip->isVisible());

    int asked = 0;
    // The rename card opens no popup of its own. Touching it calls askNewGameName once and hides
    // the strip.
    strip->askNewGameName = [&] { ++asked; };
    strip->openForRename();
    strip->addItem(kRenameCard, 1);
    strip->show(true);
    strip->onItemTouched(kRenameCard);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(strip->isVisible());
}

} // namespace
