// Every panel and popup of the plaza opened as the player opens it, by its
// button where it is drawn, in the main scene the program builds, at a
// 1280 x 720 and a 1600 x 900 window: its frame stands where its screen
// places it (design units scaled by the UI scale) and nothing it draws
// leaves the window. The same for the login scene's message boxes, toasts,
// recovery panel and game notice, in the login scene the scene flow makes.

#include "WorldWalkFixture.h"

#include "features/profile/AvatarChooser.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/PresentListControl.h"
#include "features/records/GuidePanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/society/SocietyListControls.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/login/PasswordRecoveryPanel.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "screens/room/FavoriteSettingPanel.h"
#include "screens/room/RoomPairingView.h"
#include "tests/screens-login/TestFolder.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Placement.h"
#include "tests/support/PlateFace.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"

#include <cctype>
#include <deque>

using namespace cocos2d;
using worldwalk::firstUnder;
using worldwalk::WorldWalk;

namespace {

struct WindowSize {
    int width, height;
};

class Placements : public WorldWalk, public ::testing::WithParamInterface<WindowSize> {
protected:
    Placements()
    {
        windowWidth = GetParam().width;
        windowHeight = GetParam().height;
    }

    // The first shown nine-slice picture of this size under the node,
    // nearest first: the frame a panel or popup is drawn on.
    static Node* frameOf(Node* root, const Size& size)
    {
        std::deque<Node*> queue{root};
        while (!queue.empty()) {
            Node* node = queue.front();
            queue.pop_front();
            if (dynamic_cast<ui::Scale9Sprite*>(node) && qptest::isShown(node) &&
                std::abs(node->getContentSize().width - size.width) < 1 &&
                std::abs(node->getContentSize().height - size.height) < 1)
                return node;
            for (Node* child : node->getChildren()) queue.push_back(child);
        }
        return nullptr;
    }
    // The panel open and grown in, or null.
    DelayInitLayer* opened(ui::Button* button, DelayInitLayer* panel, const qptest::WaitSite& site = {})
    {
        const size_t queries = profileQueries();
        clickCentre(button, site);
        if (!stepUntil([&] { return panel->isVisible(); }, site)) return nullptr;
        if (panel == global->getGameLayer()->getPlazaLayer()->getUserInfoPanel() && !profileAnswered(queries))
            return nullptr;
        wait(2.0f);
        return panel;
    }
    // The popup shown, its frame of this size at the design rectangle and
    // everything it draws inside the window; a screenshot of it.
    void expectPlaced(const std::string& what, Node* popup, const Size& frame, const Rect& place)
    {
        EXPECT_TRUE(qptest::isShown(popup)) << what;
        EXPECT_TRUE(qptest::placedAt(popup, frameOf(popup, frame), place, uiScale)) << what;
        std::string name = what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        shoot("placed_" + name + "_" + std::to_string(windowWidth));
    }
    // The popup opened as the player opens it and checked at its place; null
    // when it did not open.
    Node* openedInPlace(const std::string& what, const std::function<Node*()>& open, const Size& frame,
                        const Rect& place)
    {
        Node* popup = open();
        EXPECT_NE(popup, nullptr) << what;
        if (popup) expectPlaced(what, popup, frame, place);
        return popup;
    }
    // The message box that says this, or null.
    static PopupMessage* boxSaying(Node* root, const std::string& text)
    {
        Node* box = qptest::findLabel(root, text);
        while (box && !dynamic_cast<PopupMessage*>(box)) box = box->getParent();
        return static_cast<PopupMessage*>(box);
    }
    // The message box that says this once it has grown in, wherever it was
    // put; null when none comes.
    Node* boxShown(const std::string& said)
    {
        PopupMessage* box = nullptr;
        if (!stepUntil([&] { return (box = boxSaying(Director::getInstance()->getRunningScene(), said)) != nullptr; }))
            return nullptr;
        wait(0.5f);
        return box;
    }
    // These words of the popup drawn whole on top, and all its words legible.
    void expectReadable(Node* popup, const std::string& words)
    {
        Label* label = qptest::findLabel(popup, words);
        EXPECT_TRUE(label && qptest::textDrawn(*engine, label)) << words;
        EXPECT_TRUE(qptest::allLabelsLegible(*engine, popup)) << words;
    }
    // The login scene as the scene flow makes it, shown.
    LoginMainLayer* loginScene()
    {
        global->switchScene(SceneState::Login);
        LoginMainLayer* scene = nullptr;
        const bool shown = stepUntil([&] {
            scene = global->getLoginMainLayer();
            return scene && Director::getInstance()->getRunningScene() == global->getCurrentScene();
        });
        return shown ? scene : nullptr;
    }
    // A point the screen gives in a node's own units, clicked.
    void clickIn(Node* node, const Vec2& local, const qptest::WaitSite& site = {})
    {
        engine->clickOn(node, node->convertToWorldSpace(local), site);
        engine->step(2);
    }
};

// The design rectangle of this size centred on the design centre.
Rect centred(float width, float height)
{
    return Rect(designCenterX - width / 2, designCenterY - height / 2, width, height);
}

TEST_P(Placements, EveryPanelAndPopupOfThePlazaStandsAtItsPlaceInsideTheWindow)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    PlazaMap& map = plaza->map();
    const Size wide(1280, 720);
    struct Case {
        const char* what;
        std::function<Node*()> open; // the popup, opened as the player opens it
        Size frame;
        Rect place;
    };
    // The puzzle event's panel, opened by its card in the tournament building.
    auto puzzleEvent = [&]() -> Node* {
        MatchPanel* matches = plaza->getMatchPanel();
        if (!opened(map.getMapButton(2), matches)) return nullptr;
        clickCentre(matches->getTypeCard(MatchPanel::kPuzzleCard));
        PuzzleMatchPanel* panel = plaza->getPuzzleMatchPanel();
        if (!stepUntil([&] { return panel && panel->isVisible(); })) return nullptr;
        wait(1.0f);
        return panel;
    };
    // A popup of the own profile, opened by the button at this place on its page.
    auto profilePopup = [&](const Vec2& button, auto ProfileWidgets::*popup) -> Node* {
        UserInfoPanel* profile = plaza->getUserInfoPanel();
        if (!opened(map.getPlazaMenuButton(0), profile)) return nullptr;
        clickIn(profile->widgets().infoPage, button);
        wait(0.5f);
        return profile->widgets().*popup;
    };
    // The tournament panel with the one tournament of a type chosen in its
    // list, opened by the type's card in the tournament building.
    auto chosenTournament = [&](int card, uint8_t type) -> MatchPanel* {
        MatchPanel* matches = plaza->getMatchPanel();
        if (!opened(map.getMapButton(2), matches)) return nullptr;
        clickCentre(matches->getTypeCard(card));
        wait(1.0f);
        MatchListControl* list = matches->listOfType(type);
        if (!stepUntil([&] { return list->getItems().size() == 1; })) return nullptr;
        clickCentre(list->getItems().at(0));
        return matches;
    };
    const std::vector<Case> cases = {
        {"profile", [&] { return opened(map.getPlazaMenuButton(0), plaza->getUserInfoPanel()); }, wide,
         centred(1280, 720)},
        {"records", [&] { return opened(map.getPlazaMenuButton(1), plaza->getManualPanel()); }, wide,
         centred(1280, 720)},
        {"rankings", [&] { return opened(map.getPlazaMenuButton(2), plaza->getRankListPanel()); }, wide,
         centred(1280, 720)},
        {"store", [&] { return opened(map.getPlazaMenuButton(3), plaza->getStorePanel()); }, wide, centred(1280, 720)},
        {"messages", [&] { return opened(map.getPlazaMenuButton(4), plaza->getMessagePanel()); }, Size(960, 640),
         centred(960, 640)},
        {"settings", [&] { return opened(map.getPlazaMenuButton(5), plaza->getGameSettingPanel()); }, Size(800, 500),
         centred(800, 500)},
        {"guide", [&] { return opened(map.getPlazaMenuButton(6), plaza->getGuidePanel()); }, wide, centred(1280, 720)},
        {"arena", [&] { return opened(map.getMapButton(0), plaza->getArenaPanel()); }, wide, centred(1280, 720)},
        {"room chooser", [&] { return opened(map.getMapButton(1), plaza->getRoomListPanel()); }, wide,
         centred(1280, 720)},
        {"tournaments", [&] { return opened(map.getMapButton(2), plaza->getMatchPanel()); }, wide, centred(1280, 720)},
        {"institute", [&] { return opened(map.getMapButton(3), plaza->getInstitutePanel()); }, wide,
         centred(1280, 720)},
        {"society", [&] { return opened(map.getMapButton(4), plaza->getSocietyPanel()); }, wide, centred(1280, 720)},
        {"collection", [&] { return opened(map.getMapButton(5), plaza->getCollectionPanel()); }, wide,
         centred(1280, 720)},
        {"puzzle event", puzzleEvent, Size(960, 640), centred(960, 640)},
        // The collection's first card and its first reward, each touched where drawn.
        {"card detail",
         [&]() -> Node* {
             CollectionPanel* collection = plaza->getCollectionPanel();
             if (!opened(map.getMapButton(5), collection)) return nullptr;
             const std::vector<ui::Button*> cards = collection->getCardButtons();
             if (cards.empty()) return nullptr;
             clickCentre(cards.front());
             wait(0.5f);
             return collection->getDetailLayer();
         },
         Size(580, 400), centred(580, 400)},
        {"item detail",
         [&]() -> Node* {
             CollectionPanel* collection = plaza->getCollectionPanel();
             if (!opened(map.getMapButton(5), collection)) return nullptr;
             if (collection->getRewardButton(0)->getTag() <= 0) return nullptr;
             clickCentre(collection->getRewardButton(0));
             wait(0.5f);
             return plaza->getItemInfoPanel();
         },
         Size(480, 320), centred(480, 320)},
        // The profile's popups on its information page, whose corner is the panel's.
        {"profile's presents", [&] { return profilePopup(Vec2(835, 80), &ProfileWidgets::presentsPopup); },
         Size(540, 500), Rect(370, designCenterY - 360 + 100, 540, 500)},
        {"profile's accounts", [&] { return profilePopup(Vec2(935, 80), &ProfileWidgets::accountsPopup); },
         Size(500, 400), Rect(390, designCenterY - 360 + 150, 500, 400)},
        {"avatar chooser", [&] { return profilePopup(Vec2(245, 400), &ProfileWidgets::avatarChooser); }, Size(880, 480),
         Rect(200, designCenterY - 360 + 120, 880, 480)},
        // A friend's profile, as his row in the friend list opens it: the
        // presents button's menu, whose first item opens the item-use strip.
        {"present strip",
         [&]() -> Node* {
             UserInfoPanel* profile = plaza->getUserInfoPanel();
             if (!opened(map.getPlazaMenuButton(0), profile)) return nullptr;
             plaza->queryUserInfo(2101);
             if (!stepUntil([&] { return !profile->isShowingSelf() && drawn("棋友小李", profile); })) return nullptr;
             clickIn(profile->widgets().infoPage, Vec2(835, 80));
             wait(0.5f);
             clickCentre(qptest::findLabel(profile, "悄悄赠送礼物"));
             UsePropertyPanel* strip = plaza->getUsePropertyPanel();
             if (!stepUntil([&] { return strip->isVisible(); })) return nullptr;
             wait(0.5f);
             return strip;
         },
         Size(600, 220), centred(600, 220)},
        {"puzzle event's ranking",
         [&]() -> Node* {
             auto* panel = static_cast<PuzzleMatchPanel*>(puzzleEvent());
             if (!panel) return nullptr;
             // The ranking as the plaza server answers it.
             world.plaza().send(10, 532, Bytes());
             stepUntil([&] { return panel->getPrizeLayer()->isVisible(); });
             wait(0.5f);
             return panel->getPrizeLayer();
         },
         Size(540, 500), Rect(370, designCenterY - 320 + 100, 540, 500)},
        // The championship's final, chosen in its list, its details shown and
        // its guessing button pressed.
        {"guessing window",
         [&]() -> Node* {
             MatchPanel* matches = chosenTournament(MatchPanel::kChampionshipCard, 1);
             if (!matches) return nullptr;
             // The bracket the players' answer has it ask for, and the guesses.
             if (!stepUntil(
                     [&] { return matches->model().slot(0).userId != 0 && matches->model().guess(0).guessId != 0; }))
                 return nullptr;
             wait(0.5f);
             clickCentre(matches->getDetailButton(MatchPanel::kDetailsButton));
             wait(1.0f);
             if (!qptest::isShown(matches->getGuessButton())) return nullptr;
             clickCentre(matches->getGuessButton());
             wait(0.5f);
             return matches->getGuessingWindow();
         },
         Size(640, 600), Rect(320, designCenterY - 360 + 40, 640, 600)},
        // The custom tournament's players, chosen in its list, by the players
        // button of its details.
        {"tournament's players",
         [&]() -> Node* {
             MatchPanel* matches = chosenTournament(MatchPanel::kCustomCard, 8);
             if (!matches) return nullptr;
             ui::Button* players = matches->getDetailButton(MatchPanel::kPlayersButton);
             if (!stepUntil([&] { return matches->model().current().matchId != 0 && qptest::isShown(players); }))
                 return nullptr;
             wait(0.5f);
             clickCentre(players);
             wait(0.5f);
             return matches->getPlayersWindow();
         },
         Size(540, 500), Rect(370, designCenterY - 360 + 100, 540, 500)},
        // The society's logo chooser, by the logo button of the building page,
        // for its president.
        {"society's logo chooser",
         [&]() -> Node* {
             SocietyPanel* society = plaza->getSocietyPanel();
             if (!opened(map.getMapButton(4), society)) return nullptr;
             // Once the society's record is in, which sets the player's role.
             ui::Button* building = society->pageWidgets().buildButton;
             if (!stepUntil([&] {
                     return qptest::isShown(building) && !society->pageWidgets().infoNameLabel->getString().empty();
                 }))
                 return nullptr;
             global->globalUserInfo.user().societyRole = 5;
             clickCentre(building);
             wait(0.5f);
             clickCentre(society->pageWidgets().logoButton);
             wait(0.5f);
             return society->pageWidgets().logoChooser;
         },
         Size(880, 480), Rect(200, designCenterY - 360 + 120, 880, 480)},
        // The society's challenge applications, as the plaza server lists them.
        {"society's applications",
         [&]() -> Node* {
             SocietyPanel* society = plaza->getSocietyPanel();
             if (!opened(map.getMapButton(4), society)) return nullptr;
             world.plaza().send(4, 564, Bytes());
             Node* popup = nullptr;
             stepUntil([&] {
                 for (Node* child : society->getChildren())
                     if (dynamic_cast<AboveLayer*>(child) && child->isVisible() && frameOf(child, Size(540, 500)))
                         popup = child;
                 return popup != nullptr;
             });
             return popup;
         },
         Size(540, 500), Rect(370, designCenterY - 360 + 100, 540, 500)},
        // Escape in the plaza asks whether to quit, in the main scene's message box.
        {"quit question",
         [&]() -> Node* {
             engine->tapKey(SDLK_ESCAPE);
             wait(0.5f);
             return boxSaying(global->getGameLayer()->getContentNode(), "您确定要退出游戏吗？");
         },
         Size(660, 360), centred(660, 360)},
    };
    for (const Case& placed : cases) {
        SCOPED_TRACE(placed.what);
        Node* popup = openedInPlace(placed.what, placed.open, placed.frame, placed.place);
        if (!popup) continue;
        // Everything closed again for the next case.
        for (Node* child : plaza->getChildren())
            if (auto* panel = dynamic_cast<DelayInitLayer*>(child); panel && panel->isVisible()) panel->show(false);
        if (auto* box = dynamic_cast<PopupMessage*>(popup))
            clickCentre(box->getButtonMenu()->getChildByTag(PopupLayer::kResultNo));
        else
            popup->setVisible(false);
        wait(1.0f);
    }

    // In the room: its chat and user panels slid in by their buttons, each
    // closed by its hide button.
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    const float margin = designCenterY - 360;
    const struct {
        const char* what;
        int button;
        Node* panel;
        Size frame;
        Vec2 hide;
    } sides[] = {
        {"room chat", 1, room->chatView().getChatPanel(), Size(480, 720), Vec2(490, 360)},
        {"room users", 2, room->userListView().getUserPanel(), Size(600, 720), Vec2(610, 360)},
    };
    for (const auto& side : sides) {
        clickCentre(room->getScreenButton(side.button));
        wait(1.0f);
        expectPlaced(side.what, side.panel, side.frame, Rect(Vec2(0, margin), side.frame));
        clickIn(side.panel, side.hide);
        wait(1.0f);
    }

    // At the table: the rule options over the window where the player sits,
    // the play panel slid in from the left, and the result over the board.
    bool ruled = false;
    TableLayer* seat = sitOpposite(room, 0, [&](RuleOptionPanel* panel) {
        wait(1.0f);
        expectPlaced("rule options", panel, Size(880, 720), Rect(400, margin, 880, 720));
        ruled = true;
    });
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(ruled);
    if (seat->openedPanel() != tablescreen::TablePanel::Play) clickCentre(seat->playButton());
    wait(1.0f);
    ASSERT_EQ(seat->openedPanel(), tablescreen::TablePanel::Play);
    Node* playFrame = frameOf(seat, Size(340, 420));
    ASSERT_NE(playFrame, nullptr);
    expectPlaced("play panel", playFrame->getParent(), Size(340, 420), Rect(50, margin + 180, 340, 420));
    loseOnTheEdges(seat, 0);
    AwardPanel* result = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        for (Node* child : seat->getChildren())
            if ((result = dynamic_cast<AwardPanel*>(child)) != nullptr && result->isVisible()) return true;
        return false;
    }));
    wait(1.0f);
    const Size resultSize = AwardPanel::panelSizeFor(result->getAwardType(), !result->getAwardItems().empty());
    expectPlaced("game result", result, resultSize, centred(resultSize.width, resultSize.height));
}

// The wealth room's pairing view and its preferences popup, and the
// toast Escape brings during the paired game.
TEST_P(Placements, TheWealthRoomsPairingPopupsStandAtTheirPlacesInsideTheWindow)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomListPanel* chooser = plaza->getRoomListPanel();
    ASSERT_NE(opened(plaza->map().getMapButton(1), chooser), nullptr);
    // The chooser's words, with the free card turned to its servers, read on its art.
    clickCentre(chooser->getCard(1));
    wait(0.8f);
    ASSERT_EQ(chooser->getCardState(1), 1u);
    expectReadable(chooser, "自由对弈");
    clickCentre(chooser->getCard(0));
    RoomLayer* room = global->getGameLayer()->getRoomLayer();
    RoomPairingView& pairing = room->pairingView();
    // The pairing frame, which the room's answers show.
    const Size pairingFrame(1080, designCenterY * 2 - 40);
    ASSERT_TRUE(stepUntil([&] { return pairing.getPairingNode() && frameOf(pairing.getPairingNode(), pairingFrame); },
                          "the pairing frame"));
    expectPlaced("pairing view", pairing.getPairingNode(), pairingFrame, Rect(100, 10, 1080, designCenterY * 2 - 40));
    // Its recommended game's card and the present panel read on their art,
    // and so does the rooms' notice on the banner over them.
    ASSERT_TRUE(stepUntil([&] { return drawn("黑子", pairing.getPairingNode()); })) << "the recommended game";
    expectReadable(pairing.getPairingNode(), "黑子");
    // The logon's state answer closes the present panel: it is in before the
    // button opens it.
    ASSERT_TRUE(stepUntil([&] { return !room->session().presents().isFirstPresentReplyPending(); }));
    clickCentre(plaza->map().getRoomMenuButton(8));
    // The button's query is answered by showing the panel again, so it is
    // closed only once that answer is in: a message of a main the room does
    // not know, sent behind the answer, is routed after it.
    TestServer& pairingRoom = world.game(World::kPairingRoom);
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return pairingRoom.transcriptCount("S>C 3/120") >= 2; }));
    pairingRoom.sendToAll(99, 1);
    ASSERT_TRUE(stepUntil([&] { return room->session().lastRouting().mainCommand == 99; }));
    ASSERT_TRUE(plaza->getPresentPanel()->isVisible());
    wait(0.5f);
    expectReadable(plaza->getPresentPanel(), "有几率获得棋艺收藏品");
    clickCentre(plaza->getPresentPanel()->getCloseButton());
    wait(0.5f);
    ASSERT_FALSE(plaza->getPresentPanel()->isVisible());
    for (int step = 0; step < 5; ++step) world.liveOnce();
    // Built by the first notice that comes; the hall's line of the rooms'
    // notice is another label of the same words.
    ScrollNoticeLayer* banner = plaza->getScrollNoticeLayer();
    Label* notice = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        notice = banner->getTextLabel();
        return notice && !notice->getString().empty() && drawn(notice->getString(), banner);
    }));
    expectReadable(banner, notice->getString());
    shoot("readable_banner_" + std::to_string(windowWidth));

    clickCentre(qptest::findLabel(pairing.getPairingNode(), "设置"));
    FavoriteSettingPanel* preferences = pairing.getFavoriteSettingPanel();
    ASSERT_TRUE(stepUntil([&] { return preferences->isVisible(); }));
    wait(1.0f);
    expectPlaced("pairing preferences", preferences, Size(800, 540), centred(800, 540));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, preferences));
    preferences->show(false);
    wait(0.5f);

    // The server seats the player at once: the pairing popup is up for a
    // frame at most, too short to be looked at here.
    clickCentre(pairing.getPairingStartButton());
    ASSERT_TRUE(stepUntil([&] { return room->isPlaying(); }));
    engine->step(75); // the start banner has gone

    engine->tapKey(SDLK_ESCAPE);
    engine->step(2);
    QuickMessageLayer* toast = nullptr;
    for (Node* child : global->getGameLayer()->getContentNode()->getChildren())
        if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) toast = shown;
    ASSERT_NE(toast, nullptr);
    // 28 units a character, 72 high, three quarters up the screen.
    const float width = 28.0f * float(toWideString(toast->getLabel()->getString()).size());
    expectPlaced("toast", toast, Size(width, 72), Rect(640 - width / 2, designCenterY * 1.5f - 36, width, 72));
}

// The competitions' and the profile's screens, each reached as the player
// reaches it and filled by the world: every label they colour can be read
// where it is drawn.
TEST_P(Placements, TheCompetitionAndProfileScreensAreLegibleWhereDrawn)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    PlazaMap& map = plaza->map();
    const float top = designCenterY + 360;
    auto expectLegible = [&](const std::string& what, Node* shown) {
        SCOPED_TRACE(what);
        ASSERT_NE(shown, nullptr);
        int judged = 0;
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, shown, &judged))
            ADD_FAILURE() << qptest::describe(fault);
        EXPECT_GT(judged, 0);
        std::string name = what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        shoot("legible_" + name + "_" + std::to_string(windowWidth));
    };
    auto closePanels = [&] {
        for (Node* child : plaza->getChildren())
            if (auto* panel = dynamic_cast<DelayInitLayer*>(child); panel && panel->isVisible()) panel->show(false);
        wait(1.0f);
    };

    // The tournaments: the custom one chosen in its list and its players,
    // then the championship's bracket and its guessing.
    MatchPanel* matches = plaza->getMatchPanel();
    ASSERT_NE(opened(map.getMapButton(2), matches), nullptr);
    auto choose = [&](int card, uint8_t type) {
        clickCentre(matches->getTypeCard(card));
        wait(1.0f);
        MatchListControl* list = matches->listOfType(type);
        ASSERT_TRUE(stepUntil([&] { return list->getItems().size() == 1; }));
        clickCentre(list->getItems().at(0));
        // Its detail, then its players as the world answers them.
        ASSERT_TRUE(stepUntil([&] {
            return matches->model().currentMatchId() == list->getItem(0)->matchId &&
                !matches->model().players().empty();
        }));
        wait(1.0f);
    };
    ASSERT_NO_FATAL_FAILURE(choose(MatchPanel::kCustomCard, 8));
    expectLegible("custom tournament", matches);
    clickCentre(matches->getDetailButton(MatchPanel::kPlayersButton));
    wait(0.5f);
    expectLegible("custom tournament's players", matches->getPlayersWindow());
    clickCentre(matches->getPlayersCloseButton());
    clickCentre(matches->getListBackButton());
    wait(1.0f);
    ASSERT_NO_FATAL_FAILURE(choose(MatchPanel::kChampionshipCard, 1));
    // The bracket the players' answer has it ask for, and the guesses.
    ASSERT_TRUE(
        stepUntil([&] { return matches->model().slot(0).userId != 0 && matches->model().guess(0).guessId != 0; }));
    clickCentre(matches->getDetailButton(MatchPanel::kDetailsButton));
    wait(1.0f);
    expectLegible("championship's bracket", matches->getBracketPage());
    clickCentre(matches->getGuessButton());
    wait(0.5f);
    expectLegible("championship's guessing", matches->getGuessingWindow());
    closePanels();

    expectLegible("arena", opened(map.getMapButton(0), plaza->getArenaPanel()));
    closePanels();
    expectLegible("rankings", opened(map.getPlazaMenuButton(2), plaza->getRankListPanel()));
    closePanels();

    // The profile's three tabs, by the tabs on its right edge.
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    expectLegible("profile's information", opened(map.getPlazaMenuButton(0), profile));
    clickIn(profile, Vec2(1280 - 44, top - 304));
    wait(0.5f);
    expectLegible("profile's titles", profile);
    clickIn(profile, Vec2(1280 - 44, top - 437));
    wait(0.5f);
    expectLegible("profile's friends", profile);
    // The requests list, by its sub-tab over the list (page units).
    clickIn(profile->widgets().friendsPage, Vec2(180 + 120, 547));
    wait(0.5f);
    expectLegible("profile's friend requests", profile);
    clickIn(profile, Vec2(1280 - 44, top - 171));
    wait(0.5f);
    clickIn(profile->widgets().infoPage, Vec2(835, 80));
    ASSERT_TRUE(stepUntil([&] { return profile->widgets().presentList->getItems().size() == 2; }));
    wait(0.5f);
    expectLegible("profile's presents", profile->widgets().presentsPopup);
    closePanels();

    // The first message, with its attachments and the claim button.
    MessagePanel* mail = plaza->getMessagePanel();
    ASSERT_NE(opened(map.getPlazaMenuButton(4), mail), nullptr);
    ASSERT_TRUE(stepUntil([&] { return mail->getMessageList()->getItems().size() == 3; }));
    clickCentre(mail->getMessageList()->getItems().at(0));
    ASSERT_TRUE(stepUntil([&] { return mail->getClaimButton()->isVisible(); }));
    wait(0.5f);
    expectLegible("a message opened", mail);
    clickIn(mail, Vec2(640 + 480 - 44, designCenterY + 320 - 304));
    wait(1.5f);
    expectLegible("stakes", mail);
    closePanels();

    expectLegible("settings", opened(map.getPlazaMenuButton(5), plaza->getGameSettingPanel()));
}

// The login scene as the scene flow makes it, against the loopback login
// server and a web host with the game notice: each box, toast and panel of
// the login, brought up by the buttons and boxes where they are drawn and by
// what the server answers, stands at its place, its words drawn whole on top
// and legible.
TEST_P(Placements, EveryBoxAndPanelOfTheLoginSceneStandsAtItsPlaceOnTop)
{
    LoopbackHttpServer web;
    web.route(LoginManager::kNoticeUrlPath, 200,
              "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n0,0,0,游戏公告,,\r\n"
              "1,0,0,维护,本周二上午停机维护两小时。,\r\n3,1,0,,其余时间照常开放。,\r\n");
    host.web = web.address();
    LoginMainLayer* scene = loginScene();
    ASSERT_NE(scene, nullptr);
    LoginLayer* form = scene->getLoginLayer();
    Node* content = scene->getContentNode();
    auto usable = [&] { return manager->isVersionAccepted() && form->getLoginButton()->isEnabled(); };
    ASSERT_TRUE(stepUntil(usable));

    // The login button pressed once the form takes it; the box it brings.
    auto pressLogin = [&](const std::string& said) -> Node* {
        if (!stepUntil(usable)) return nullptr;
        clickCentre(form->getLoginButton());
        return boxShown(said);
    };
    auto toast = [&]() -> Node* {
        for (Node* child : form->getChildren())
            if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) return shown;
        return nullptr;
    };
    // A toast of this many characters: 28 units each, 72 high, three quarters up.
    auto toastPlace = [](float characters) {
        return Rect(640 - 14 * characters, designCenterY * 1.5f - 36, 28 * characters, 72);
    };
    auto answer = [this](int result) {
        return [this, result](Node* box) {
            clickCentre(static_cast<PopupMessage*>(box)->getButtonMenu()->getChildByTag(result));
            wait(0.5f);
        };
    };
    // Its one answer ends the program: the box is taken away unanswered.
    auto takeAway = [](Node* box) { box->removeFromParent(); };
    PasswordRecoveryPanel* recovery = form->getRecoveryPanel();
    struct Case {
        const char* what;
        std::function<Node*()> open;
        Size frame;
        Rect place;
        std::string words; // drawn whole, on top
        std::function<void(Node*)> close;
    };
    const std::vector<Case> cases = {
        {"login quit question",
         [&]() -> Node* {
             clickCentre(form->getQuitButton());
             return boxShown("您确定要退出游戏吗？");
         },
         Size(660, 360), centred(660, 360), "您确定要退出游戏吗？", answer(PopupLayer::kResultNo)},
        // The login button with the boxes empty.
        {"login refusal toast",
         [&]() -> Node* {
             clickCentre(form->getLoginButton());
             return toast();
         },
         Size(308, 72), toastPlace(11), "请输入完整的账号密码！", [&](Node*) { wait(2.0f); }},
        {"recovery panel",
         [&]() -> Node* {
             clickCentre(form->getForgotPasswordButton());
             wait(0.5f);
             return recovery;
         },
         Size(700, 540), Rect(designCenterX - 400, designCenterY - 270, 700, 540), "找回密码", [](Node*) {}},
        // Its submit with no account, over the panel; then its close button.
        {"recovery refusal toast",
         [&]() -> Node* {
             clickCentre(recovery->submitButton());
             return toast();
         },
         Size(252, 72), toastPlace(9), "游戏账号不能为空！",
         [&](Node*) {
             wait(2.0f);
             clickIn(recovery, Vec2(660, 500));
             EXPECT_FALSE(recovery->isVisible());
         }},
        // Downloaded from the web host by the notice button.
        {"game notice",
         [&]() -> Node* {
             clickCentre(form->getNoticeButton());
             IntroductionPanel* notice = nullptr;
             if (!stepUntil([&] {
                     for (Node* child : content->getChildren())
                         if (auto* panel = dynamic_cast<IntroductionPanel*>(child); panel && panel->isVisible())
                             notice = panel;
                     return notice && notice->getTitle() == "游戏公告";
                 }))
                 return nullptr;
             wait(1.0f);
             return notice;
         },
         Size(800, 540), centred(800, 540), "游戏公告",
         [&](Node* notice) {
             clickCentre(static_cast<IntroductionPanel*>(notice)->getCloseButton());
             wait(0.5f);
             EXPECT_FALSE(notice->isVisible());
         }},
        {"logon refusal",
         [&]() -> Node* {
             LoginBehaviours::refuseLogon(world.login(), u"密码错误，请重新输入！");
             clickCentre(form->getAccountBox());
             engine->typeText("newcomer");
             clickCentre(form->getPasswordBox());
             engine->typeText("wrong1");
             engine->click(Vec2(100, 600) * uiScale);
             engine->step(2);
             return pressLogin("密码错误，请重新输入！");
         },
         Size(660, 360), centred(660, 360), "密码错误，请重新输入！", answer(PopupLayer::kResultOk)},
        // A logon the server finishes without the player's record.
        {"logon without a player",
         [&]() -> Node* {
             world.login().on(1, 2, Behaviour().reply(1, 102, LoginBehaviours::logonFinished()));
             return pressLogin("数据异常，请重新登录");
         },
         Size(660, 360), centred(660, 360), "数据异常，请重新登录", takeAway},
        // Told by the server while the form is up.
        {"new version",
         [&]() -> Node* {
             if (!stepUntil(usable)) return nullptr;
             world.login().send(1, 200, Bytes(6));
             return boxShown("游戏已有新版本了，请退出更新。");
         },
         Size(660, 360), centred(660, 360), "游戏已有新版本了，请退出更新。", takeAway},
        // The server gone before the press: the attempt it starts fails.
        {"connection failure",
         [&]() -> Node* {
             world.login().stop();
             if (!stepUntil([&] { return manager->getState() != NET_CONNECTED; })) return nullptr;
             return pressLogin("无法连接到游戏服务器！");
         },
         Size(660, 360), centred(660, 360), "无法连接到游戏服务器！", answer(PopupLayer::kResultOk)},
    };
    for (const Case& placed : cases) {
        SCOPED_TRACE(placed.what);
        Node* popup = openedInPlace(placed.what, placed.open, placed.frame, placed.place);
        if (!popup) continue;
        expectReadable(popup, placed.words);
        placed.close(popup);
    }
}

// A server down for maintenance: the cached server refuses at the start, the
// fresh configuration from the web host says it is stopped, and the box
// stands on the login form, under the failure box of the same attempt until
// that one is answered.
TEST_P(Placements, TheLoginFormsMaintenanceBoxStandsAtItsPlaceOnTop)
{
    LoopbackHttpServer web;
    web.route("/server/qingping_serverconfig.conf", 200, serverConfigText({{"127.0.0.1", "stop", "今天18:00"}}));
    host.web = web.address();
    world.goDown();
    ASSERT_NE(loginScene(), nullptr);
    const std::string maintenance = "服务器停机维护中！\n预计开机时间为:今天18:00";
    auto* failure = static_cast<PopupMessage*>(boxShown("无法连接到游戏服务器！"));
    ASSERT_NE(failure, nullptr);
    ASSERT_NE(boxSaying(Director::getInstance()->getRunningScene(), maintenance), nullptr);
    clickCentre(failure->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    Node* box = openedInPlace(
        "maintenance", [&] { return boxShown(maintenance); }, Size(660, 360), centred(660, 360));
    ASSERT_NE(box, nullptr);
    expectReadable(box, maintenance);
}

// Every page and sub-page of the society panel walked as the player walks
// it, on the world's data: each list's column heads drawn, and every word
// the panel shows legible where it stands.
TEST_P(Placements, EverySocietyPageAndListHeadReadsOnOurArt)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    SocietyPanel* society = plaza->getSocietyPanel();
    const SocietyPageWidgets& page = society->pageWidgets();
    const SocietyMatchWidgets& match = society->matchWidgets();
    const SocietyLists& lists = society->lists();
    auto shown = [](Node* node) { return node && qptest::isShown(node); };
    auto label = [](Label* text) { return text && !text->getString().empty(); };
    struct Step {
        const char* what;
        std::function<void()> go;
        std::function<bool()> arrived;
        std::vector<std::string> heads;
    };
    const Step steps[] = {
        {"own society's chat",
         [&] { ASSERT_NE(opened(plaza->map().getMapButton(4), society), nullptr); },
         [&] { return label(page.infoNameLabel) && lists.eventList->getItemCount() == 2; },
         {"社    长", "周活跃", "棋社宣言"}},
        {"members",
         [&] { clickCentre(page.societySubTabs[1]); },
         [&] { return shown(page.societyNodes[1]) && lists.memberList->getItemCount() > 0; },
         {"成员", "贡献", "荣誉", "比赛出场", "最近登录"}},
        {"fund",
         [&] { clickCentre(page.societySubTabs[2]); },
         [&] { return shown(page.societyNodes[2]) && lists.fundList->getItemCount() > 0; },
         {"类别", "操作者", "接收者", "基金变化", "事件"}},
        {"applications",
         [&] { clickCentre(page.societySubTabs[3]); },
         [&] { return shown(page.societyNodes[3]) && lists.applyList->getItemCount() > 0; },
         {"申请者", "段位", "申请时间"}},
        {"building",
         [&] { clickCentre(page.buildButton); },
         [&] { return shown(society->getLayout(SocietyPanel::kBuilding)); },
         {"内部公告", "成员上限", "消耗基金"}},
        {"ranking",
         [&] { clickCentre(society->getTab(SocietyPanel::kRankingPage)); },
         [&] { return shown(page.rankNodes[0]) && lists.rankList->getItemCount() == 2; },
         {"排名", "棋社", "总奖杯"}},
        {"recruit board",
         [&] { clickCentre(page.rankSubTabs[SocietyPanel::kRecruitSub]); },
         [&] { return shown(page.rankNodes[1]) && lists.recruitList->getItemCount() == 1; },
         {"棋社", "总奖杯", "成员数"}},
        {"search",
         [&] {
             clickCentre(page.rankSubTabs[SocietyPanel::kSearchSub]);
             PopupStringEdit* prompt = nullptr;
             ASSERT_TRUE(stepUntil(
                 [&] { return (prompt = firstUnder<PopupStringEdit>(Director::getInstance()->getRunningScene())); }));
             wait(0.5f);
             clickCentre(prompt->getEditBox());
             engine->typeText("远");
             clickCentre(prompt->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
         },
         [&] { return shown(page.rankNodes[2]) && lists.searchList->getItemCount() == 1; },
         {"棋社", "总奖杯", "成员数"}},
        {"challenge map",
         [&] { clickCentre(society->getTab(SocietyPanel::kChallengePage)); },
         [&] { return shown(match.challengeFlags[2]) && shown(match.viewApplicationsButton); },
         {}},
        {"institute",
         [&] { clickCentre(match.instituteButtons[2]); },
         [&] { return label(match.residentNameLabel) && label(match.challengerNameLabel); },
         {"入驻棋社", "挑战比赛"}},
        {"challenge applications",
         [&] {
             clickCentre(society->getBackButton());
             wait(1.0f); // the map unrolled
             clickCentre(match.viewApplicationsButton);
         },
         [&] { return shown(match.applicationsPopup) && lists.challengeApplicationList->getItemCount() == 2; },
         {"已申请棋社"}},
        {"exchange list",
         [&] {
             clickCentre(match.applicationsCloseButton);
             clickCentre(society->getTab(SocietyPanel::kExchangePage));
         },
         [&] {
             if (lists.exchangeList->getItemCount() != 2 || !label(match.exchangeStageLabel)) return false;
             // Both sides named, from the name cache or the world's answers.
             for (ui::Widget* row : lists.exchangeList->getItems())
                 for (const char* side : {"InviteSociety", "ObjectSociety"})
                     if (!label(dynamic_cast<Label*>(row->getChildByName(side)))) return false;
             return true;
         },
         {"发起棋社", "受邀棋社"}},
        {"exchange detail",
         [&] {
             ASSERT_FALSE(lists.exchangeList->getItems().empty());
             clickCentre(lists.exchangeList->getItems().at(0));
         },
         [&] { return shown(society->getLayout(SocietyPanel::kExchangeDetail)) && label(match.exchangeLeftNameLabel); },
         {"协商规则"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.go();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stepUntil(step.arrived)) << labelsUnder(society);
        wait(1.0f);
        for (const std::string& head : step.heads) {
            Label* drawnHead = qptest::findLabel(society, head);
            EXPECT_TRUE(drawnHead && qptest::textDrawn(*engine, drawnHead)) << head;
        }
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, society))
            ADD_FAILURE() << qptest::describe(fault);
        // The chat box's hint in the engine's grey, read through its rim.
        if (shown(page.chatEditBox))
            EXPECT_TRUE(qptest::drawnInColour(*engine, qptest::findLabel(page.chatEditBox, "输入聊天"),
                                              Color3B(166, 166, 166)));
        std::string name = step.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        shoot("society_" + name + "_" + std::to_string(windowWidth));
    }
    // The exchange's longest rule name drawn whole on its drop-down, clear of the list arrow.
    auto* ruleButton = dynamic_cast<ButtonEx*>(match.matchRuleButton);
    ASSERT_TRUE(ruleButton && ruleButton->getContentNode());
    ASSERT_EQ(ruleButton->getContentNode()->getChildrenCount(), 1u) << "the arrow alone";
    Node* arrow = ruleButton->getContentNode()->getChildren().at(0);
    Label* rule = ruleButton->getTitleRenderer();
    ASSERT_EQ(rule->getString(), "无禁手一手交换规则");
    EXPECT_TRUE(qptest::textDrawn(*engine, rule));
    EXPECT_TRUE(qptest::inksApart(*engine, rule, arrow));
    EXPECT_TRUE(qptest::onPlateFace(*engine, rule, ruleButton));
}

INSTANTIATE_TEST_SUITE_P(Windows, Placements, ::testing::Values(WindowSize{1280, 720}, WindowSize{1600, 900}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
