#pragma once
// The pairing area of the arena and the wealth room: its node with the start
// button, the preference labels, the settings button and the player counter,
// the recommended games' cards, the pairing popup (RatedGamePanel) and the
// match-preference popup (FavoriteSettingPanel). The start's checks and the
// pairing requests are made here; what they send is the session's pairing
// model. The room owns this part and shows or hides its node with the
// other hall areas.
//
// The hooks tests watch are virtual; a room built for a test puts in a part
// whose hooks record (RoomLayer::setPairingView) before its screen is built.

#include "screens/room/RecommendedGameList.h"

#include <cstdint>

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d
namespace cocos2d::ui {
class Button;
class ScrollView;
} // namespace cocos2d::ui
class FavoriteSettingPanel;
class RatedGamePanel;
class RoomLayer;

class RoomPairingView {
public:
    explicit RoomPairingView(RoomLayer& room) : _room(room) {}
    virtual ~RoomPairingView();
    RoomPairingView(const RoomPairingView&) = delete;
    RoomPairingView& operator=(const RoomPairingView&) = delete;

    // ---- building ----
    // With the room's screen: the pairing popup on the room, and the hidden
    // pairing node with the match-preference popup in it.
    void buildPairingPopups();
    // The area itself, on the first configuration of a pairing room.
    virtual void buildPairingArea();

    // ---- shown by the room kind ----
    // A pairing room's configuration: the list emptied, the area built once,
    // the labels and the counter refreshed, the area to be shown.
    void configurePairingRoom();
    bool isPairingAreaShown() const { return _areaShown; }
    bool isPairingAreaBuilt() const { return _areaBuilt; }
    // The flag the room's hall areas follow, and the node shown as it says.
    void setPairingAreaShown(bool shown) { _areaShown = shown; }
    void syncPairingNode();
    // A new waiting count from the online count and the random source.
    void refreshPlayerCounter();

    // ---- the start and the popup ----
    // The start button: the wealth room's stake check, then the room's
    // startAutoPair.
    void onPairingStartPressed();
    // Also a table's Start in a scoring table (mode 5).
    void startAutoPair();
    // The pairing popup's requests; what they send is automatic pairing's.
    virtual void requestAutoPair();
    virtual void cancelAutoPair();
    // A table's Start in a pairing room shows the popup as it is.
    void showRatedGamePanel();
    // Pairing ended by the server or by a seat: idle and hidden.
    void closeRatedGamePanel();
    virtual void refreshAutoPairLabels();

    // ---- recommended games ----
    void onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    virtual void clearRecommendedGames(); // under its mutex
    // The avatars of the recommended games.
    virtual void refreshRecommendedGameFaces();
    void layoutRecommendedGames();
    // A touch on a recommended game's card: its open window to front, else
    // watching it.
    void onRecommendedCardTouched(uint16_t tableId);
    room::RecommendedGameList& getRecommendedGames() { return _recommendedGames; }

    // ---- widgets ----
    cocos2d::Node* getPairingNode() const { return _node; }
    RatedGamePanel* getRatedGamePanel() const { return _ratedGamePanel; }
    FavoriteSettingPanel* getFavoriteSettingPanel() const { return _favoriteSettingPanel; }
    cocos2d::ui::ScrollView* getRecommendedView() const { return _recommendedView; }
    cocos2d::ui::Button* getPairingStartButton() const { return _pairingStartButton; }
    cocos2d::Label* getRuleLabel() const { return _ruleLabel; }
    cocos2d::Label* getStakeLabel() const { return _stakeLabel; }
    cocos2d::Label* getPlayerCounter() const { return _playerCounter; }

private:
    cocos2d::Node* buildRecommendedGameCard(const RecommendedGameRecord& record);
    void showRecommendedCounts(const room::RecommendedGameList::Entry& entry);
    void showPlayerCounter(uint32_t count);
    void showRecommendedAvatars(cocos2d::Node* card, const RecommendedGameRecord& record);

    RoomLayer& _room;
    room::RecommendedGameList _recommendedGames;
    bool _areaShown = false;
    bool _areaBuilt = false;
    cocos2d::Node* _node = nullptr;
    RatedGamePanel* _ratedGamePanel = nullptr;
    FavoriteSettingPanel* _favoriteSettingPanel = nullptr;
    cocos2d::Node* _pairingBackground = nullptr;
    cocos2d::ui::ScrollView* _recommendedView = nullptr;
    cocos2d::ui::Button* _pairingStartButton = nullptr;
    cocos2d::ui::Button* _pairingSettingsButton = nullptr;
    cocos2d::Label* _ruleLabel = nullptr;
    cocos2d::Label* _stakeLabel = nullptr;
    cocos2d::Label* _playerCounter = nullptr;
};
