// The relationship and present lists: whose row it is, the buttons by kind,
// removal in either order, the relation answer, anonymous presents and the
// avatar refresh.

#include "ProfileFixture.h"
#include "tests/widgets-award/BuiltResources.h"

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/RelationshipListControl.h"

#include <functional>

using namespace profiletest;
using cocos2d::ui::Widget;

namespace {

// One recorder serves both controller interfaces and logs each call as a verb plus an id, so the
// targets and the order of calls can be compared as strings.
struct RecordingController : IRelationshipListController, IPresentListController {
    std::vector<std::string> calls;
    void onShowUserInfo(uint32_t id) override { calls.push_back("show " + std::to_string(id)); }
    void onAcceptFriend(uint32_t id) override { calls.push_back("accept " + std::to_string(id)); }
    void onRefuseFriend(uint32_t id) override { calls.push_back("refuse " + std::to_string(id)); }
    void onRemoveFriend(uint32_t id) override { calls.push_back("remove " + std::to_string(id)); }
    void onRemoveBlacklist(uint32_t id) override { calls.push_back("unblock " + std::to_string(id)); }
    void onShowItem(uint32_t id) override { calls.push_back("item " + std::to_string(id)); }
};

// The names of a row's buttons other than its background, in order.
std::vector<std::string> rowButtons(cocos2d::ui::ListView* list, int row)
{
    std::vector<std::string> names;
    // Keeps only Button children and skips the one named "Button", so the background is left out.
    for (cocos2d::Node* child : list->getItems().at(size_t(row))->getChildren()) {
        if (dynamic_cast<cocos2d::ui::Button*>(child) && child->getName() != "Button")
            names.push_back(child->getName());
    }
    return names;
}

std::string rowName(cocos2d::ui::ListView* list, int row)
{
    auto* label = dynamic_cast<cocos2d::Label*>(list->getItems().at(size_t(row))->getChildByName("NickName"));
    // Gives an empty string when the row has no NickName child or that child is not a Label.
    return label ? label->getString() : "";
}

// A tap is BEGAN then ENDED passed to the handler with the named child as sender. The ASSERT
// returns from this helper when the child is missing.
void touch(cocos2d::ui::ListView* list, int row, const std::string& name,
           const std::function<void(cocos2d::Ref*, Widget::TouchEventType)>& handler)
{
    cocos2d::Node* button = list->getItems().at(size_t(row))->getChildByName(name);
    ASSERT_NE(button, nullptr) << name;
    handler(button, Widget::TouchEventType::BEGAN);
    handler(button, Widget::TouchEventType::ENDED);
}

tagUserPresentItem present(uint16_t property, uint32_t giver, const std::u16string& name)
{
    tagUserPresentItem item{};
    item.propertyId = property;
    item.count = 2;
    item.giverId = giver;
    // The giver's name is stored in an 11-unit field.
    storeBoundedText(item.giverName, 11, name);
    return item;
}

} // namespace

// A row belongs to the other user whichever side kOwnId is on, so its name and every button's tag
// use that id. Kinds 1 and 2 get Approve and Refuse, kind 3 gets RemoveFriend, and kinds 0, 4 and
// 255 get RemoveDetest.
TEST_F(ProfileTest, ARelationRowBelongsToTheOtherUserWithTheButtonsOfItsKind)
{
    RelationshipListControl* list = RelationshipListControl::create();
    RecordingController controller;
    list->setController(&controller);
    struct Case {
        uint32_t a;
        uint32_t b;
        uint8_t kind;
        std::vector<std::string> buttons;
        uint32_t other;
    };
    const Case cases[] = {
        {kOwnId, 11, 1, {"AvatarFrame", "Detail", "Approve", "Refuse"}, 11},
        {12, kOwnId, 2, {"AvatarFrame", "Detail", "Approve", "Refuse"}, 12},
        {kOwnId, 13, 3, {"AvatarFrame", "Detail", "RemoveFriend"}, 13},
        {14, kOwnId, 0, {"AvatarFrame", "Detail", "RemoveDetest"}, 14},
        {kOwnId, 15, 4, {"AvatarFrame", "Detail", "RemoveDetest"}, 15},
        {kOwnId, 16, 255, {"AvatarFrame", "Detail", "RemoveDetest"}, 16},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        list->addItem(relation(c.a, c.b, c.kind, u"用户" + toWideString(std::to_string(c.other))));
        EXPECT_EQ(rowButtons(list, int(row)), c.buttons) << "kind " << int(c.kind);
        EXPECT_EQ(rowName(list, int(row)), "用户" + std::to_string(c.other));
        for (const std::string& name : c.buttons)
            EXPECT_EQ(uint32_t(list->getItems().at(row)->getChildByName(name)->getTag()), c.other) << name;
    }
    const auto handler = [list](cocos2d::Ref* sender, Widget::TouchEventType type) { list->onRowButton(sender, type); };
    // Approve reports accept, Refuse reports refuse, Detail and AvatarFrame report show,
    // RemoveFriend reports remove, and RemoveDetest reports unblock, each with the row's other id.
    touch(list, 0, "Approve", handler);
    touch(list, 0, "Refuse", handler);
    touch(list, 1, "Detail", handler);
    touch(list, 2, "RemoveFriend", handler);
    touch(list, 3, "RemoveDetest", handler);
    touch(list, 3, "AvatarFrame", handler);
    EXPECT_EQ(controller.calls,
              (std::vector<std::string>{"accept 11", "refuse 11", "show 12", "remove 13", "unblock 14", "show 14"}));
}

TEST_F(ProfileTest, PairsAreRemovedInEitherOrderAndThePlayerIsNeverContained)
{
    RelationshipListControl* list = RelationshipListControl::create();
    // Both (21, own) items are stored and (own, 22) sits between them. containsUser looks at the
    // other side only, so the player's own id never matches.
    list->addItem(relation(21, kOwnId, 3));
    list->addItem(relation(kOwnId, 22, 3));
    list->addItem(relation(21, kOwnId, 3));
    EXPECT_FALSE(list->containsUser(kOwnId));
    EXPECT_TRUE(list->containsUser(22));
    EXPECT_FALSE(list->containsUser(23));

    // removeItem matches the pair in either order and takes only the first match, leaving (own,
    // 22) then (21, own). The rows shown shrink with the items.
    list->removeItem(kOwnId, 21); // stored as (21, own)
    EXPECT_EQ(list->getItemCount(), 2);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0)->userIdB, 22u) << "the first match went";
    // A pair that is not stored changes nothing.
    list->removeItem(22, 99);
    EXPECT_EQ(list->getItemCount(), 2) << "a pair that is not there";
    list->removeItem(22, kOwnId);
    list->removeItem(21, kOwnId);
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_FALSE(list->containsUser(21));
}

TEST_F(ProfileTest, AnAnonymousPresentHidesItsGiverAndKeepsTheAlternation)
{
    PresentListControl* list = PresentListControl::create();
    RecordingController controller;
    list->setController(&controller);
    list->addItem(present(30, 41, u"甲"));
    // The anonymous row shows the fixed name 神秘人 in place of the giver's, and the row counter does
    // not count it, so three rows give a counter of 2.
    list->addItem(present(AnonymousPresentId, 42, u"乙"));
    list->addItem(present(31, 43, u"丙"));
    EXPECT_EQ(list->getRowCounter(), 2) << "the anonymous row does not count";
    EXPECT_EQ(rowName(list, 0), "甲");
    EXPECT_EQ(rowName(list, 1), "神秘人");
    EXPECT_EQ(rowName(list, 2), "丙");

    const auto handler = [list](cocos2d::Ref* sender, Widget::TouchEventType type) { list->onRowButton(sender, type); };
    // The anonymous row's UserInfo button carries no tag, so touching it reports nothing; its
    // PropertyInfo button still reports an item, which the test expects as "item 65".
    touch(list, 1, "UserInfo", handler); // untagged: nothing
    touch(list, 1, "PropertyInfo", handler);
    touch(list, 2, "UserInfo", handler);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"item 65", "show 43"}));
}

TEST_F(ProfileTest, AnArrivedFaceRefreshesTheFirstRowOfThatUserOnly)
{
    // Built resources are needed so the stock face frames can be found in the sprite frame cache.
    ASSERT_TRUE(restest::useBuiltResources());
    auto* frames = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::SpriteFrame* faceZero = frames->getSpriteFrameByName("avatar_boy_0.png");
    ASSERT_NE(faceZero, nullptr);
    PresentListControl* presents = PresentListControl::create();
    tagUserPresentItem first = present(21, 41, u"甲"); // a present the shipped art draws
    first.faceId = 3;
    presents->addItem(first);
    // The same giver 41 appears in two rows, so the update has a second row it must leave alone.
    presents->addItem(first);
    presents->updateAvatar(41, 0, 99); // not cached: stock face 0
    auto avatarOf = [](cocos2d::ui::ListView* list, int row) {
        return dynamic_cast<cocos2d::Sprite*>(list->getItems().at(size_t(row))->getChildByName("Avatar"));
    };
    // Only the first row of user 41 shows face 0; the second keeps the face it had.
    EXPECT_TRUE(avatarOf(presents, 0)->isFrameDisplayed(faceZero));
    EXPECT_FALSE(avatarOf(presents, 1)->isFrameDisplayed(faceZero));
}
