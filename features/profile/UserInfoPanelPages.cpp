// The profile's titles and friends pages, its popups, the tab switching,
// the titles, and what the page's buttons start.

#include "features/profile/UserInfoPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/ProfileCatalogue.h"
#include "features/profile/ProfileChains.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/TitleListControl.h"
#include "widgets/BlinkNode.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kPagesButtonSound = 8;
constexpr int kProfileMenuZ = 90;
const Color3B kPagesMenuText(108, 49, 10);
const Color4B kPagesText(108, 49, 10, 255);
// Light on the dark title plate, where the page's brown would not read.
const Color4B kWornTitleText(255, 236, 200, 255);

// Without a pressed picture, one frame serves all three states. Otherwise the pressed frame is
// also the disabled frame, so a disabled sub-tab looks selected; the tab switches below rely on
// this.
Button* pagesFrameButton(const std::string& picture, const std::string& pressed = "")
{
    const std::string normal = ResourceManager::getFrameName(picture);
    const std::string down = pressed.empty() ? normal : ResourceManager::getFrameName(pressed);
    return Button::create(normal, down, down, Widget::TextureResType::PLIST);
}

Button* pagesSubTab(Node* page, const char* text, float x, float y)
{
    // The tab is anchored at its bottom centre on (x, y) and added at z 1.
    Button* button = pagesFrameButton("std_tag_normal.png", "std_tag_selected.png");
    button->setTitleText(text);
    button->setTitleFontSize(20);
    button->setTitleColor(Color3B(85, 57, 35));
    button->setAnchorPoint(Vec2(0.5f, 0));
    button->setPosition(Vec2(x, y));
    page->addChild(button, 1);
    return button;
}

void pagesShow(Node* node, bool shown)
{
    // A null node is ignored, so callers may pass pages or lists that are not built yet.
    if (node) node->setVisible(shown);
}

// A layer that takes every touch inside the panel while shown.
// A popup window over a page: the plain frame and its round close button,
// which does not zoom.
PanelChrome pagesPopupChrome(Node* window, const Size& size, std::function<void()> onClose)
{
    // The close button shows its normal picture when pressed or disabled and does not zoom.
    // onClose is moved into the chrome, which runs it.
    PanelChrome chrome = innerWindowChrome(window, "scale9_panel_bg2.png", size);
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZooms = false;
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 2;
    chrome.onClose = std::move(onClose);
    return chrome;
}

Layout* modalLayer(const Size& size)
{
    // Swallowing touches keeps the page beneath from reacting while the layer is shown.
    auto* layer = Layout::create();
    layer->setContentSize(size);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    return layer;
}

uint32_t loggedInUserId()
{
    // Returns 0 when there is no global user.
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

uint32_t loggedInTitles()
{
    // Returns 0 when there is no global user, so no titles are owned.
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().titleBits : 0;
}

bool resourceTextClean(const std::u16string& text)
{
    // Without a resource manager, every text counts as clean.
    ResourceManager* resources = ResourceManager::getInstance();
    return !resources || resources->isTextClean(text);
}

} // namespace

// ---- building ----

void UserInfoPanel::buildPopups(float left, float bottom)
{
    // Presents popup.
    auto* presents = modalLayer(Size(540, 500));
    // The presents popup sits at z 2 over the info page and stays hidden until showPresentsPopup.
    // Both infoPage and presentList must already exist, because both are dereferenced here.
    presents->setPosition(Vec2(370, 100));
    _widgets.infoPage->addChild(presents, 2);
    buildChrome(pagesPopupChrome(presents, Size(540, 500), [this] {
        playSoundEffect(kPagesButtonSound);
        showPresentsPopup(false);
    }));
    auto* presentsHead = createFrameScale9("scale9_text_bg4.png");
    presentsHead->setContentSize(Size(200, 50));
    presentsHead->setPosition(Vec2(270, 460));
    presents->addChild(presentsHead, 1);
    Label* presentsTitle = createWidgetLabel("收到的礼物", 24);
    presentsTitle->setTextColor(kPagesText);
    presentsTitle->setPosition(Vec2(270, 460));
    presents->addChild(presentsTitle, 2);
    _widgets.presentList->setAnchorPoint(Vec2(0, 0));
    _widgets.presentList->setPosition(Vec2(20, 20));
    _widgets.presentList->setBounceEnabled(true);
    // The present list is parented to the popup, so it shows and hides with it.
    presents->addChild(_widgets.presentList, 1);
    presents->setVisible(false);
    _widgets.presentsPopup = presents;

    // Accounts popup.
    auto* accounts = modalLayer(Size(500, 400));
    accounts->setPosition(Vec2(390, 150));
    // The accounts popup uses z 10, so it stays above the presents popup.
    _widgets.infoPage->addChild(accounts, 10);
    buildChrome(pagesPopupChrome(accounts, Size(500, 400), [this] {
        playSoundEffect(kPagesButtonSound);
        showAccountsPopup(false);
    }));
    auto* accountHead = createFrameScale9("scale9_text_bg4.png");
    accountHead->setContentSize(Size(240, 50));
    accountHead->setPosition(Vec2(250, 320));
    accounts->addChild(accountHead, 1);
    _accountNameLabel = createWidgetLabel("", 20);
    _accountNameLabel->setTextColor(kPagesText);
    _accountNameLabel->setPosition(Vec2(250, 320));
    accounts->addChild(_accountNameLabel, 2);
    // The lambda captures accounts by reference and centres each button at x 250. The two buttons
    // differ only in title and height.
    auto accountButton = [&](const std::string& title, float y) {
        Button* button = pagesFrameButton("std_btn_6x.png");
        button->setScale(0.8f);
        button->setZoomScale(-0.1f);
        button->setTitleText(title);
        button->setTitleFontSize(30);
        button->setPosition(Vec2(250, y));
        accounts->addChild(button, 1);
        return button;
    };
    _passwordButton = accountButton("修改密码", 220);
    _passwordButton->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPagesButtonSound);
        startPasswordChain();
    });
    // This title is the phone text at build time; showAccountsPopup rewrites it every time it is
    // called.
    _phoneButton = accountButton(toUtf8String(_phoneText), 120);
    _phoneButton->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPagesButtonSound);
        startPhoneChain();
    });
    _phoneHintLabel = createWidgetLabel("", 20);
    _phoneHintLabel->setTextColor(kPagesText);
    _phoneHintLabel->setPosition(Vec2(250, 70));
    accounts->addChild(_phoneHintLabel, 1);
    accounts->setVisible(false);
    _widgets.accountsPopup = accounts;
    (void)left;
    (void)bottom;
}

void UserInfoPanel::buildTitlesPage()
{
    // The page copies the info page's position, so buildTitlesPage must run after the info page
    // exists.
    _widgets.titlesPage = Node::create();
    _widgets.titlesPage->setPosition(_widgets.infoPage->getPosition());
    addChild(_widgets.titlesPage, 1);
    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(1040, 490));
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(Vec2(640, 40));
    _widgets.titlesPage->addChild(background);
    _obtainedTab = pagesSubTab(_widgets.titlesPage, "已获得", 180, 527);
    _missingTab = pagesSubTab(_widgets.titlesPage, "未获得", 300, 527);
    // Tapping a tab selects its list; selectTitlesList disables the selected tab, and that tab
    // then shows its selected picture.
    _obtainedTab->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPagesButtonSound);
        selectTitlesList(true);
    });
    _missingTab->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        playSoundEffect(kPagesButtonSound);
        selectTitlesList(false);
    });
    auto* head = createFrameScale9("scale9_list_head.png");
    head->setContentSize(Size(1000, 70));
    head->setAnchorPoint(Vec2(0.5f, 0));
    head->setPosition(Vec2(640, 440));
    _widgets.titlesPage->addChild(head, 1);
    const struct {
        const char* text;
        float x;
    } heads[] = {{"称号", 260}, {"时效", 440}, {"获得条件", 840}};
    // The column heads sit on the list head at fixed x positions, all at height 475.
    for (const auto& column : heads) {
        // Light and large enough on the dark list head.
        Label* label = createWidgetLabel(column.text, 24);
        label->setTextColor(Color4B(255, 250, 240, 255));
        label->setPosition(Vec2(column.x, 475));
        _widgets.titlesPage->addChild(label, 2);
    }
    // Both lists take the same place and size; selectTitlesList keeps exactly one of them visible.
    for (TitleListControl** list : {&_widgets.obtainedTitles, &_widgets.missingTitles}) {
        *list = TitleListControl::create();
        (*list)->setContentSize(Size(1000, 380));
        (*list)->setAnchorPoint(Vec2(0.5f, 1));
        (*list)->setPosition(Vec2(640, 440));
        (*list)->setBounceEnabled(true);
        (*list)->setScrollBarEnabled(false);
        _widgets.titlesPage->addChild(*list, 1);
    }
    // Only the obtained list reacts to selection, so a title not yet obtained can never be offered
    // for wearing.
    _widgets.obtainedTitles->addEventListener(ListView::ccListViewCallback([this](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END)
            onTitleSelected(int(_widgets.obtainedTitles->getCurSelectedIndex()));
    }));
    // The plate, the picture holder and the text all share the point (640, 580). The picture
    // holder and the text sit at z 2 over the plate.
    Sprite* plate = createFrameSprite("text_bg2.png");
    plate->setPosition(Vec2(640, 580));
    _widgets.titlesPage->addChild(plate, 1);
    _widgets.pageWornTitle = Node::create();
    _widgets.pageWornTitle->setPosition(Vec2(640, 580));
    _widgets.titlesPage->addChild(_widgets.pageWornTitle, 2);
    _pageWornText = createWidgetLabel("", 24);
    _pageWornText->setTextColor(kWornTitleText);
    _pageWornText->setPosition(Vec2(640, 580));
    _widgets.titlesPage->addChild(_pageWornText, 2);
    _titleHintLabel = createWidgetLabel("", 20);
    _titleHintLabel->setTextColor(kPagesText);
    _titleHintLabel->setAnchorPoint(Vec2(1, 0.5f));
    _titleHintLabel->setPosition(Vec2(1140, 560));
    _widgets.titlesPage->addChild(_titleHintLabel, 2);
    // The page starts on the obtained list and stays hidden until the titles tab is chosen.
    selectTitlesList(true);
    _widgets.titlesPage->setVisible(false);
}

void UserInfoPanel::buildFriendsPage()
{
    // The three relation lists must be created before this runs, because the loop dereferences
    // each of them.
    _widgets.friendsPage = Node::create();
    _widgets.friendsPage->setPosition(_widgets.infoPage->getPosition());
    addChild(_widgets.friendsPage, 1);
    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(940, 490));
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(Vec2(590, 60));
    _widgets.friendsPage->addChild(background);
    const char* names[] = {"我的好友", "好友申请", "黑名单"};
    RelationshipListControl* lists[] = {_widgets.friendList, _widgets.requestList, _widgets.blackList};
    for (int i = 0; i < 3; ++i) {
        // Tabs sit at x 180, 300 and 420, one per list.
        _friendTabs[i] = pagesSubTab(_widgets.friendsPage, names[i], 180 + 120.f * i, 547);
        // The index doubles as the FriendsList value, so the order of names, lists and the enum
        // must stay the same: friends, requests, blacklist.
        const auto which = FriendsList(i);
        _friendTabs[i]->addTouchEventListener([this, which](Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            playSoundEffect(kPagesButtonSound);
            selectFriendsList(which);
        });
        RelationshipListControl* list = lists[i];
        list->setAnchorPoint(Vec2(0.5f, 1));
        list->setPosition(Vec2(590, 520));
        list->setBounceEnabled(true);
        list->setScrollBarEnabled(false);
        // The call names ScrollView's listener explicitly, so scroll events, not list selection,
        // drive onListScroll.
        list->ScrollView::addEventListener(ScrollView::ccScrollViewCallback([this](Ref*, ScrollView::EventType type) {
            if (type == ScrollView::EventType::SCROLLING) onListScroll();
        }));
        _widgets.friendsPage->addChild(list, 1);
    }
    // The request badge is a child of the request tab and moves with it.
    _requestsBadge = createFrameSprite("button_notice_flag.png");
    _requestsBadge->setAnchorPoint(Vec2(0, 1));
    _requestsBadge->setPosition(Vec2(98, 45));
    _requestsBadge->setVisible(false);
    _friendTabs[kRequestsList]->addChild(_requestsBadge, 3);

    _widgets.friendsSlider = Slider::create();
    _widgets.friendsSlider->loadBarTexture(ResourceManager::getFrameName("slider_track.png"),
                                           Widget::TextureResType::PLIST);
    _widgets.friendsSlider->loadSlidBallTextures(ResourceManager::getFrameName("slider_ball.png"), "", "",
                                                 Widget::TextureResType::PLIST);
    _widgets.friendsSlider->loadProgressBarTexture(ResourceManager::getFrameName("slider_progress.png"),
                                                   Widget::TextureResType::PLIST);
    // Turned so that 0 is the top of the lists.
    _widgets.friendsSlider->setRotation(90);
    _widgets.friendsSlider->setPosition(Vec2(1100, 305));
    _widgets.friendsSlider->addEventListener([this](Ref*, Slider::EventType type) {
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED) onSliderEvent();
    });
    _widgets.friendsPage->addChild(_widgets.friendsSlider, 2);

    // The page starts on the friends list, with that tab disabled as the selected one.
    for (int i = 0; i < 3; ++i) pagesShow(lists[i], i == kFriendsList);
    for (int i = 0; i < 3; ++i) setWidgetEnabled(_friendTabs[i], i != kFriendsList);
    _widgets.friendsPage->setVisible(false);
}

// ---- tabs ----

void UserInfoPanel::selectTab(Tab tab)
{
    // Nothing happens before the panel and its info page are built. The current tab is disabled to
    // show it selected, and only its page is visible. Choosing the titles tab also marks the
    // titles as seen, which hides the badge.
    if (!isBuilt() || !_widgets.infoPage) return;
    _tab = tab;
    setWidgetEnabled(_infoTab, tab != Tab::information);
    setWidgetEnabled(_titlesTab, tab != Tab::titles);
    setWidgetEnabled(_friendsTab, tab != Tab::friends);
    pagesShow(_widgets.infoPage, tab == Tab::information);
    pagesShow(_widgets.titlesPage, tab == Tab::titles);
    pagesShow(_widgets.friendsPage, tab == Tab::friends);
    switch (tab) {
    case Tab::information: _title->setString("玩家信息"); break;
    case Tab::titles:
        _title->setString("成就称号");
        markTitlesSeen();
        break;
    case Tab::friends: _title->setString("好友"); break;
    }
}

void UserInfoPanel::openTitlesFromWornBox()
{
    // This is the same switch as selectTab(Tab::titles) without markTitlesSeen, so the titles
    // badge keeps its state.
    if (!isBuilt() || !_widgets.infoPage) return;
    _tab = Tab::titles;
    setWidgetEnabled(_infoTab, true);
    setWidgetEnabled(_titlesTab, false);
    setWidgetEnabled(_friendsTab, true);
    pagesShow(_widgets.infoPage, false);
    pagesShow(_widgets.titlesPage, true);
    pagesShow(_widgets.friendsPage, false);
    _title->setString("成就称号");
}

void UserInfoPanel::selectFriendsList(FriendsList list)
{
    // The range check also rejects kNoFriendsList. Each switch scrolls all three lists to the top,
    // sets the slider to 0, and asks again for the chosen list.
    if (!isBuilt() || !_widgets.friendsPage || list < kFriendsList || list > kBlacklist) return;
    RelationshipListControl* lists[] = {_widgets.friendList, _widgets.requestList, _widgets.blackList};
    for (int i = 0; i < 3; ++i) {
        pagesShow(lists[i], i == list);
        setWidgetEnabled(_friendTabs[i], i != list);
        lists[i]->jumpToTop();
    }
    _widgets.friendsSlider->setPercent(0);
    switch (list) {
    case kFriendsList: requestFriends(); break;
    case kRequestsList: requestFriendRequests(); break;
    default: requestBlacklist(); break;
    }
}

UserInfoPanel::FriendsList UserInfoPanel::visibleFriendsList() const
{
    const RelationshipListControl* lists[] = {_widgets.friendList, _widgets.requestList, _widgets.blackList};
    for (int i = 0; i < 3; ++i) {
        // The first visible list in index order wins; when none is visible, kNoFriendsList is
        // returned.
        if (lists[i] && lists[i]->isVisible()) return FriendsList(i);
    }
    return kNoFriendsList;
}

void UserInfoPanel::onSliderEvent()
{
    const FriendsList list = visibleFriendsList();
    if (list == kNoFriendsList || !_widgets.friendsSlider) return;
    RelationshipListControl* lists[] = {_widgets.friendList, _widgets.requestList, _widgets.blackList};
    // The slider moves the visible list to the same percent; onListScroll carries the list's
    // position back to the slider.
    lists[list]->jumpToPercentVertical(float(_widgets.friendsSlider->getPercent()));
}

void UserInfoPanel::onListScroll()
{
    const FriendsList list = visibleFriendsList();
    if (list == kNoFriendsList || !_widgets.friendsSlider) return;
    RelationshipListControl* lists[] = {_widgets.friendList, _widgets.requestList, _widgets.blackList};
    _widgets.friendsSlider->setPercent(lists[list]->getScrollPercent());
}

void UserInfoPanel::selectTitlesList(bool obtained)
{
    // When obtained is true, the obtained list shows and its tab is disabled as the selected one;
    // false does the reverse.
    pagesShow(_widgets.obtainedTitles, obtained);
    pagesShow(_widgets.missingTitles, !obtained);
    setWidgetEnabled(_obtainedTab, !obtained);
    setWidgetEnabled(_missingTab, obtained);
}

void UserInfoPanel::showPresentsPopup(bool shown)
{
    pagesShow(_widgets.presentsPopup, shown);
}

void UserInfoPanel::showAccountsPopup(bool shown)
{
    // The account name is refreshed only when the popup opens. The phone texts are refreshed on
    // every call, including a close.
    if (shown && _accountNameLabel && CGlobalUserInfo::instance)
        _accountNameLabel->setString(toUtf8String(boundedText(CGlobalUserInfo::instance->user().accountName, 16)));
    if (_phoneButton) _phoneButton->setTitleText(toUtf8String(_phoneText));
    if (_phoneHintLabel) _phoneHintLabel->setString(toUtf8String(_phoneHintText));
    pagesShow(_widgets.accountsPopup, shown);
}

// ---- titles ----

bool UserInfoPanel::isTitlesBadgeShown() const
{
    return _titlesBadge && _titlesBadge->isVisible();
}

void UserInfoPanel::updateTitlesBadge()
{
    if (!_titlesBadge) return;
    // The badge shows only on the player's own profile, and only when the owned title bits differ
    // from the mark saved for that user. For example, bits 0b101 against a saved 0b001 show it.
    // With no user id, the mark compared is 0.
    if (!_showsSelf) {
        _titlesBadge->setVisible(false);
        return;
    }
    const uint32_t id = loggedInUserId();
    const int32_t seen = id != 0 ? loadTitleMark(id) : 0;
    _titlesBadge->setVisible(int32_t(loggedInTitles()) != seen);
}

void UserInfoPanel::markTitlesSeen()
{
    // A failed write is ignored: the badge then shows again next time.
    saveTitleMark(loggedInUserId(), int32_t(loggedInTitles()));
    // The badge hides even when saving failed.
    pagesShow(_titlesBadge, false);
}

void UserInfoPanel::showWornTitleIn(Node* holder, uint8_t worn)
{
    if (!holder) return;
    // The holder is emptied on every call, so the previous picture never stays. Title 0 leaves it
    // hidden.
    holder->removeAllChildren();
    holder->setVisible(worn != 0);
    if (worn == 0) return;
    Sprite* picture = createFrameSprite(ItemManager::getGameTitleImageName(worn));
    Node* shown = picture;
    if (worn >= kFirstShiningWornTitle) {
        // Titles from kFirstShiningWornTitle up blink when a BlinkNode can be made; otherwise the
        // plain picture is shown.
        if (BlinkNode* shine = BlinkNode::create(picture)) shown = shine;
    }
    holder->addChild(shown);
}

void UserInfoPanel::refreshTitles()
{
    if (!_widgets.obtainedTitles || !_widgets.missingTitles) return;
    const uint32_t owned = _shown.titleBits;
    // The worn title is first corrected against the owned bits, so both holders and all three
    // texts use the same corrected id.
    _shown.wornTitle = shownWornTitle(owned, _shown.wornTitle);
    _shownWornTitle = _shown.wornTitle;
    showWornTitleIn(_widgets.infoWornTitle, _shownWornTitle);
    showWornTitleIn(_widgets.pageWornTitle, _shownWornTitle);
    const WornTitleTexts texts = wornTitleTexts(owned, _shownWornTitle, _showsSelf);
    _wornTitleText = texts.infoText;
    _titleHint = texts.hint;
    // These three labels are set without null checks, so refreshTitles needs the info page and the
    // titles page built.
    _infoWornText->setString(texts.infoText);
    _pageWornText->setString(texts.pageText);
    _titleHintLabel->setString(texts.hint);

    // Both lists are rebuilt from scratch on each call.
    _widgets.obtainedTitles->removeAllItems();
    _widgets.missingTitles->removeAllItems();
    const ItemManager* catalogue = ItemManager::instance;
    const TitleWalk walk = walkTitles(owned, [catalogue](uint16_t id) -> const tagUniqueItemInfo* {
        return catalogue ? catalogue->findGameTitleItem(id) : nullptr;
    });
    for (const tagTitleInfo& title : walk.obtained) _widgets.obtainedTitles->addItem(title);
    for (const tagTitleInfo& title : walk.missing) _widgets.missingTitles->addItem(title);
    if (_showsSelf) {
        // Remaining days are asked only for limited titles on the player's own profile. The
        // TitleDays reply then writes them into the obtained list.
        for (uint8_t id : walk.limitedObtained) _requests.queryTitleDays(id);
    }
    updateTitlesBadge();
}

void UserInfoPanel::onTitleSelected(int row)
{
    // Only the player's own titles can be chosen. The title id is kept in _menuTitle because the
    // menu callback reports only the item tag.
    if (!_showsSelf || !_widgets.obtainedTitles) return;
    const tagTitleInfo* title = _widgets.obtainedTitles->getItemData(row);
    if (!title) return;
    _menuTitle = title->id;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return;
    menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "佩戴该称号", 1, kPagesMenuText);
    menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "不显示任何称号", 2, kPagesMenuText);
    menu->setCallback([this](int tag) { onTitleMenu(tag); });
    addChild(menu, kProfileMenuZ);
}

void UserInfoPanel::onTitleMenu(int tag)
{
    if (!_showsSelf) return;
    // Tag 1 wears the remembered title, and tag 2 sends 0, which showWornTitleIn shows as no
    // title.
    if (tag == 1) {
        sendWornTitle(_menuTitle);
    } else if (tag == 2) {
        sendWornTitle(0);
    }
}

void UserInfoPanel::sendWornTitle(uint8_t titleId)
{
    IPlazaRequester* plaza = getRequester();
    if (!plaza) return;
    // While a room holds an own user, the request goes through the room with that user's id.
    // Otherwise it goes to the plaza with the signed-in id, and without either nothing is sent.
    TitleRequest request{};
    request.titleId = titleId;
    // While the room is shown the room's own user wears it there, and the
    // room tells the other players.
    if (const tagUserData* roomOwn = plaza->roomOwnUserData()) {
        request.ownId = roomOwn->userId;
        plaza->sendRoomRequest(profilemain::kUser, ProfileUserSub::RoomWearTitle, &request, sizeof request);
        return;
    }
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.ownId = *signedIn;
    sendRequest(profilemain::kUser, ProfileUserSub::WearTitle, &request, sizeof request);
}

// ---- buttons ----

void UserInfoPanel::onButton(Ref* sender, int type)
{
    // The sender pointer is compared with each button, so a touch from any other widget only plays
    // the sound.
    if (Widget::TouchEventType(type) != Widget::TouchEventType::ENDED) return;
    playSoundEffect(kPagesButtonSound);
    IPlazaRequester* plaza = getRequester();
    if (sender == _titleBox) {
        openTitlesFromWornBox();
    } else if (sender == _recordsButton) {
        if (plaza) plaza->queryUserManuals(_shown.userId);
    } else if (sender == _presentsButton) {
        onPresentsButton();
    } else if (sender == _accountsButton) {
        showAccountsPopup(true);
    } else if (sender == _addFriendButton) {
        _requests.requestFriendship(_shown.userId);
    } else if (sender == _messageButton) {
        startMessageChain();
    } else if (sender == _renamePencil) {
        startGameNameChain();
    } else if (sender == _signaturePencil) {
        startSignatureChain();
    } else if (sender == _goldPlus) {
        if (plaza) plaza->openStoreCategory(5);
    } else if (sender == _silverPlus) {
        if (plaza) plaza->openStoreCategory(4);
    }
}

void UserInfoPanel::onPresentsButton()
{
    // Nothing happens without a signed-in user. On the player's own profile, the popup opens
    // straight away, presents are requested, and the notice clears. On another profile, a two-item
    // menu opens instead.
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    const uint32_t own = *signedIn;
    if (_shown.userId == own) {
        showPresentsPopup(true);
        requestPresents();
        setPresentNoticeFlag(false);
        return;
    }
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return;
    menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "悄悄赠送礼物", 1, kPagesMenuText);
    menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "收到的礼物", 2, kPagesMenuText);
    menu->setName("PresentMenu");
    menu->setCallback([this](int tag) { onPresentMenu(tag); });
    addChild(menu, kProfileMenuZ);
}

void UserInfoPanel::onPresentMenu(int tag)
{
    IPlazaRequester* plaza = getRequester();
    // Tag 1 builds one (item id, count) pair per present number from kFirstPresentItem to
    // kLastPresentItem inclusive. The count is looked up by the bare number, while the id adds
    // kPresentItemBase.
    if (tag == 1) {
        if (!plaza) return;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        for (uint16_t item = kFirstPresentItem; item <= kLastPresentItem; ++item)
            items.emplace_back(kPresentItemBase + item, plaza->getItemCount(item));
        plaza->openPresentStrip(_shown.userId, items);
    } else if (tag == 2) {
        showPresentsPopup(true);
        requestPresents();
    }
}

// ---- chains ----

void UserInfoPanel::clearChainTexts()
{
    // All three chain buffers are wiped, whichever chain is running.
    profilechain::wipeText(_chainOld);
    profilechain::wipeText(_chainNew);
    profilechain::wipeText(_chainDigest);
}

void UserInfoPanel::queueTextPopup(const std::u16string& title, uint32_t maxLength,
                                   const std::function<void(UserInfoPanel*, const std::u16string&)>& step, bool digits)
{
    PopupStringEdit* popup = PopupStringEdit::create(title, maxLength, false);
    if (!popup) return;
    if (digits && popup->getEditBox()) popup->getEditBox()->setInputMode(EditBox::InputMode::NUMERIC);
    // Typed passwords are not shown on screen.
    if (maxLength == profilechain::kOldPasswordMax || title == u"请输入新密码" || title == u"请再次输入新密码") {
        if (popup->getEditBox()) popup->getEditBox()->setInputFlag(EditBox::InputFlag::PASSWORD);
    }
    // Only OK goes on; cancel and the auto-close end the chain silently.
    popup->setCallback([this, popup, step](int result) {
        if (result != PopupLayer::kResultOk) {
            clearChainTexts();
            return;
        }
        // step receives the panel and the typed text, and usually queues the next popup of the
        // chain.
        step(this, popup->getText());
    });
    queuePopup(popup);
}

void UserInfoPanel::startPasswordChain()
{
    // The password chain runs old, then new, then repeat. Each step checks its input, and a
    // refusal wipes the buffers and shows the reason.
    clearChainTexts();
    queueTextPopup(u"请输入原密码", profilechain::kOldPasswordMax,
                   [](UserInfoPanel* panel, const std::u16string& text) { panel->onOldPasswordEntered(text); });
}

void UserInfoPanel::onOldPasswordEntered(const std::u16string& text)
{
    const std::u16string refusal = profilechain::checkOldPassword(text);
    if (!refusal.empty()) {
        clearChainTexts();
        showToast(refusal);
        return;
    }
    // The old password is kept until the repeat step turns it into a digest.
    _chainOld = text;
    queueTextPopup(u"请输入新密码", profilechain::kNewPasswordMax,
                   [](UserInfoPanel* panel, const std::u16string& typed) { panel->onNewPasswordEntered(typed); });
}

void UserInfoPanel::onNewPasswordEntered(const std::u16string& text)
{
    // Reaching this step without a stored old password does nothing.
    if (_chainOld.empty()) return;
    const std::u16string refusal = profilechain::checkNewPassword(text);
    if (!refusal.empty()) {
        clearChainTexts();
        showToast(refusal);
        return;
    }
    _chainNew = text;
    queueTextPopup(u"请再次输入新密码", profilechain::kNewPasswordMax,
                   [](UserInfoPanel* panel, const std::u16string& typed) { panel->onRepeatPasswordEntered(typed); });
}

void UserInfoPanel::onRepeatPasswordEntered(const std::u16string& text)
{
    if (_chainOld.empty() || _chainNew.empty()) return;
    const std::u16string refusal = profilechain::checkRepeatPassword(_chainNew, text);
    if (!refusal.empty()) {
        clearChainTexts();
        showToast(refusal);
        return;
    }
    // Both digests are made before the wipe below. The request is sent only when both are
    // non-empty, and the local copies are wiped afterwards.
    std::u16string newDigest = profilechain::digestOf(_chainNew);
    std::u16string oldDigest = profilechain::digestOf(_chainOld);
    // The typed texts go before anything is sent; only the new digest is kept.
    clearChainTexts();
    if (!newDigest.empty() && !oldDigest.empty()) _requests.changePassword(newDigest, oldDigest);
    profilechain::wipeText(newDigest);
    profilechain::wipeText(oldDigest);
}

void UserInfoPanel::startPhoneChain()
{
    clearChainTexts();
    queueTextPopup(u"请输入登录密码", profilechain::kLoginPasswordMax,
                   [](UserInfoPanel* panel, const std::u16string& text) { panel->onLoginPasswordEntered(text); });
}

void UserInfoPanel::onLoginPasswordEntered(const std::u16string& text)
{
    // An empty entry stops the chain without a toast.
    if (text.empty()) return;
    std::u16string digest = profilechain::digestOf(text);
    const std::u16string stored =
        CGlobalUserInfo::instance ? boundedText(CGlobalUserInfo::instance->user().passwordDigest, 33) : u"";
    // The digest of the typed password must match the stored digest, read as at most 33 units. The
    // local digest is wiped on both paths once used.
    const std::u16string refusal = profilechain::checkLoginDigest(digest, stored);
    if (!refusal.empty()) {
        profilechain::wipeText(digest);
        clearChainTexts();
        showToast(refusal);
        return;
    }
    _chainDigest = digest;
    profilechain::wipeText(digest);
    queueTextPopup(
        u"请输入要绑定的手机号码", profilechain::kPhoneDigits,
        [](UserInfoPanel* panel, const std::u16string& typed) { panel->onPhoneNumberEntered(typed); }, true);
}

void UserInfoPanel::onPhoneNumberEntered(const std::u16string& text)
{
    const std::u16string refusal = profilechain::checkPhoneNumber(text);
    // A missing digest also ends the chain, but only a refusal shows a toast.
    if (!refusal.empty() || _chainDigest.empty()) {
        clearChainTexts();
        if (!refusal.empty()) showToast(refusal);
        return;
    }
    // The digest is copied before clearChainTexts wipes _chainDigest; without the copy, bindPhone
    // would get an empty digest.
    const std::u16string digest = _chainDigest;
    clearChainTexts();
    _requests.bindPhone(text, digest);
}

void UserInfoPanel::startSignatureChain()
{
    clearChainTexts();
    queueTextPopup(u"请输入新的个性签名", profilechain::kSignatureMax,
                   [](UserInfoPanel* panel, const std::u16string& text) { panel->onSignatureEntered(text); });
}

void UserInfoPanel::onSignatureEntered(const std::u16string& text)
{
    const std::u16string refusal =
        profilechain::checkSignature(text, textCleanCheck ? textCleanCheck : TextCleanCheck(resourceTextClean));
    if (!refusal.empty()) {
        showToast(refusal);
        return;
    }
    _requests.changeSignature(text);
}

void UserInfoPanel::startGameNameChain()
{
    clearChainTexts();
    IPlazaRequester* plaza = getRequester();
    // When the plaza opens its rename strip, that strip takes over. Otherwise, including when
    // there is no plaza, the name is asked for directly.
    const uint32_t cards = plaza ? plaza->getItemCount(kRenameCard) : 0;
    if (plaza && plaza->openRenameStrip(kRenameCardItem, cards)) return;
    askNewGameName();
}

void UserInfoPanel::askNewGameName()
{
    queueTextPopup(u"请输入新的游戏名", profilechain::kGameNameMax,
                   [](UserInfoPanel* panel, const std::u16string& text) { panel->onGameNameEntered(text); });
}

void UserInfoPanel::onGameNameEntered(const std::u16string& text)
{
    const std::u16string current =
        CGlobalUserInfo::instance ? boundedText(CGlobalUserInfo::instance->user().nickname, 11) : u"";
    // The current nickname, read as at most 11 units, is passed to the check with the new name.
    const std::u16string refusal =
        profilechain::checkGameName(text, current, textCleanCheck ? textCleanCheck : TextCleanCheck(resourceTextClean));
    if (!refusal.empty()) {
        showToast(refusal);
        return;
    }
    _requests.changeGameName(text);
}

void UserInfoPanel::startMessageChain()
{
    // This chain does not clear the chain texts first, since it stores none of its own.
    queueTextPopup(u"发送消息", profilechain::kMessageMax,
                   [](UserInfoPanel* panel, const std::u16string& text) { panel->onMessageEntered(text); });
}

void UserInfoPanel::onMessageEntered(const std::u16string& text)
{
    const std::u16string refusal =
        profilechain::checkMessage(text, textCleanCheck ? textCleanCheck : TextCleanCheck(resourceTextClean));
    if (!refusal.empty()) {
        showToast(refusal);
        return;
    }
    // The target is whoever is shown when the text is confirmed, not when the popup opened.
    _requests.sendMessage(_shown.userId, text);
}
