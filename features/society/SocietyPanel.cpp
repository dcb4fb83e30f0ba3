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
#include "features/society/SocietyChatConnection.h"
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

constexpr float kWidth = 1280;
constexpr float kHeight = 720;
constexpr unsigned kSocietyAtlas = 9;
constexpr unsigned kInstituteAtlas = 12;
constexpr uint16_t kButtonSound = 8;
constexpr unsigned kHelpPage = 4;
constexpr int kToastZ = 1000;
constexpr int kMessageZ = 1000;
constexpr float kToastSeconds = 0.5f;
const Color4B kTitleColour(118, 74, 44, 255);
const Color3B kTabColour(85, 57, 35);
const Color4B kTextBrown(108, 49, 10, 255);

Label* outlinedLabel(const std::u16string& text, float size)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(kTextBrown, 2);
    label->enableShadow(Color4B::BLACK, Size(2, -2));
    return label;
}

} // namespace

SocietyPanel::SocietyPanel()
{
    _model.setView(this);
    _model.setSender([this](uint16_t sub, const std::vector<uint8_t>& body) {
        sendRequest(4, sub, body.empty() ? nullptr : body.data(), body.size());
    });
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

SocietyPanel::~SocietyPanel()
{
    if (_chat) {
        _chat->forget();
        _chat->release();
    }
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    _lifeToken.reset();
    if (_challengeApplicationList) _challengeApplicationList->release();
}

void SocietyPanel::show(bool visible)
{
    const bool wasBuilt = DelayInitLayer::isBuilt();
    const bool wasShown = wasBuilt && isVisible();
    DelayInitLayer::show(visible);
    if (!visible && _logoChooser) _logoChooser->setVisible(false);
    if (!visible && _match.applicationsPopup) _match.applicationsPopup->setVisible(false);
    if (visible) {
        resetSociety();
        refreshView();
        // Shown again while open (the plaza's menus do so): the stream logged on already.
        if (SocietyModel::ownSocietyId() != 0 && !wasShown) chatLogon();
    } else if (wasBuilt) {
        saveChatHistory(SocietyModel::ownSocietyId());
    }
}

void SocietyPanel::buildHidden()
{
    DelayInitLayer::show(true);
    DelayInitLayer::show(false);
}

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

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    setPanelSize(Size(kWidth, kHeight));
    const float left = panelLeft();
    const float right = panelRight();
    const float top = panelTop();
    const float bottom = panelBottom();

    ui::Scale9Sprite* background =
        createScale9SpriteWithInsets(centeredCapInsets("scale9_panel_bg1.png", 0.05f), "scale9_panel_bg1.png");
    if (!background) background = createFrameScale9("scale9_panel_bg1.png");
    background->setContentSize(Size(kWidth, kHeight));
    background->setPosition(Vec2(designCenterX, designCenterY));
    addChild(background, 0);

    Sprite* plate = createFrameSprite("title_bg1.png");
    plate->setPosition(Vec2(640, top - 40));
    addChild(plate, 4);
    _titleLabel = createWidgetLabel(toUtf8String(societyPageTitle(kRankingPage)), 30);
    _titleLabel->setTextColor(kTitleColour);
    _titleLabel->setPosition(Vec2(640, top - 43));
    addChild(_titleLabel, 5);

    _closeButton = makeButton("panel_close.png", "", u"", 0);
    _closeButton->setPosition(Vec2(right - 50, top - 55));
    addChild(_closeButton, 5);

    static const char16_t* const kTabTitles[4] = {u"本社", u"排行", u"挑战", u"交流"};
    for (int i = 0; i < 4; ++i) {
        ui::Button* tab = makeButton("tag1_normal.png", "tag1_selected.png", kTabTitles[i], 26);
        tab->setTitleColor(kTabColour);
        tab->setPressedActionEnabled(false);
        // One character above the other.
        if (Label* text = tab->getTitleRenderer()) text->setMaxLineWidth(1);
        tab->setPosition(Vec2(right - 44, top - 171 - 133 * i));
        addChild(tab, 3);
        _tabs[i] = tab;
    }
    Sprite* rope = createFrameSprite("tag1_rope_x4.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    addChild(rope, 4);

    _backButton = makeButton("std_button_back.png", "", u"", 0);
    _backButton->setPosition(Vec2(left + 120, top - 105));
    addChild(_backButton, 2);

    struct LayoutPlace {
        float width, height, x, y;
        int z;
    };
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
    buildBuildingPage();
    buildLogoChooser();
    loadSocietyLevels();
    buildLists();
    buildChallengePages();
    buildExchangePages();
    loadExchangeRules();

    // The start state; show() resets and redraws right after.
    _page = kOwnSocietyPage;
    _tabs[0]->setEnabled(false);
    for (int index : {kMySociety, kBuilding, kChallengeMap, kInstitute, kExchangeList, kExchangeDetail})
        _layouts[index]->setVisible(false);
    _backButton->setVisible(false);
    for (ISocietyView::Node node : {ISocietyView::Node::member, ISocietyView::Node::fund, ISocietyView::Node::apply})
        _societyNodes[int(node)]->setVisible(false);
}

void SocietyPanel::buildLists()
{
    // Kept by the panel: the applications popup shows it.
    _challengeApplicationList = ChallengeApplicationListControl::create();
    _challengeApplicationList->retain();
}

void SocietyPanel::resetSociety()
{
    _requestedSocietyId = 0;
    _model.reset();
    if (!DelayInitLayer::isBuilt()) return;
    // The own society's lists go with it; the ranking and the boards belong to no society.
    _memberList->clearItems();
    _fundList->clearItems();
    _applyList->clearItems();
    _exchangeList->clearItems();
    for (int i = 0; i < 4; ++i) _tabs[i]->setEnabled(i != kRankingPage - 1);
    for (int i = 0; i < kLayoutCount; ++i) _layouts[i]->setVisible(i == kInfo || i == kRanking);
    _backButton->setVisible(false);
    if (_notJoinedSprite) _notJoinedSprite->setVisible(false);
    if (_createSocietyButton) _createSocietyButton->setVisible(false);
    chooseRankSub(kRankSub);
    showNode(ISocietyView::Node::chat);
    _page = kOwnSocietyPage;
    _titleLabel->setString(toUtf8String(societyPageTitle(kOwnSocietyPage)));
    if (_logoChooser) _logoChooser->setVisible(false);
    _match.applicationsPopup->setVisible(false);
}

void SocietyPanel::showPage(int page)
{
    if (page < kOwnSocietyPage || page > kExchangePage) {
        // Hiding is the plaza's business when the panel belongs to one.
        show(false);
        return;
    }
    if (!DelayInitLayer::isBuilt()) show(true);
    layOutPage(page, true);
    refreshView();
}

void SocietyPanel::chooseTab(int page, bool throughBack)
{
    if (!DelayInitLayer::isBuilt() || page < kOwnSocietyPage || page > kExchangePage) return;
    const bool send = !throughBack || page == kChallengePage || page == kExchangePage;
    layOutPage(page, send);
}

void SocietyPanel::layOutPage(int page, bool sendRequest)
{
    for (ui::Button* tab : _tabs) tab->setEnabled(true);
    for (ui::Layout* layout : _layouts) layout->setVisible(false);
    _backButton->setVisible(false);
    _helpButton->setVisible(false);
    if (_notJoinedSprite) _notJoinedSprite->setVisible(false);
    if (_createSocietyButton) _createSocietyButton->setVisible(false);
    _page = page;
    _tabs[page - 1]->setEnabled(false);
    switch (page) {
    case kOwnSocietyPage:
        _layouts[kInfo]->setVisible(true);
        _helpButton->setVisible(true);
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
    default:
        _layouts[kExchangeList]->setVisible(true);
        if (sendRequest) _model.requestExchangeList();
        break;
    }
}

void SocietyPanel::showNotJoined()
{
    if (!_notJoinedSprite) {
        _notJoinedSprite = createFrameSprite("society_not_join_society_bg.png");
        _notJoinedSprite->setPosition(Vec2(panelLeft() + 800, panelBottom() + 400));
        addChild(_notJoinedSprite);
        Label* label = outlinedLabel(u"您尚未加入棋社哦！", 30);
        label->setPosition(Vec2(135, -50));
        _notJoinedSprite->addChild(label);

        _createSocietyButton = makeButton("std_btn_4x.png", "", u"创建棋社", 30);
        _createSocietyButton->setScale(0.75f);
        _createSocietyButton->setZoomScale(-0.1f);
        if (Label* title = _createSocietyButton->getTitleRenderer()) title->enableOutline(kTextBrown, 2);
        _createSocietyButton->setPosition(Vec2(panelLeft() + 800, panelBottom() + 60));
        addChild(_createSocietyButton);
    }
    _notJoinedSprite->setVisible(true);
    _createSocietyButton->setVisible(true);
}

void SocietyPanel::refreshView()
{
    if (!DelayInitLayer::isBuilt()) return;
    _titleLabel->setString(toUtf8String(societyPageTitle(_page)));
    showSocietyInfo(_model.shownSocietyId());
    const SocietyButtonStates states =
        societyButtonStates(SocietyModel::ownRole(), SocietyModel::ownSocietyId(), _model.shownSocietyId(),
                            _model.exchangeStage().stage, _model.challengeApplyState());
    if (SocietyModel::ownSocietyId() != 0) refreshUpgradeInfo();
    if (states.mySocietyLayoutHidden) {
        _layouts[kMySociety]->setVisible(false);
        _layouts[kBuilding]->setVisible(false);
    }
    _applyJoinButton->setVisible(states.applyJoinVisible);
    _buildButton->setVisible(states.buildVisible);
    if (states.upgradeAndRecruit != SocietyButtonStates::Show::keep) {
        const bool shown = states.upgradeAndRecruit == SocietyButtonStates::Show::show;
        _upgradeButton->setVisible(shown);
        _recruitButton->setVisible(shown);
    }
    _inviteExchangeButton->setVisible(states.inviteExchangeVisible);
    ui::Button* apply = _match.applyChallengeButton;
    if (states.applyChallenge != SocietyButtonStates::Show::keep) {
        apply->setVisible(states.applyChallenge == SocietyButtonStates::Show::show);
        setWidgetEnabled(apply, states.applyChallengeEnabled);
        if (!states.applyChallengeTitle.empty()) apply->setTitleText(toUtf8String(states.applyChallengeTitle));
    }
    refreshMatchPages();
}

bool SocietyPanel::onTouchBegan(Touch*, Event*)
{
    return isVisible();
}

void SocietyPanel::onTouchEnded(Touch* touch, Event*)
{
    // The rectangle's edge counts as inside.
    if (isInsidePanel(touch->getLocation() / uiScale)) return;
    close();
}

void SocietyPanel::close()
{
    ResourceManager::getInstance()->saveSocietyNames();
    if (IPlazaRequester* requester = getRequester()) {
        requester->switchPanel(PlazaPanelId::None);
    } else {
        show(false);
    }
}

void SocietyPanel::onButton(Ref* sender)
{
    playSoundEffect(kButtonSound);
    if (_logoChooser) _logoChooser->setVisible(false);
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
    for (int i = 0; i < 3; ++i) {
        if (sender != _rankSubTabs[i]) continue;
        chooseRankSub(i);
        if (i == kRecruitSub) requestRecruitBoard();
        if (i == kSearchSub) promptSocietySearch();
        return;
    }
    using SubPage = ISocietyView::Node;
    if (sender == _societySubTabs[int(SubPage::chat)]) {
        showNode(SubPage::chat);
    } else if (sender == _societySubTabs[int(SubPage::member)]) {
        // The sub-page changes when the list arrives.
        _model.requestMemberList();
    } else if (sender == _societySubTabs[int(SubPage::fund)]) {
        _model.requestFundList();
    } else if (sender == _societySubTabs[int(SubPage::apply)]) {
        _model.requestApplyList();
    } else if (sender == _backButton) {
        chooseTab(_page, true);
    } else if (sender == _helpButton && introductionOpener) {
        introductionOpener(kHelpPage);
    } else if (sender == _searchAgainButton) {
        promptSocietySearch();
    } else if (sender == _createSocietyButton) {
        createSociety();
    } else if (sender == _applyJoinButton) {
        applyJoin();
    } else if (sender == _quitButton) {
        quitSociety();
    } else if (sender == _donateButton) {
        donate();
    } else if (sender == _upgradeButton) {
        upgradeSociety();
    } else if (sender == _recruitButton) {
        publishRecruit();
    } else if (sender == _editDeclarationButton) {
        editDeclaration();
    } else if (sender == _editNoticeButton) {
        editNotice();
    } else if (sender == _logoButton) {
        openLogoChooser();
    } else if (sender == _buildButton) {
        showBuildingPage();
    } else if (sender == _sendButton) {
        sendChat();
    }
}

bool SocietyPanel::onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // Leaving clears the society before the panel hides: the stream is kept under it first.
    if (sub == 541 && DelayInitLayer::isBuilt()) saveChatHistory(SocietyModel::ownSocietyId());
    if (sub == 509 && data && size == sizeof(tagSocietyNameRecord)) {
        uint32_t societyId;
        std::memcpy(&societyId, data, sizeof societyId);
        if (IPlazaRequester* requester = getRequester()) requester->removeSocietyNameQuery(societyId);
    }
    return _model.onMessage(sub, data, size);
}

void SocietyPanel::requestSocietyInfo(uint32_t societyId)
{
    if (!isVisible()) show(true);
    _requestedSocietyId = societyId;
    _model.requestSocietyInfo(societyId);
}

void SocietyPanel::setChatAddress(std::string host, uint16_t port)
{
    _chatHost = std::move(host);
    _chatPort = port;
}

void SocietyPanel::showMessage(const std::u16string& text)
{
    PopupMessage* box = PopupMessage::create(u"消息", text, 1, 30);
    if (box) queuePopup(box);
}

void SocietyPanel::queuePopup(PopupLayer* popup)
{
    if (popupQueue) {
        popupQueue(popup);
    } else {
        addChild(popup, kMessageZ);
    }
}

void SocietyPanel::showSilverSpent(uint32_t amount)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(AwardPanel::kNotice, 0);
    if (amount != 0) _awardPanel->addAwardItem(SocietyModel::kSilverItem, -static_cast<int32_t>(amount), 0);
    _awardPanel->show(true);
}

void SocietyPanel::playSound(int index)
{
    playSoundEffect(static_cast<uint16_t>(index));
}

tagUserData* SocietyPanel::roomOwnUser()
{
    IPlazaRequester* requester = getRequester();
    return requester ? requester->roomOwnUserData() : nullptr;
}

void SocietyPanel::showToast(const std::u16string& text)
{
    if (QuickMessageLayer* layer = QuickMessageLayer::show(text, kToastSeconds)) addChild(layer, kToastZ);
}

void SocietyPanel::hidePanel()
{
    show(false);
}

void SocietyPanel::clearList(List list)
{
    if (!DelayInitLayer::isBuilt()) return;
    switch (list) {
    case List::rank: _rankList->clearItems(); break;
    case List::recruit: _recruitList->clearItems(); break;
    case List::member: _memberList->clearItems(); break;
    case List::apply: _applyList->clearItems(); break;
    case List::fund: _fundList->clearItems(); break;
    case List::search: _searchList->clearItems(); break;
    case List::exchange: _exchangeList->clearItems(); break;
    case List::challengeApplications: _challengeApplicationList->clearItems(); break;
    }
}

namespace {

// A record of the list's layout, or nothing when the size is another.
template <typename Record, typename ListControl>
void addSocietyRecordRow(ListControl* list, const uint8_t* bytes, size_t size)
{
    Record record;
    if (list && decodeSocietyRecord(bytes, size, record)) list->addItem(record);
}

} // namespace

void SocietyPanel::appendRow(List list, const uint8_t* record, size_t size)
{
    if (!DelayInitLayer::isBuilt()) return;
    switch (list) {
    case List::rank: addSocietyRecordRow<tagSocietyRankItem>(_rankList, record, size); break;
    case List::recruit: addSocietyRecordRow<tagSocietyRecruitItem>(_recruitList, record, size); break;
    case List::member: addSocietyRecordRow<tagSocietyMemberItem>(_memberList, record, size); break;
    case List::apply: addSocietyRecordRow<tagSocietyApplyItem>(_applyList, record, size); break;
    case List::fund: addSocietyRecordRow<tagSocietyFundItem>(_fundList, record, size); break;
    case List::search: addSocietyRecordRow<tagSocietySearchItem>(_searchList, record, size); break;
    case List::challengeApplications:
        addSocietyRecordRow<tagSocietyChallengeApplicationItem>(_challengeApplicationList, record, size);
        break;
    case List::exchange: {
        tagSocietyExchangeRecord wire;
        if (!decodeSocietyRecord(record, size, wire)) break;
        ResourceManager* resources = ResourceManager::getInstance();
        _exchangeList->addItem(
            makeExchangeItem(wire, [resources](uint32_t societyId) { return resources->getSocietyName(societyId); }));
        break;
    }
    }
}

void SocietyPanel::appendRows(List list, const uint8_t* records, size_t size, size_t recordSize)
{
    // The names of a whole exchange reply are asked for together: once per society.
    IPlazaRequester* requester = list == List::exchange ? getRequester() : nullptr;
    if (requester) requester->holdSocietyNameQueries(true);
    ISocietyView::appendRows(list, records, size, recordSize);
    if (requester) requester->holdSocietyNameQueries(false);
}

void SocietyPanel::updateExchangeName(uint32_t societyId, const std::u16string& name)
{
    if (_exchangeList) _exchangeList->updateSocietyName(societyId, name);
}

void SocietyPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    if (_memberList) _memberList->updateAvatar(userId, version);
    if (_eventList) _eventList->updateAvatar(userId, version);
}
