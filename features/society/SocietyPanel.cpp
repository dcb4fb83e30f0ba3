/*
 * The society panel's widget side: it owns a SocietyModel and acts as its ISocietyView, wired in
 * the constructor so model requests leave as main-4 society messages and model changes come back
 * as view calls. The widgets are built lazily through DelayInitLayer: initUI lays out the tabs,
 * the layouts and every page once, and each show(true) resets the model and the layout and then
 * redraws. layOutPage switches among the four pages and sends each page's request. Replies enter
 * through onSocietyMessage, which saves the chat stream before the model may drop the own society.
 * The list callbacks return early until the panel is built.
 */
#include "features/society/SocietyPanel.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/society/SocietyCatalogue.h"
#include "features/society/SocietyListControls.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <utility>

using namespace cocos2d;

namespace {

// Design size handed to setPanelSize; the panel edges used for every position come from it.
constexpr float kWidth = 1280;
constexpr float kHeight = 720;
// Atlas indices passed to ResourceManager::loadAtlas in initUI.
constexpr unsigned kSocietyAtlas = 9;
constexpr unsigned kInstituteAtlas = 12;
// Sound index played at the start of every onButton call, before the press is handled.
constexpr uint16_t kButtonSound = 8;
// Page handed to introductionOpener when the help button is pressed.
constexpr unsigned kHelpPage = 4;
// How long showToast keeps a toast on the panel, in seconds.
constexpr float kToastSeconds = 0.5f;
const Color4B kTitleColour(118, 74, 44, 255);
const Color3B kTabColour(85, 57, 35);
const Color4B kTextBrown(108, 49, 10, 255);

// White text with a 2-pixel brown outline and a shadow 2 right and 2 down; used for the not-joined
// message.
Label* outlinedLabel(const std::u16string& text, float size)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(kTextBrown, 2);
    label->enableShadow(Color4B::BLACK, Size(2, -2));
    return label;
}

} // namespace

// The model is a member, so the this captured by its sender lives as long as the sender does.
// Registering as a custom-face observer lets onCustomFaceArrived refresh avatars; the destructor
// removes it again.
SocietyPanel::SocietyPanel()
{
    _model.setView(this);
    _model.setSender([this](uint16_t sub, const std::vector<uint8_t>& body) {
        // An empty body goes out as a null pointer with size 0 instead of the data pointer of an
        // empty vector.
        sendRequest(societymain::kSociety, sub, body.empty() ? nullptr : body.data(), body.size());
    });
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

SocietyPanel::~SocietyPanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    _popups.forget();
    // Balances the retain in buildLists; the pointer is null when the panel was never built.
    if (_lists.challengeApplicationList) _lists.challengeApplicationList->release();
}

// wasBuilt and wasShown are read before the base show changes the state. Every showing resets the
// model and the layout, so the panel always reopens on the own-society page. Hiding a panel that
// was never built saves no chat history.
void SocietyPanel::show(bool visible)
{
    const bool wasBuilt = DelayInitLayer::isBuilt();
    const bool wasShown = wasBuilt && isVisible();
    DelayInitLayer::show(visible);
    // Hidden on hide so they do not come back on the next show.
    if (!visible && _pages.logoChooser) _pages.logoChooser->setVisible(false);
    if (!visible && _match.applicationsPopup) _match.applicationsPopup->setVisible(false);
    if (visible) {
        resetSociety();
        refreshView();
        // Shown again while open (the plaza's menus do so): the stream logged on already.
        if (SocietyModel::ownSocietyId() != 0 && !wasShown) _chat.chatLogon();
    } else if (wasBuilt) {
        _chat.saveChatHistory(SocietyModel::ownSocietyId());
    }
}

// Calls the base show directly, so initUI runs but none of this class's reset, redraw, chat logon
// or history saving does.
void SocietyPanel::buildHidden()
{
    DelayInitLayer::show(true);
    DelayInitLayer::show(false);
}

// Every button routes a finished touch to onButton, which tells buttons apart by pointer. The
// pressed frame doubles as the disabled frame, and an empty title leaves the button's title
// untouched.
ui::Button* SocietyPanel::makeButton(const std::string& normal, const std::string& pressed, const std::u16string& title,
                                     float fontSize)
{
    ui::Button* button = createButton(normal, pressed, pressed);
    button->setPressedActionEnabled(true);
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(fontSize);
        button->setTitleText(toUtf8String(title));
    }
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

void SocietyPanel::initUI()
{
    ++_buildCount;
    ResourceManager::getInstance()->loadAtlas(kSocietyAtlas);
    // The institutes of page 3 come from the institute pictures.
    ResourceManager::getInstance()->loadAtlas(kInstituteAtlas);

    setPanelSize(Size(kWidth, kHeight));
    const float left = panelLeft();
    const float right = panelRight();
    const float top = panelTop();
    const float bottom = panelBottom();

    PanelChrome chrome;
    chrome.title = toUtf8String(societyPageTitle(kRankingPage));
    chrome.titleColour = kTitleColour;
    chrome.insetFrame = true;
    // Closing through onButton plays the button sound first; an outside touch calls close
    // directly, without the sound.
    chrome.onClose = [this] { onButton(_closeButton); };
    // The rectangle's edge counts as inside.
    chrome.outside = OutsideTouch::Calls;
    chrome.onOutsideTouch = [this] { close(); };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;

    // Tab i opens page i + 1 (see onButton), so the titles follow page order: own society,
    // ranking, challenge, exchange.
    static const char16_t* const kTabTitles[4] = {u"本社", u"排行", u"挑战", u"交流"};
    for (int i = 0; i < 4; ++i) {
        ui::Button* tab = makeButton("tag1_normal.png", "tag1_selected.png", kTabTitles[i], 26);
        tab->setTitleColor(kTabColour);
        tab->setPressedActionEnabled(false);
        // One character above the other.
        if (Label* text = tab->getTitleRenderer()) text->setMaxLineWidth(1);
        // Tabs run downward 133 apart, from top - 171 for the first to top - 570 for the fourth.
        tab->setPosition(Vec2(right - 44, top - 171 - 133 * i));
        addChild(tab, 3);
        _tabs[i] = tab;
    }
    // The rope sits at z 4, above the tabs at z 3.
    Sprite* rope = createFrameSprite("tag1_rope_x4.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    addChild(rope, 4);

    // Hidden by layOutPage and resetSociety; pressing it lays out the current page again through
    // chooseTab with throughBack set.
    _backButton = makeButton("std_button_back.png", "", u"", 0);
    _backButton->setPosition(Vec2(left + 120, top - 105));
    addChild(_backButton, 2);

    struct LayoutPlace {
        float width, height, x, y;
        int z;
    };
    // Indexed by the layout constants. The 440-wide column at the left edge and the 840-wide
    // layouts starting at left + 440 share the 1280 width; the full-width ones cover the whole
    // page, two of them at z 1.
    const LayoutPlace places[kLayoutCount] = {
        {840, 630, left + 440, bottom, 0}, {840, 630, left + 440, bottom, 0}, {440, 540, left, bottom + 90, 0},
        {1280, 630, left, bottom, 0},      {1280, 630, left, bottom, 0},      {1280, 630, left, bottom, 1},
        {1280, 630, left, bottom, 0},      {1280, 630, left, bottom, 1},
    };
    for (int i = 0; i < kLayoutCount; ++i) {
        ui::Layout* layout = ui::Layout::create();
        layout->setAnchorPoint(Vec2(0, 0));
        layout->setContentSize(Size(places[i].width, places[i].height));
        layout->setPosition(Vec2(places[i].x, places[i].y));
        addChild(layout, places[i].z);
        _layouts[i] = layout;
    }

    buildRankingPage();
    buildInfoColumn();

    _helpButton = makeButton("std_button_help.png", "", u"", 0);
    _helpButton->setZoomScale(-0.1f);
    _helpButton->setPosition(Vec2(left + 1180, bottom + 60));
    addChild(_helpButton);

    buildMySocietyPage();
    _building.buildBuildingPage();
    _building.buildLogoChooser();
    _model.loadSocietyLevels();
    buildLists();
    buildChallengePages();
    buildExchangePages();
    loadExchangeRules();

    // The start state; show() resets and redraws right after.
    _page = kOwnSocietyPage;
    // The current page's tab is the disabled one; layOutPage keeps the same rule.
    _tabs[0]->setEnabled(false);
    for (int index : {kMySociety, kBuilding, kChallengeMap, kInstitute, kExchangeList, kExchangeDetail})
        _layouts[index]->setVisible(false);
    _backButton->setVisible(false);
    // Of the page-1 sub-pages only chat starts visible.
    for (ISocietyView::Node node : {ISocietyView::Node::member, ISocietyView::Node::fund, ISocietyView::Node::apply})
        _pages.societyNodes[int(node)]->setVisible(false);
}

void SocietyPanel::buildLists()
{
    // Kept by the panel: the applications popup shows it.
    _lists.challengeApplicationList = ChallengeApplicationListControl::create();
    // The control is not added to the node tree here, so without the retain the autorelease pool
    // would free it.
    _lists.challengeApplicationList->retain();
}

// The model and the requested id are reset even before the panel is built; the widget part waits
// for the build.
void SocietyPanel::resetSociety()
{
    _requestedSocietyId = 0;
    _model.reset();
    if (!DelayInitLayer::isBuilt()) return;
    // The own society's lists go with it; the ranking and the boards belong to no society.
    _lists.memberList->clearItems();
    _lists.fundList->clearItems();
    _lists.applyList->clearItems();
    _lists.exchangeList->clearItems();
    // Enables every tab except the ranking one, at index kRankingPage - 1.
    for (int i = 0; i < 4; ++i) _tabs[i]->setEnabled(i != kRankingPage - 1);
    for (int i = 0; i < kLayoutCount; ++i) _layouts[i]->setVisible(i == kInfo || i == kRanking);
    _backButton->setVisible(false);
    if (_pages.notJoinedSprite) _pages.notJoinedSprite->setVisible(false);
    if (_pages.createSocietyButton) _pages.createSocietyButton->setVisible(false);
    chooseRankSub(kRankSub);
    showNode(ISocietyView::Node::chat);
    _page = kOwnSocietyPage;
    _titleLabel->setString(toUtf8String(societyPageTitle(kOwnSocietyPage)));
    if (_pages.logoChooser) _pages.logoChooser->setVisible(false);
    _match.applicationsPopup->setVisible(false);
}

// Pages outside 1..4 hide the panel. Otherwise the panel is built if needed and the page's request
// is always sent; for example showPage(3) shows the challenge map and requests the overview.
void SocietyPanel::showPage(int page)
{
    if (page < kOwnSocietyPage || page > kExchangePage) {
        // Hiding is the plaza's business when the panel belongs to one.
        show(false);
        return;
    }
    // show(true) resets the model and the layout, so layOutPage below runs on the fresh state.
    if (!DelayInitLayer::isBuilt()) show(true);
    layOutPage(page, true);
    refreshView();
}

// A tab press always sends the page's request. The back button lays out the current page again and
// sends only for the challenge and exchange pages: chooseTab(2, true) redraws the ranking without
// a new request.
void SocietyPanel::chooseTab(int page, bool throughBack)
{
    if (!DelayInitLayer::isBuilt() || page < kOwnSocietyPage || page > kExchangePage) return;
    const bool send = !throughBack || page == kChallengePage || page == kExchangePage;
    layOutPage(page, send);
}

// Hides every layout and optional button first and then shows only the page's own. page must be
// 1..4 because it indexes _tabs; both callers check the range.
void SocietyPanel::layOutPage(int page, bool sendRequest)
{
    for (ui::Button* tab : _tabs) tab->setEnabled(true);
    for (ui::Layout* layout : _layouts) layout->setVisible(false);
    _backButton->setVisible(false);
    _helpButton->setVisible(false);
    if (_pages.notJoinedSprite) _pages.notJoinedSprite->setVisible(false);
    if (_pages.createSocietyButton) _pages.createSocietyButton->setVisible(false);
    _page = page;
    _tabs[page - 1]->setEnabled(false);
    // The title goes with the page at once: a tab or the back button redraws nothing else.
    _titleLabel->setString(toUtf8String(societyPageTitle(page)));
    switch (page) {
    case kOwnSocietyPage:
        _layouts[kInfo]->setVisible(true);
        _helpButton->setVisible(true);
        // Without a society the not-joined art and the create button take the my-society layout's
        // place; the request is sent either way.
        if (SocietyModel::ownSocietyId() != 0) {
            _layouts[kMySociety]->setVisible(true);
        } else {
            showNotJoined();
        }
        if (sendRequest) _model.requestMySociety();
        break;
    case kRankingPage:
        _layouts[kInfo]->setVisible(true);
        _layouts[kRanking]->setVisible(true);
        _helpButton->setVisible(true);
        if (sendRequest) _model.requestRanking();
        break;
    case kChallengePage:
        _layouts[kChallengeMap]->setVisible(true);
        playMapOpenAnimation();
        if (sendRequest) _model.requestChallengeOverview();
        break;
    // Page 4, the exchange list.
    default:
        _layouts[kExchangeList]->setVisible(true);
        if (sendRequest) _model.requestExchangeList();
        break;
    }
}

// The art and its create button are made on first need and reused afterwards; layOutPage and
// resetSociety null-check them because they may not exist yet.
void SocietyPanel::showNotJoined()
{
    if (!_pages.notJoinedSprite) {
        _pages.notJoinedSprite = createFrameSprite("society_not_join_society_bg.png");
        _pages.notJoinedSprite->setPosition(Vec2(panelLeft() + 800, panelBottom() + 400));
        addChild(_pages.notJoinedSprite);
        Label* label = outlinedLabel(u"您尚未加入棋社哦！", 30);
        // Relative to the sprite, as the sprite's child.
        label->setPosition(Vec2(135, -50));
        _pages.notJoinedSprite->addChild(label);

        _pages.createSocietyButton = makeButton("std_btn_4x.png", "", u"创建棋社", 30);
        _pages.createSocietyButton->setScale(0.75f);
        _pages.createSocietyButton->setZoomScale(-0.1f);
        if (Label* title = _pages.createSocietyButton->getTitleRenderer()) title->enableOutline(kTextBrown, 2);
        _pages.createSocietyButton->setPosition(Vec2(panelLeft() + 800, panelBottom() + 60));
        addChild(_pages.createSocietyButton);
    }
    _pages.notJoinedSprite->setVisible(true);
    _pages.createSocietyButton->setVisible(true);
}

// The button rules come from societyButtonStates, so this only applies them; a keep value leaves
// those buttons as they are. The title follows _page, and upgrade info is refreshed only while the
// player has a society.
void SocietyPanel::refreshView()
{
    if (!DelayInitLayer::isBuilt()) return;
    _titleLabel->setString(toUtf8String(societyPageTitle(_page)));
    showSocietyInfo(_model.shownSocietyId());
    const SocietyButtonStates states =
        societyButtonStates(SocietyModel::ownRole(), SocietyModel::ownSocietyId(), _model.shownSocietyId(),
                            _model.exchangeStage().stage, _model.challengeApplyState());
    if (SocietyModel::ownSocietyId() != 0) _building.refreshUpgradeInfo();
    if (states.mySocietyLayoutHidden) {
        _layouts[kMySociety]->setVisible(false);
        _layouts[kBuilding]->setVisible(false);
    }
    _pages.applyJoinButton->setVisible(states.applyJoinVisible);
    _pages.buildButton->setVisible(states.buildVisible);
    if (states.upgradeAndRecruit != SocietyButtonStates::Show::keep) {
        const bool shown = states.upgradeAndRecruit == SocietyButtonStates::Show::show;
        _pages.upgradeButton->setVisible(shown);
        _pages.recruitButton->setVisible(shown);
    }
    _pages.inviteExchangeButton->setVisible(states.inviteExchangeVisible);
    ui::Button* apply = _match.applyChallengeButton;
    if (states.applyChallenge != SocietyButtonStates::Show::keep) {
        apply->setVisible(states.applyChallenge == SocietyButtonStates::Show::show);
        setWidgetEnabled(apply, states.applyChallengeEnabled);
        // An empty title keeps the button's previous text.
        if (!states.applyChallengeTitle.empty()) apply->setTitleText(toUtf8String(states.applyChallengeTitle));
    }
    refreshMatchPages();
}

// Society names are saved before closing. Under a plaza the requester switches to no panel;
// without one the panel hides itself.
void SocietyPanel::close()
{
    ResourceManager::getInstance()->saveSocietyNames();
    if (IPlazaRequester* requester = getRequester()) {
        requester->switchPanel(PlazaPanelId::None);
    } else {
        show(false);
    }
}

// Any press hides the logo chooser, including the logo button, which then opens it again. Close
// and the tabs are checked first, then onMatchButton, which returns true when it handled the
// press.
void SocietyPanel::onButton(Ref* sender)
{
    playSound(kButtonSound);
    if (_pages.logoChooser) _pages.logoChooser->setVisible(false);
    if (sender == _closeButton) {
        close();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (sender == _tabs[i]) {
            chooseTab(i + 1, false);
            return;
        }
    }
    if (onMatchButton(sender)) return;
    // The three ranking sub-tabs: the recruit one also requests the board, and the search one
    // opens the search prompt.
    for (int i = 0; i < 3; ++i) {
        if (sender != _pages.rankSubTabs[i]) continue;
        chooseRankSub(i);
        if (i == kRecruitSub) requestRecruitBoard();
        if (i == kSearchSub) promptSocietySearch();
        return;
    }
    using SubPage = ISocietyView::Node;
    if (sender == _pages.societySubTabs[int(SubPage::chat)]) {
        showNode(SubPage::chat);
    } else if (sender == _pages.societySubTabs[int(SubPage::member)]) {
        // The sub-page changes when the list arrives.
        _model.requestMemberList();
    } else if (sender == _pages.societySubTabs[int(SubPage::fund)]) {
        _model.requestFundList();
    } else if (sender == _pages.societySubTabs[int(SubPage::apply)]) {
        _model.requestApplyList();
    } else if (sender == _backButton) {
        chooseTab(_page, true);
    } else if (sender == _helpButton && introductionOpener) {
        introductionOpener(kHelpPage);
    } else if (sender == _pages.searchAgainButton) {
        promptSocietySearch();
    } else if (sender == _pages.createSocietyButton) {
        createSociety();
    } else if (sender == _pages.applyJoinButton) {
        applyJoin();
    } else if (sender == _pages.quitButton) {
        quitSociety();
    } else if (sender == _pages.donateButton) {
        donate();
    } else if (sender == _pages.upgradeButton) {
        _building.upgradeSociety();
    } else if (sender == _pages.recruitButton) {
        publishRecruit();
    } else if (sender == _pages.editDeclarationButton) {
        editDeclaration();
    } else if (sender == _pages.editNoticeButton) {
        editNotice();
    } else if (sender == _pages.logoButton) {
        _building.openLogoChooser();
    } else if (sender == _pages.buildButton) {
        _building.showBuildingPage();
    } else if (sender == _pages.sendButton) {
        _chat.sendChat();
    }
}

// Returns the model's verdict on the length. A society-name reply of exactly the record size also
// clears that society's pending name query at the plaza before the model handles it.
bool SocietyPanel::onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // Leaving, or being told the society is gone, clears it before the panel
    // hides: the stream is kept under the society it belongs to first.
    if (DelayInitLayer::isBuilt() && SocietyModel::leavesOwnSociety(sub, data, size))
        _chat.saveChatHistory(SocietyModel::ownSocietyId());
    if (sub == SocietySub::SocietyName && data && size == sizeof(tagSocietyNameRecord)) {
        uint32_t societyId;
        // memcpy reads the id from bytes that may not be aligned for uint32_t.
        std::memcpy(&societyId, data, sizeof societyId);
        if (IPlazaRequester* requester = getRequester()) requester->removeSocietyNameQuery(societyId);
    }
    return _model.onMessage(sub, data, size);
}

// show(true) resets the model and clears _requestedSocietyId, so the id is stored and the request
// sent only after it; the other order would lose them.
void SocietyPanel::requestSocietyInfo(uint32_t societyId)
{
    if (!isVisible()) show(true);
    _requestedSocietyId = societyId;
    _model.requestSocietyInfo(societyId);
}

void SocietyPanel::requestOnlineMembers()
{
    _chat.requestOnlineMembers();
}

void SocietyPanel::showMessage(const std::u16string& text)
{
    // Queued, so it waits behind any popup already showing.
    PopupMessage* box = PopupMessage::create(u"消息", text, 1, 30);
    if (box) _popups.queuePopup(box);
}

// Does nothing without an award panel. A nonzero amount shows as a negative silver item, so the
// founding cost of 3000 shows as -3000; zero shows the notice with no item.
void SocietyPanel::showSilverSpent(uint32_t amount)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(AwardPanel::kNotice, 0);
    if (amount != 0) _awardPanel->addAwardItem(SocietyModel::kSilverItem, -static_cast<int32_t>(amount), 0);
    _awardPanel->show(true);
}

void SocietyPanel::playSound(int index)
{
    // The model's int index is narrowed to the player's uint16_t.
    playSoundEffect(static_cast<uint16_t>(index));
}

tagUserData* SocietyPanel::roomOwnUser()
{
    IPlazaRequester* requester = getRequester();
    // Null without a plaza requester, and otherwise whatever the requester returns.
    return requester ? requester->roomOwnUserData() : nullptr;
}

void SocietyPanel::showToast(const std::u16string& text)
{
    showToastOnPanel(text, kToastSeconds);
}

void SocietyPanel::hidePanel()
{
    show(false);
}

// Calls before the build are ignored, because the list controls do not exist yet.
void SocietyPanel::clearList(List list)
{
    if (!DelayInitLayer::isBuilt()) return;
    switch (list) {
    case List::rank: _lists.rankList->clearItems(); break;
    case List::recruit: _lists.recruitList->clearItems(); break;
    case List::member: _lists.memberList->clearItems(); break;
    case List::apply: _lists.applyList->clearItems(); break;
    case List::fund: _lists.fundList->clearItems(); break;
    case List::search: _lists.searchList->clearItems(); break;
    case List::exchange: _lists.exchangeList->clearItems(); break;
    case List::challengeApplications: _lists.challengeApplicationList->clearItems(); break;
    }
}

namespace {

// A record of the list's layout, or nothing when the size is another.
template <typename Record, typename ListControl>
void addSocietyRecordRow(ListControl* list, const uint8_t* bytes, size_t size)
{
    // The list is null-checked, so a list whose control is missing drops the row.
    Record record;
    if (list && decodeSocietyRecord(bytes, size, record)) list->addItem(record);
}

} // namespace

void SocietyPanel::appendRow(List list, const uint8_t* record, size_t size)
{
    if (!DelayInitLayer::isBuilt()) return;
    switch (list) {
    case List::rank: addSocietyRecordRow<tagSocietyRankItem>(_lists.rankList, record, size); break;
    case List::recruit: addSocietyRecordRow<tagSocietyRecruitItem>(_lists.recruitList, record, size); break;
    case List::member: addSocietyRecordRow<tagSocietyMemberItem>(_lists.memberList, record, size); break;
    case List::apply: addSocietyRecordRow<tagSocietyApplyItem>(_lists.applyList, record, size); break;
    case List::fund: addSocietyRecordRow<tagSocietyFundItem>(_lists.fundList, record, size); break;
    case List::search: addSocietyRecordRow<tagSocietySearchItem>(_lists.searchList, record, size); break;
    case List::challengeApplications:
        addSocietyRecordRow<tagSocietyChallengeApplicationItem>(_lists.challengeApplicationList, record, size);
        break;
    // Exchange rows turn the wire record into an item; the lookup captures the ResourceManager
    // pointer to fetch each society's name.
    case List::exchange: {
        tagSocietyExchangeRecord wire;
        if (!decodeSocietyRecord(record, size, wire)) break;
        ResourceManager* resources = ResourceManager::getInstance();
        _lists.exchangeList->addItem(
            makeExchangeItem(wire, [resources](uint32_t societyId) { return resources->getSocietyName(societyId); }));
        break;
    }
    }
}

// Walks whole records only: a size of 250 with 100-byte records adds rows at 0 and 100 and drops
// the 50 trailing bytes. A record size of 0 adds nothing, which keeps the loop from stalling.
void SocietyPanel::appendRows(List list, const uint8_t* records, size_t size, size_t recordSize)
{
    // The names of a whole exchange reply are asked for together: once per society.
    IPlazaRequester* requester = list == List::exchange ? getRequester() : nullptr;
    // The hold brackets the whole loop, so it is released only after every row has been added.
    if (requester) requester->holdSocietyNameQueries(true);
    if (recordSize > 0)
        for (size_t at = 0; at + recordSize <= size; at += recordSize) appendRow(list, records + at, recordSize);
    if (requester) requester->holdSocietyNameQueries(false);
}

void SocietyPanel::updateExchangeName(uint32_t societyId, const std::u16string& name)
{
    // Null until the lists are built; a name that arrives before then is not applied.
    if (_lists.exchangeList) _lists.exchangeList->updateSocietyName(societyId, name);
}

void SocietyPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    // Both lists are checked because a face can arrive before the panel is built; the third
    // argument is unused.
    if (_lists.memberList) _lists.memberList->updateAvatar(userId, version);
    if (_lists.eventList) _lists.eventList->updateAvatar(userId, version);
}
