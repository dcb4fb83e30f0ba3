#pragma once
// The room chooser: five cards in a strip. Card 0 enters the first wealth
// room (kind 2) during its opening hours; cards 1..3 turn over to the
// servers of kinds 3, 4 and 5, sorted by their sort order 1..100, with every
// server's online count; card 4 opens the offline game. Card 0 also shows
// whether the wealth room is open and a countdown, on the server's clock the
// arena state brings. The login service refills the lists when a server list
// arrives and updates the counts; both wait until the panel has been built.

#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "widgets/DelayInitLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class IPlazaHost;
class IServerList;
class PlazaLayer;
class ServerListControl;
class SingleLayer;

class RoomListPanel : public DelayInitLayer {
public:
    static constexpr int kListCount = 4;
    static constexpr int kCardCount = 5;
    static constexpr int kWealthCard = 0;
    static constexpr int kOfflineCard = 4;
    static constexpr uint16_t kFirstKind = 2;
    static constexpr uint16_t kLastSortOrder = 100;
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 720;
    static constexpr float kFlipStepSeconds = 0.1f;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint16_t kButtonSound = 8;
    static constexpr uint16_t kEnterSound = 42;

    enum CardState : uint32_t { kFrontShown = 0, kBackShown = 1 };

    // Seconds since 1970, whole.
    using Clock = std::function<int64_t()>;
    using SoundPlayer = std::function<void(uint16_t)>;

    CREATE_FUNC(RoomListPanel)
    bool init() override;

    void show(bool visible) override;
    void onTimer(float seconds) override;

    virtual SingleLayer* getSingleLayer() const { return _singleLayer; }
    virtual void setSingleLayer(SingleLayer* layer) { _singleLayer = layer; }

    void setHost(IPlazaHost* host) { _host = host; }
    void setServerList(IServerList* servers) { _serverList = servers; }
    void setClock(Clock clock) { _clock = std::move(clock); }
    void setSoundPlayer(SoundPlayer player) { _playSound = std::move(player); }

    // Under the host's server-list mutex: list n takes kind n + 2.
    void refreshServerLists();
    // The first row of that server in the four lists shows the count.
    void updateOnlineCount(uint16_t serverId, uint32_t onlineCount);
    // The offline screen takes changed board settings, once it is built.
    void applySingleGameSettings();

    // The panel's own copies, per list.
    const std::vector<tagGameServer>& getServers(int list) const;
    ServerListControl* getServerList(int list) const { return _lists.at(size_t(list)); }
    cocos2d::ui::Button* getCard(int card) const { return _cards.at(size_t(card)); }
    cocos2d::Sprite* getFrontFace(int card) const { return _fronts.at(size_t(card)); }
    cocos2d::Sprite* getBackFace(int card) const { return _backs.at(size_t(card)); }
    uint32_t getCardState(int card) const { return _cardStates.at(size_t(card)); }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::Label* getOpeningLabel() const { return _openingLabel; }
    cocos2d::Label* getCountdownLabel() const { return _countdownLabel; }

protected:
    void initUI() override;

private:
    PlazaLayer* plaza() const;
    // Seconds of the server's day now, from the arena panel's last state.
    int64_t serverTimeOfDay() const;
    void resetCards();
    void flipToBack(int card);
    void flipToFront(int card);
    void turn(int card, cocos2d::Sprite* from, cocos2d::Sprite* to);
    void onCardButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onServerChosen(int list);
    void enterWealthRoom();
    void enterServer(const tagGameServer& server);
    void showToast(const char16_t* text);

    IPlazaHost* _host = nullptr;
    IServerList* _serverList = nullptr;
    Clock _clock;
    SoundPlayer _playSound;
    SingleLayer* _singleLayer = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::Label* _title = nullptr;
    cocos2d::ui::ScrollView* _strip = nullptr;
    std::array<cocos2d::ui::Button*, kCardCount> _cards{};
    std::array<ServerListControl*, kListCount> _lists{};
    std::array<cocos2d::Sprite*, kCardCount> _fronts{};
    std::array<cocos2d::Sprite*, kCardCount> _backs{};
    std::array<uint32_t, kCardCount> _cardStates{};
    cocos2d::Label* _openingLabel = nullptr;
    cocos2d::Label* _countdownLabel = nullptr;
};
