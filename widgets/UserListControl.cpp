/*
 * Keeps one entry per client user and builds list rows lazily. addUser builds a row only while
 * fewer than kRowsPerLoad rows exist, and loadMoreRows builds the next batch of entries that lack
 * one. Each row is a striped button with nickname, society, rank, avatar and frame, plus an
 * optional member flag, relation icon and device icon. Every part is named so refreshRow and
 * setRelationIcon can update it in place. rebuildAll drops every row, reorders entries by relation
 * with sortOrder and builds the first batch again; addUser, updateUser, removeUser, removeAll and
 * rebuildAll lock listMutex, while getUserAt, updateRelationship and loadMoreRows do not.
 */
#include "widgets/UserListControl.h"

#include "common/AvatarPicture.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/BlinkNode.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <queue>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint8_t kRelationFriend = 1;
constexpr uint8_t kRelationIgnored = 2;

const Color4B kBodyColor(108, 49, 10, 255);
const Color4B kListTitleColor(141, 93, 44, 255);
const Vec2 kRelationPosition(35, 28);

std::string frameOf(const std::string& name)
{
    return ResourceManager::getFrameName(name);
}

std::string memberFlagFrame(uint8_t level)
{
    return "vip_flag_" + std::to_string(level) + ".png";
}

std::string avatarFrameFor(uint8_t level)
{
    // Same mapping as the chat view: 0 gives the plain frame, 1 the first VIP frame, 2 and up the
    // second.
    if (level == 0) return "avatar_frame.png";
    return level == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

// The flag sprite sits inside the blink node's clipping node.
Node* findDescendant(Node* node, const std::string& name)
{
    // The search is depth-first with children in order, and the first match wins.
    if (!node) return nullptr;
    for (Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (Node* found = findDescendant(child, name)) return found;
    }
    return nullptr;
}

void addMemberFlag(Layout* row, uint8_t level)
{
    Sprite* flag = createFrameSprite(memberFlagFrame(level));
    flag->setName("MemberFlag");
    flag->setScale(0.5f);
    // The flag goes into a blink node named Member; refreshRow finds it again under that name.
    if (BlinkNode* blink = BlinkNode::create(flag)) {
        blink->setName("Member");
        blink->setPosition(Vec2(35, 56));
        row->addChild(blink);
    }
}

uint32_t ownUserId()
{
    // This is 0 when no global user info exists.
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

} // namespace

void UserListControl::addUser(IClientUserItem* user)
{
    if (!user) return;
    std::lock_guard<std::mutex> lock(listMutex);
    // One entry per user.
    UserListItem* entry = entries.append(user, UserListItem{user, 0, nullptr});
    // A null entry ends the add without a row.
    if (!entry) return;
    // Rows past the first batch wait for loadMoreRows; buildRow raises builtRowCount.
    if (builtRowCount < kRowsPerLoad) {
        entry->row = buildRow(user);
        entry->rowBuilt = 1;
        pushBackCustomItem(entry->row);
    }
    // Any nonzero relation may put the user out of order, so needsResort marks the list for a
    // resort.
    if (user->Relation() != 0) needsResort = true;
}

void UserListControl::updateUser(IClientUserItem* user)
{
    std::lock_guard<std::mutex> lock(listMutex);
    const UserListItem* entry = entries.find(user);
    // An entry without a row has nothing to refresh; its row reads the user when it is built.
    if (!entry || !entry->rowBuilt || !entry->row) return;
    refreshRow(entry->row, user);
}

void UserListControl::removeUser(IClientUserItem* user)
{
    std::lock_guard<std::mutex> lock(listMutex);
    UserListItem entry;
    if (!entries.remove(user, &entry)) return;
    if (entry.rowBuilt && entry.row) {
        const ssize_t rowIndex = getIndex(entry.row);
        if (rowIndex >= 0) removeItem(rowIndex);
        // Keeping builtRowCount in step lets addUser build rows again once the first batch thins
        // out.
        --builtRowCount;
    }
}

void UserListControl::removeAll()
{
    std::lock_guard<std::mutex> lock(listMutex);
    entries.clear();
    builtRowCount = 0;
    // rowCounter restarts so the next row's stripe begins on the first button image.
    rowCounter = 0;
    removeAllItems();
}

IClientUserItem* UserListControl::getUserAt(int row)
{
    if (row < 0 || row >= getEntryCount()) return nullptr;
    Widget* shown = getItem(row);
    if (!shown) return nullptr;
    // A linear search finds the entry whose row is the shown widget; entries without a row never
    // match.
    for (size_t i = 0; i < entries.size(); ++i) {
        const UserListItem& entry = entries.at(i);
        if (entry.rowBuilt && entry.row == shown) return entry.user;
    }
    return nullptr;
}

void UserListControl::updateRelationship(uint32_t userId)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const UserListItem& entry = entries.at(i);
        if (!entry.user || entry.user->UserId() != userId) continue;
        if (entry.rowBuilt && entry.row) setRelationIcon(entry.row, entry.user->Relation());
        // Only the first entry with that id is touched; an unbuilt row gets its icon when it is
        // built.
        return;
    }
}

int UserListControl::loadMoreRows()
{
    int built = 0;
    // Each call scans from the start and skips built entries, so rows come out in entry order. It
    // returns how many rows it built, which is 0 once every entry has a row.
    for (size_t i = 0; i < entries.size() && built < kRowsPerLoad; ++i) {
        UserListItem& entry = entries.at(i);
        if (entry.rowBuilt) continue;
        entry.row = buildRow(entry.user);
        entry.rowBuilt = 1;
        pushBackCustomItem(entry.row);
        ++built;
    }
    return built;
}

namespace {

// Later positions of one rank, the least first: those listed at the start,
// ascending, taken from the front, and the few an exchange puts back, in a
// heap. A room of 30,000 users takes them in one pass.
class RankPositions {
public:
    static constexpr size_t kNone = SIZE_MAX;
    void list(size_t at) { _listed.push_back(at); }
    size_t first() const
    {
        // _next marks the first listed position not yet taken; the result is kNone when both
        // sources are spent.
        const size_t listed = _next < _listed.size() ? _listed[_next] : kNone;
        return _putBack.empty() ? listed : std::min(listed, _putBack.top());
    }
    void takeFirst()
    {
        // Removes what first() returned: the heap top when it is smaller or the list is spent,
        // else the next listed position.
        if (!_putBack.empty() && (_next == _listed.size() || _putBack.top() < _listed[_next]))
            _putBack.pop();
        else
            ++_next;
    }
    void putBack(size_t at) { _putBack.push(at); }

private:
    std::vector<size_t> _listed;
    size_t _next = 0;
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> _putBack;
};

} // namespace

std::vector<int> UserListControl::sortOrder(const std::vector<SortKey>& keys, uint32_t ownUserId)
{
    // The exchange sort: for each position j and each later k, the entries
    // change places when k's relation ranks before j's (friend, none,
    // ignored; other relations never move, nor does the player's own entry
    // at j). Each exchange brings j a better rank, so j changes at most
    // twice: with the first later entry that ranks before it, then, for an
    // ignored user's place, with the first friend after that. The later
    // positions of friends and of users without relation find them, in
    // n + k log k for k exchanges where the loops took n squared: a room of
    // 30,000 users resorts when a friend arrives. Every position kept is
    // above j, so j, when kept, is the first of its rank.
    std::vector<int> order(keys.size());
    // order[p] is the index into keys of the entry at position p, starting as the identity.
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    RankPositions friends, plain;
    // Only friends and users without a relation are tracked, as only they move forward; ignored
    // users and other relations give null.
    const auto ranked = [&](size_t at) -> RankPositions* {
        const uint8_t relation = keys[size_t(order[at])].relation;
        if (relation == kRelationFriend) return &friends;
        return relation == 0 ? &plain : nullptr;
    };
    for (size_t at = 0; at < order.size(); ++at)
        if (RankPositions* positions = ranked(at)) positions->list(at);
    for (size_t j = 0; j + 1 < order.size(); ++j) {
        // j leaves the candidates before it searches, so it never finds itself.
        if (RankPositions* positions = ranked(j)) positions->takeFirst();
        for (;;) {
            const SortKey& at = keys[size_t(order[j])];
            if (at.userId == ownUserId) break;
            size_t better = RankPositions::kNone;
            // Take relations ignored, none, friend at positions 0 to 2. At j = 0 the ignored user
            // swaps with the plain user at 1, then the plain user swaps with the friend at 2,
            // which puts the plain user back at 2. At j = 1 the ignored user takes that 2, giving
            // friend, none, ignored.
            if (at.relation == 0) better = friends.first();
            if (at.relation == kRelationIgnored) better = std::min(friends.first(), plain.first());
            if (better == RankPositions::kNone) break;
            // better is a friend or plain position, so ranked is non-null. As the first of its
            // rank, it is exactly what takeFirst removes.
            ranked(better)->takeFirst();
            std::swap(order[j], order[better]);
            // The entry moved out of j now sits at better; if it ranks, better goes to the heap,
            // as it may lie before the listed positions left.
            if (RankPositions* positions = ranked(better)) positions->putBack(better);
        }
    }
    return order;
}

void UserListControl::rebuildAll()
{
    std::lock_guard<std::mutex> lock(listMutex);
    needsResort = false;
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        UserListItem& entry = entries.at(i);
        // removeAllItems below drops the rows, so no entry may keep a pointer to one.
        entry.rowBuilt = 0;
        entry.row = nullptr;
        keys.push_back(SortKey{entry.user->UserId(), entry.user->Relation()});
    }
    builtRowCount = 0;
    removeAllItems();
    // keys follow entry order, so sortOrder's result indexes entries directly.
    entries.reorder(sortOrder(keys, ownUserId()));

    // Only the first batch is built; loadMoreRows adds the rest.
    loadMoreRows();
}

void UserListControl::setAvatarPicture(Sprite* avatar, IClientUserItem* user)
{
    showAvatar(avatar, user->UserId(), user->FaceId(), user->CustomFaceVersion());
}

Layout* UserListControl::buildRow(IClientUserItem* user)
{
    ++builtRowCount;
    auto* row = Layout::create();

    // Rows alternate button images by rowCounter, and even counts get the first image.
    auto* button = Button::create(frameOf(rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png"),
                                  frameOf("scale9_button_deep.png"), "", Widget::TextureResType::PLIST);
    ++rowCounter;
    button->setScale9Enabled(true);
    button->setContentSize(Size(kRowWidth, kRowHeight));
    button->setPosition(Vec2(kRowWidth / 2, kRowHeight / 2));
    row->setContentSize(button->getContentSize());
    row->addChild(button);

    Label* nick = createWidgetLabel(toUtf8String(user->Nickname()), 20);
    nick->setName("NickName");
    nick->setTextColor(kBodyColor);
    nick->setAnchorPoint(Vec2(0, 0.5f));
    nick->setPosition(Vec2(205, 48));
    row->addChild(nick);

    Label* society = createWidgetLabel(toUtf8String(user->SocietyName()), 16);
    society->setName("Society");
    society->setTextColor(kListTitleColor);
    society->setAnchorPoint(Vec2(0, 0.5f));
    society->setPosition(Vec2(205, 20));
    row->addChild(society);

    Sprite* dan = createFrameSprite(ResourceManager::getDanImageName(user->Dan()));
    dan->setName("Dan");
    dan->setAnchorPoint(Vec2(0, 0.5f));
    dan->setPosition(Vec2(130, 40));
    row->addChild(dan);

    const uint8_t member = user->MemberLevel();
    // The flag shows for member levels 1 to 3 only; the avatar frame below takes any level.
    if (member >= 1 && member <= 3) addMemberFlag(row, member);

    const uint8_t relation = user->Relation();
    // Rows start without a relation icon unless the user is a friend or ignored.
    if (relation == kRelationFriend || relation == kRelationIgnored) setRelationIcon(row, relation);

    Sprite* avatar = createFrameSprite("blank.png");
    avatar->setName("Avatar");
    setAvatarPicture(avatar, user);
    avatar->setScale(0.5f);
    avatar->setPosition(Vec2(90, 40));
    row->addChild(avatar);

    Sprite* frame = createFrameSprite(avatarFrameFor(member));
    frame->setName("AvatarFrame");
    frame->setScale(0.5f);
    frame->setPosition(Vec2(90, 40));
    row->addChild(frame);

    const uint8_t device = user->DeviceType();
    const char* deviceFrame = nullptr;
    // Device types 1, 2 and 8 show the mobile icon, 3 the PC icon, and any other type none.
    if (device == 1 || device == 2 || device == 8) deviceFrame = "device_mobile.png";
    if (device == 3) deviceFrame = "device_pc.png";
    if (deviceFrame) {
        Sprite* icon = createFrameSprite(deviceFrame);
        icon->setName("UserDevice");
        icon->setPosition(Vec2(450, 40));
        row->addChild(icon);
    }
    return row;
}

void UserListControl::setRelationIcon(Layout* row, uint8_t relation)
{
    auto* icon = static_cast<Sprite*>(row->getChildByName("Relationship"));
    // Once added, the icon stays in the row; a cleared relation turns it to the blank frame.
    if (relation == kRelationFriend || relation == kRelationIgnored) {
        const std::string frame = relation == kRelationFriend ? "relationship_friend.png" : "relationship_detest.png";
        if (!icon) {
            icon = createFrameSprite(frame);
            icon->setName("Relationship");
            icon->setPosition(kRelationPosition);
            row->addChild(icon);
        } else {
            icon->setSpriteFrame(frameOf(frame));
        }
    } else if (icon) {
        icon->setSpriteFrame(frameOf("blank.png"));
    }
}

void UserListControl::refreshRow(Layout* row, IClientUserItem* user)
{
    if (auto* nick = static_cast<Label*>(row->getChildByName("NickName")))
        nick->setString(toUtf8String(user->Nickname()));
    if (auto* dan = static_cast<Sprite*>(row->getChildByName("Dan")))
        dan->setSpriteFrame(frameOf(ResourceManager::getDanImageName(user->Dan())));
    if (auto* society = static_cast<Label*>(row->getChildByName("Society")))
        society->setString(toUtf8String(user->SocietyName()));

    const uint8_t member = user->MemberLevel();
    if (auto* avatar = static_cast<Sprite*>(row->getChildByName("Avatar"))) {
        setAvatarPicture(avatar, user);
        avatar->setScale(0.5f);
    }
    if (auto* frame = static_cast<Sprite*>(row->getChildByName("AvatarFrame")))
        frame->setSpriteFrame(frameOf(avatarFrameFor(member)));

    // An existing flag is found inside its Member blink node; a row without one gets a new flag.
    if (member >= 1 && member <= 3) {
        if (auto* flag = static_cast<Sprite*>(findDescendant(row->getChildByName("Member"), "MemberFlag"))) {
            flag->setSpriteFrame(frameOf(memberFlagFrame(member)));
            flag->setScale(0.5f);
        } else {
            addMemberFlag(row, member);
        }
    }
    setRelationIcon(row, user->Relation());
}
