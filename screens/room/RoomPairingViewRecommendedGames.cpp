// The recommended games' cards in the pairing area: built from their
// records, their counts and avatars refreshed, laid out in two columns, and
// a touch that watches the game or brings its open window to front.

#include "common/ITableWindow.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "screens/room/PairingRules.h"
#include "screens/room/RoomLayer.h"
#include "screens/room/RoomPairingView.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <memory>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// The nickname colour for both players, and the colour of the table number, watcher count and bet
// stage along the card's top.
const Color3B kCardNameColour(108, 49, 10);
const Color3B kCardTextColour(141, 93, 44);

// Every card label goes through here. The label gets an opaque colour, and its name is set only
// when one is given, so the update code can look it up with getChildByName. It is added at z 2,
// which puts it above the avatars at z 1.
Label* cardLabel(Node* card, const char* name, const std::string& text, float size, const Color3B& colour,
                 const Vec2& at, const Vec2& anchor)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    if (name) label->setName(name);
    card->addChild(label, 2);
    return label;
}

// Picks the frame around an avatar by member level. Level 0 gets the plain frame, 1 gets the first
// VIP frame, and 2 or above gets the second, so level 5 also draws the second VIP frame.
const char* cardFrameFor(uint8_t memberLevel)
{
    if (memberLevel == 1) return "avatar_frame_vip1.png";
    return memberLevel >= 2 ? "avatar_frame_vip2.png" : "avatar_frame.png";
}

// No watchers shows an empty Users label rather than "0". Seven watchers show "7".
std::string watcherText(uint16_t watchers)
{
    return watchers ? std::to_string(watchers) : std::string();
}

} // namespace

// Only the list model takes the message. Cards are neither built nor moved here.
void RoomPairingView::onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    _recommendedGames.onMessage(sub, body, size);
}

// The layout runs after the clear so the inner container is resized to the height for an empty
// list.
void RoomPairingView::clearRecommendedGames()
{
    _recommendedGames.clear();
    layoutRecommendedGames();
}

// Answers nullptr while the scroll view is not built. The click handler captures only the table
// id, so it does not depend on the record outliving the card. The card is added to the scroll view
// unpositioned, and layoutRecommendedGames places it.
Node* RoomPairingView::buildRecommendedGameCard(const RecommendedGameRecord& record)
{
    if (!_recommendedView) return nullptr;
    Button* card = createFramedButton("room_recommend_game.png");
    const uint16_t table = record.tableId;
    card->setTag(table);
    // A zoom scale of 0.01 makes the card barely grow when pressed.
    card->setZoomScale(0.01f);
    card->addClickEventListener([this, table](Ref*) { onRecommendedCardTouched(table); });

    // Player 0 fills the left half and player 1 the right. The left texts end at x 145, anchored
    // right, and the right texts start at x 365, anchored left, so both sides mirror around the
    // avatars at 186 and 324.
    for (int player = 0; player < 2; ++player) {
        const bool left = player == 0;
        Label* name =
            cardLabel(card, left ? "Player0" : "Player1", toUtf8String(room::recommendedNickname(record, player)), 20,
                      kCardNameColour, Vec2(left ? 145 : 365, 60), Vec2(left ? 1 : 0, 0.5f));
        // One line of at most 145 units: 22 high, or the font's line where
        // that is taller (a clamped box drops a line that does not fit whole).
        name->setDimensions(145, std::max(22.0f, name->getLineHeight()));
        name->setOverflow(Label::Overflow::CLAMP);
        name->setHorizontalAlignment(left ? TextHAlignment::RIGHT : TextHAlignment::LEFT);

        // The dan badge sits under the name, on the same edge x, at y 30.
        Sprite* dan = createFrameSprite(ResourceManager::getDanImageName(record.dan[player]));
        dan->setName(left ? "Dan0" : "Dan1");
        dan->setScale(0.75f);
        dan->setAnchorPoint(Vec2(left ? 1 : 0, 0.5f));
        dan->setPosition(Vec2(left ? 145 : 365, 30));
        card->addChild(dan, 2);

        // A placeholder face comes first. showRecommendedAvatars finds it by the name "Avatar0" or
        // "Avatar1", so these names must match the ones it looks up.
        Sprite* avatar = createFrameSprite("avatar_none.png");
        avatar->setName(left ? "Avatar0" : "Avatar1");
        avatar->setScale(0.5f);
        avatar->setPosition(Vec2(left ? 186 : 324, 45));
        card->addChild(avatar, 1);
        // The frame has the avatar's position and scale but z 2 against the avatar's z 1, so it
        // rims the face whatever face is set later.
        Sprite* frame = createFrameSprite(cardFrameFor(record.memberLevel[player]));
        frame->setScale(0.5f);
        frame->setPosition(avatar->getPosition());
        card->addChild(frame, 2);
    }
    // This must come after the loop, because it looks up both avatars by name.
    showRecommendedAvatars(card, record);

    // The table number is shown one-based: table 0 reads "1". Widening to int keeps 65535 from
    // wrapping to 0.
    cardLabel(card, "Table", std::to_string(int(table) + 1), 16, kCardTextColour, Vec2(80, 100), Vec2(0, 0.5f));
    cardLabel(card, "Users", watcherText(record.watchers), 16, kCardTextColour, Vec2(235, 100), Vec2(0, 0.5f));
    cardLabel(card, "BetStatus", toUtf8String(room::betStageText(record.betStage)), 16, kCardTextColour, Vec2(440, 100),
              Vec2(0.5f, 0.5f));
    _recommendedView->addChild(card, 1);
    return card;
}

// For each side: a custom face version of 0 means the stock avatar chosen by faceId. Any other
// version tries the cached custom face, and avatar_none.png is shown when that is not available. A
// card without the named avatar child is skipped for that side.
void RoomPairingView::showRecommendedAvatars(Node* card, const RecommendedGameRecord& record)
{
    ResourceManager* resources = ResourceManager::getInstance();
    for (int player = 0; player < 2; ++player) {
        auto* avatar = dynamic_cast<Sprite*>(card->getChildByName(player == 0 ? "Avatar0" : "Avatar1"));
        if (!avatar) continue;
        const uint32_t version = record.customFaceVersion[player];
        if (version == 0) {
            avatar->setSpriteFrame(getFrameName(ResourceManager::getAvatarImageName(record.faceId[player])));
            continue;
        }
        // Only a face already in the cache; a missing one is not asked for here.
        if (resources->showCustomFace(avatar, record.userId[player], version)) continue;
        avatar->setSpriteFrame(getFrameName("avatar_none.png"));
    }
}

// Only the watcher and bet-stage labels are rewritten in place. The names, dans and avatars stay
// as built. An entry without a card is left alone.
void RoomPairingView::showRecommendedCounts(const room::RecommendedGameList::Entry& entry)
{
    if (!entry.card) return;
    if (auto* users = dynamic_cast<Label*>(entry.card->getChildByName("Users")))
        users->setString(watcherText(entry.record.watchers));
    if (auto* stage = dynamic_cast<Label*>(entry.card->getChildByName("BetStatus")))
        stage->setString(toUtf8String(room::betStageText(entry.record.betStage)));
}

// This reruns the avatar choice for every entry that has a card. A custom face cached since the
// card was built then replaces its placeholder.
void RoomPairingView::refreshRecommendedGameFaces()
{
    for (const room::RecommendedGameList::Entry& entry : _recommendedGames.entries())
        if (entry.card) showRecommendedAvatars(entry.card, entry.record);
}

// Does nothing until the scroll view exists. The entries are taken as a copy for this pass.
void RoomPairingView::layoutRecommendedGames()
{
    if (!_recommendedView) return;
    const std::vector<room::RecommendedGameList::Entry> entries = _recommendedGames.entries();
    const float inner = room::recommendedInnerHeight(entries.size());
    // The container is resized and scrolled to the top only when the height for this count
    // changes. A pass with the same number of entries therefore keeps the player's scroll
    // position.
    if (_recommendedView->getInnerContainerSize().height != inner) {
        _recommendedView->setInnerContainerSize(Size(1040, inner));
        _recommendedView->jumpToTop();
    }
    // The position comes from the entry's index and the total count. An entry without a card is
    // skipped but still takes its index, so its slot stays empty.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].card) continue;
        entries[i].card->setPosition(Vec2(room::recommendedCardX(i), room::recommendedCardY(i, entries.size())));
    }
}

void RoomPairingView::onRecommendedCardTouched(uint16_t tableId)
{
    // The sound plays on every touch, including those that then do nothing.
    _room.playSound(8);
    // The player's own game is not watched from its card: his table's tab
    // brings its window back.
    CClientUserItem* own = _room.session().ownUserItem();
    if (tableId == kInvalidTableId || (own && own->TableId() == tableId)) return;
    // An already open window is brought to front instead of sending a second watch request.
    if (ITableWindow* window = _room.tableWindows().findTable(tableId)) {
        _room.activateTable(window);
        return;
    }
    // Watching starts from chair 0.
    _room.lookOnTable(tableId, 0);
}
