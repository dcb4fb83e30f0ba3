/*
 * Builds and drives a three-tab guide panel: a basic tab that pages through tutorial positions on
 * a board, a rules tab that fills a text list from per-page CSV files, and an advanced tab whose
 * lecture list is filled from a server reply. Every button funnels into onButton, which dispatches
 * by sender pointer. The shared _tutorial object holds the level index and the pending/done state,
 * and onButton consults it to decide whether leaving should first ask to skip. While the tutorial
 * is pending, updateGuideHints hides the tabs and the rope and places an animated hint.
 * refreshGuideState and updateGuideHints return early until the pages exist, because both touch
 * widgets created in initUI.
 */
#include "features/records/GuidePanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIScrollView.h"
#include "features/records/LectureListControl.h"
#include "game/board/ChessBoard.h"
#include "widgets/AboveLayer.h"
#include "widgets/FrameAnimation.h"
#include "widgets/PopupMessage.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"
#include "widgets/tagTextItem.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

#pragma pack(push, 1)
// Sent as raw bytes by requestLectures; the packing removes the padding between the two fields, so
// the layout is exactly 4 + 2 bytes.
struct LectureListRequest {
    uint32_t userId;
    uint16_t count; // always 10
};
#pragma pack(pop)
static_assert(sizeof(LectureListRequest) == 6, "the lecture request is 6 bytes");

const Color3B kGuideBrown(108, 49, 10);
constexpr uint16_t kGuideButtonSound = 8;
// The teacher, the lecture pictures and the rules picture come from the plaza's atlas.
constexpr unsigned kGuidePlazaAtlas = 5;
// Indexed by the tab constants in switchPage; entry 0 is also the title shown when the panel is
// first built.
const char* const kGuideTitles[3] = {"基础指引", "规则介绍", "进阶讲座"};
// The order matches _ruleButtons: button i shows name i and carries tag kFirstRulePage + i, and
// onButton reads that tag as the rule page to load.
const char* const kRuleNames[GuidePanel::kRuleButtons] = {
    "无禁手一手交换规则", "三手交换五手多打规则", "三手交换五手两打规则", "索索夫规则", "塔拉-山口规则",
    "连换规则",           "无禁手二次交换规则",   "民间无禁手规则"};

Label* guideLabel(const std::string& text, float size, const Color3B& colour = kGuideBrown)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    return label;
}

Button* guideTitledButton(const std::string& frame, const std::string& title, float size)
{
    Button* button = createButton(frame, frame, "");
    button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(size);
    button->setTitleText(title);
    return button;
}

} // namespace

// Only ENDED touches reach onButton, so a press that is cancelled or dragged away triggers
// nothing.
Button* GuidePanel::wireGuideButton(Button* button)
{
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

void GuidePanel::initUI()
{
    setPanelSize(Size(1280, 720));
    // The atlas is loaded before any frame sprite below is created, since the teacher, lecture and
    // rules pictures come from it.
    ResourceManager::getInstance()->loadAtlas(kGuidePlazaAtlas);

    const float left = panelLeft(), right = panelRight(), top = panelTop(), bottom = panelBottom();
    PanelChrome chrome;
    chrome.title = kGuideTitles[0];
    chrome.titleColour = Color4B(118, 74, 44, 255);
    chrome.closePressed = "panel_close.png";
    // Closing goes through onButton so that it gets the same skip question as the close button.
    chrome.onClose = [this] { onButton(_closeButton); };
    chrome.outside = OutsideTouch::Calls;
    chrome.onOutsideTouch = [this] { onOutsideTouch(); };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;
    const char* tabNames[3] = {"基\n础", "规\n则", "进\n阶"};
    for (int i = 0; i < 3; ++i) {
        Button* tab = wireGuideButton(createButton("tag1_normal.png", "tag1_selected.png", "tag1_selected.png"));
        tab->setTitleFontName(kWidgetFont);
        tab->setTitleFontSize(26);
        tab->setTitleColor(Color3B(85, 57, 35));
        tab->setTitleText(tabNames[i]);
        // The tabs stack 133 units apart down the right edge: y is top−171, top−304 and top−437.
        tab->setPosition(Vec2(right - 44, top - 171 - 133.0f * i));
        addChild(tab, 1);
        _tabs[i] = tab;
        Layout* page = Layout::create();
        page->setContentSize(Size(1280, 720));
        page->setAnchorPoint(Vec2(0, 0));
        // Each page's origin sits at the panel's bottom-left, so children use 1280×720 panel
        // coordinates.
        page->setPosition(Vec2(left, bottom));
        addChild(page, 0);
        _pages[i] = page;
    }
    _rope = createFrameSprite("tag1_rope_x3.png");
    _rope->setAnchorPoint(Vec2(0.5f, 1));
    _rope->setPosition(Vec2(right - 44, top - 80));
    addChild(_rope, 2);

    // The basic page: the board, the position's title and explanation, the page buttons.
    Node* basic = _pages[kBasicTab];
    // Two backings in the right column: a 90-high title box with its top at 635, and a 500-high
    // text box with its top at 540.
    for (const auto& [size, y] : {std::pair<Size, float>{Size(520, 90), 635}, {Size(520, 500), 540}}) {
        Scale9Sprite* back = createFrameScale9("scale9_text_bg1.png");
        back->setContentSize(size);
        back->setAnchorPoint(Vec2(0.5f, 1));
        back->setPosition(Vec2(940, y));
        basic->addChild(back, 0);
    }
    _pageLabel = Label::createWithBMFont("num.fnt", "");
    // Falls back to a plain label if the bitmap font fails to load.
    if (!_pageLabel) _pageLabel = guideLabel("", 24);
    _pageLabel->setColor(Color3B::YELLOW);
    _pageLabel->setPosition(Vec2(940, 85));
    basic->addChild(_pageLabel, 90);
    _previousButton = wireGuideButton(createButton("page_previous.png", "page_previous.png", ""));
    _nextButton = wireGuideButton(createButton("page_next.png", "page_next.png", ""));
    _previousButton->setPosition(Vec2(860, 85));
    _nextButton->setPosition(Vec2(1020, 85));
    for (Button* button : {_previousButton, _nextButton}) {
        button->setPressedActionEnabled(true);
        basic->addChild(button, 90);
    }
    _levelTitle = guideLabel("", 30);
    _levelTitle->setDimensions(480, 100);
    // Centred in its box: at the top its first line rose over the backing's frame.
    _levelTitle->setVerticalAlignment(TextVAlignment::CENTER);
    _levelTitle->setPosition(Vec2(940, 590));
    basic->addChild(_levelTitle, 20);
    _levelText = guideLabel("", 24);
    _levelText->setDimensions(480, 460);
    _levelText->setAnchorPoint(Vec2(0.5f, 1));
    _levelText->setPosition(Vec2(940, 505));
    basic->addChild(_levelText, 20);
    _board = ChessBoard::create();
    _board->controller = this;
    // The scale 600/720 fits the board into the 600×600 box at the left of the page.
    _board->setBoardScale(600.0f / 720.0f);
    _board->setContentSize(Size(600, 600));
    _board->setAnchorPoint(Vec2(0, 0));
    _board->setPosition(Vec2(60, 40));
    _board->directClick = true;
    _board->setClickMask(0);
    _board->setShowNumbers(false);
    basic->addChild(_board, 20);

    // The advanced page: the lectures.
    Node* advanced = _pages[kAdvancedTab];
    Sprite* lecturer = createFrameSprite("room_type_image3.png");
    lecturer->setScale(1.2f);
    lecturer->setPosition(Vec2(250, 360));
    advanced->addChild(lecturer);
    Scale9Sprite* listBack = createFrameScale9("scale9_panel_bg3.png");
    listBack->setContentSize(Size(780, 570));
    listBack->setAnchorPoint(Vec2(0, 0));
    listBack->setPosition(Vec2(420, 50));
    advanced->addChild(listBack);
    _lectureList = LectureListControl::create();
    _lectureList->setDirection(ScrollView::Direction::VERTICAL);
    _lectureList->setScrollBarEnabled(false);
    _lectureList->setBounceEnabled(true);
    _lectureList->setContentSize(Size(740, 530));
    _lectureList->setAnchorPoint(Vec2(0, 0));
    _lectureList->setPosition(Vec2(440, 70));
    advanced->addChild(_lectureList, 1);

    // The welcome overlay.
    AboveLayer* overlay = AboveLayer::create();
    overlay->setContentSize(Size(1280, 720));
    overlay->setAnchorPoint(Vec2(0, 0));
    overlay->setPosition(Vec2(0, 0));
    addChild(overlay, 90);
    _overlay = overlay;
    // The window size is divided by uiScale so that the grey layer covers the whole window in the
    // panel's own units.
    const Size window = Director::getInstance()->getWinSize() / uiScale;
    LayerColor* grey = LayerColor::create(Color4B(100, 100, 100, 125), window.width, window.height);
    overlay->addChild(grey, 0);
    const Vec2 centre(designCenterX, designCenterY);
    _teacher = createFrameSprite("tutorial_teacher.png");
    _teacher->setFlippedX(true);
    _teacher->setPosition(centre + Vec2(-300, -50));
    overlay->addChild(_teacher, 3);
    Scale9Sprite* bubble = createFrameScale9("scale9_text_bg5.png");
    bubble->setContentSize(Size(660, 200));
    bubble->setPosition(centre + Vec2(50, -100));
    overlay->addChild(bubble, 1);
    Label* greeting = guideLabel("新来的朋友您好！让我带您了解一下五子棋的基本玩法吧？", 30, Color3B::YELLOW);
    greeting->setDimensions(400, 100);
    greeting->setPosition(centre + Vec2(50, -80));
    overlay->addChild(greeting, 1);
    _okButton = wireGuideButton(guideTitledButton("std_btn_2x.png", "好啊", 30));
    _skipButton = wireGuideButton(guideTitledButton("std_btn_2x.png", "跳过", 30));
    _okButton->setPosition(Vec2(780, designCenterY - 150));
    _skipButton->setPosition(Vec2(600, designCenterY - 150));
    for (Button* button : {_okButton, _skipButton}) {
        button->setScale(0.8f);
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.1f);
        button->setTitleColor(Color3B::WHITE);
        if (Label* title = button->getTitleRenderer()) {
            title->enableOutline(Color4B(108, 49, 10, 255), 2);
            title->setAdditionalKerning(5);
        }
        overlay->addChild(button, 2);
    }

    // Must come after the tabs, pages and overlay exist, because refreshGuideState shows the basic
    // page and sets the overlay's visibility from the pending state.
    refreshGuideState();
    // The number of levels is found by probing which level files exist.
    _tutorial.setLevelCount(GuideTutorial::countLevels(
        [](const std::string& name) { return FileUtils::getInstance()->isFileExist(name); }));
    // Needs the board and labels created above, and the level count set first, so the page label
    // reads "1 / N".
    loadLevel(0);

    // The rules page: eight rule buttons and the text of the chosen page.
    Node* rules = _pages[kRulesTab];
    Scale9Sprite* buttonsBack = createFrameScale9("scale9_text_bg1.png");
    buttonsBack->setContentSize(Size(360, 600));
    buttonsBack->setAnchorPoint(Vec2(0, 0));
    buttonsBack->setPosition(Vec2(80, 40));
    rules->addChild(buttonsBack);
    Sprite* split = createFrameSprite("panel_split.png");
    split->setAnchorPoint(Vec2(0, 0));
    split->setPosition(Vec2(460, 27));
    rules->addChild(split);
    ScrollView* buttons = ScrollView::create();
    buttons->setDirection(ScrollView::Direction::VERTICAL);
    buttons->setBounceEnabled(true);
    buttons->setScrollBarEnabled(false);
    buttons->setContentSize(Size(360, 560));
    buttons->setInnerContainerSize(Size(360, 660));
    buttons->setAnchorPoint(Vec2(0, 0));
    buttons->setPosition(Vec2(80, 60));
    rules->addChild(buttons, 1);
    for (int i = 0; i < kRuleButtons; ++i) {
        Button* button = wireGuideButton(createButton("std_btn_6x_light.png", "std_btn_6x.png", "std_btn_6x.png"));
        // This tag is all onButton uses to recognise a rule button, so it must stay at 1 or above.
        button->setTag(kFirstRulePage + i);
        // Eight buttons 80 apart run from y 610 down to 50, inside a 660-high inner container that
        // scrolls in a 560-high view.
        button->setPosition(Vec2(180, 610 - 80.0f * i));
        button->setPressedActionEnabled(true);
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(24);
        button->setTitleColor(kGuideBrown);
        button->setTitleText(kRuleNames[i]);
        rimButtonTitle(button);
        buttons->addChild(button);
        _ruleButtons[i] = button;
    }
    buttons->jumpToTop();
    Scale9Sprite* textBack = createFrameScale9("scale9_panel_bg3.png");
    textBack->setContentSize(Size(680, 560));
    textBack->setAnchorPoint(Vec2(0.5f, 0));
    textBack->setPosition(Vec2(830, 50));
    rules->addChild(textBack);
    _rulesPicture = createFrameSprite("room_type_image4.png");
    _rulesPicture->setScale(1.2f);
    _rulesPicture->setPosition(Vec2(830, 330));
    rules->addChild(_rulesPicture, 1);
    _rulesList = TextListControl::create();
    _rulesList->rowWidth = 600;
    _rulesList->setBounceEnabled(true);
    _rulesList->setDirection(ScrollView::Direction::VERTICAL);
    _rulesList->setScrollBarEnabled(false);
    _rulesList->setContentSize(Size(600, 500));
    _rulesList->setAnchorPoint(Vec2(0.5f, 0));
    _rulesList->setPosition(Vec2(830, 80));
    rules->addChild(_rulesList, 1);

    // Runs last because it enables the _ruleButtons and places the hint relative to _nextButton,
    // both of which must already exist.
    updateGuideHints();
}

void GuidePanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // The pending state is reread on every show or hide, so the hints reflect any progress made
    // elsewhere.
    _tutorial.refreshPending();
    if (visible) updateGuideHints();
}

void GuidePanel::refreshGuideState()
{
    _tutorial.refreshPending();
    // Returns only when the panel is unbuilt and the pages are missing; during initUI the pages
    // already exist, so the reset still runs.
    if (!isBuilt() && !_pages[0]) return;
    for (int i = 0; i < 3; ++i) {
        _tabs[i]->setEnabled(i != kBasicTab);
        _pages[i]->setVisible(i == kBasicTab);
    }
    // The welcome overlay is shown only while the tutorial is pending.
    _overlay->setVisible(_tutorial.pending());
    // Clears the current rule page so that updateGuideHints no longer marks any rule button as
    // current.
    _rulePage = 0;
}

void GuidePanel::switchPage(int tab, const char* title)
{
    for (int i = 0; i < 3; ++i) {
        _tabs[i]->setEnabled(i != tab);
        _pages[i]->setVisible(i == tab);
    }
    _titleLabel->setString(title);
    // Leaving or re-entering a tab restarts the tutorial index and empties the board, so returning
    // to the basic tab begins at level 0.
    _tutorial.restart();
    clearLevel();
    _rulePage = 0;
}

void GuidePanel::askSkip()
{
    PopupMessage* box = PopupMessage::create(u"消息", u"是否跳过新手指导？", 2, 30);
    if (!box) return;
    box->setCallback([this](int result) {
        // Only a Yes answer marks the tutorial done and hides the panel; any other answer leaves
        // everything as it was.
        if (result != PopupMessage::kResultYes) return;
        _tutorial.markDone();
        show(false);
    });
    queuePopup(box);
}

void GuidePanel::onOutsideTouch()
{
    // _tutorial decides whether a touch outside the panel asks to skip or simply closes.
    if (_tutorial.answerFor(GuideTutorial::Action::TouchOutside) == GuideTutorial::Answer::AskSkip)
        askSkip();
    else
        show(false);
}

void GuidePanel::onButton(Ref* sender)
{
    playSoundEffect(kGuideButtonSound);
    // The click sound plays even when the panel is not built yet, and nothing else does.
    if (!isBuilt()) return;
    using Action = GuideTutorial::Action;
    const auto asks = [this](Action action) { return _tutorial.answerFor(action) == GuideTutorial::Answer::AskSkip; };
    if (sender == _closeButton) {
        if (asks(Action::Close))
            askSkip();
        else
            show(false);
    } else if (sender == _tabs[kBasicTab]) {
        switchPage(kBasicTab, kGuideTitles[kBasicTab]);
        loadLevel(0);
    } else if (sender == _tabs[kRulesTab]) {
        if (asks(Action::RulesTab)) return askSkip();
        switchPage(kRulesTab, kGuideTitles[kRulesTab]);
        loadRulePage(0);
        updateGuideHints();
    } else if (sender == _tabs[kAdvancedTab]) {
        if (asks(Action::AdvancedTab)) return askSkip();
        switchPage(kAdvancedTab, kGuideTitles[kAdvancedTab]);
        updateGuideHints();
        requestLectures();
    } else if (sender == _previousButton) {
        // Steps back only when the earlier level file exists and loads; at index 0 nothing
        // happens.
        if (_tutorial.index() > 0 && loadLevel(_tutorial.index() - 1)) _tutorial.previous();
    } else if (sender == _nextButton) {
        // The index advances only after the next file exists, so Next at the last level does
        // nothing.
        if (!loadLevel(_tutorial.index() + 1)) return;
        _tutorial.next();
        if (!_tutorial.atLast()) {
            updateGuideHints();
        } else if (Node* hint = getChildByName("Hint")) {
            // The last position: the tutorial is done, the hint moves to the way out.
            hint->setPosition(_closeButton->getPosition() + Vec2(5, 5));
        }
        // Rereads the pending state after advancing, since reaching the last level can change it.
        _tutorial.refreshPending();
    } else if (sender == _okButton) {
        _overlay->setVisible(false);
    } else if (sender == _skipButton) {
        _overlay->setVisible(false);
        _tutorial.markDone();
        show(false);
    } else if (auto* node = dynamic_cast<Node*>(sender); node && node->getTag() >= 1) {
        _rulePage = unsigned(node->getTag());
        loadRulePage(_rulePage);
    }
}

void GuidePanel::updateGuideHints()
{
    if (!isBuilt() && !_pages[0]) return;
    const bool pending = _tutorial.pending();
    _rope->setVisible(!pending);
    for (Button* tab : _tabs) tab->setVisible(!pending);
    // The old hint is removed first so that repeated calls never stack animations.
    if (Node* old = getChildByName("Hint")) old->removeFromParent();
    if (pending) {
        if (Sprite* hint = playFrameAnimation("prehit.plist", "prehit", 0, 0.1f)) {
            hint->setName("Hint");
            // The next button lives on the basic page, whose origin is offset by panelLeft and
            // panelBottom, while the hint is the panel's child; so the hint lands at (1020 + left,
            // 85 + bottom).
            hint->setPosition(_nextButton->getPosition() + Vec2(panelLeft(), panelBottom()));
            addChild(hint, 90);
        }
    } else {
        _overlay->setVisible(false);
    }
    // The button whose tag equals _rulePage is disabled to mark the page on show; all others stay
    // enabled.
    for (int i = 0; i < kRuleButtons; ++i) _ruleButtons[i]->setEnabled(_rulePage != unsigned(kFirstRulePage + i));
}

void GuidePanel::clearLevel()
{
    // _game is reset even before the board exists, so the move state never outlives a level.
    _game.Reset();
    if (!_board) return;
    _board->clear();
    _pageLabel->setString("");
    _levelTitle->setString("");
    _levelText->setString("");
}

bool GuidePanel::loadLevel(int index)
{
    // A missing file returns before clearing, so the board keeps the level it is showing; a file
    // that exists but fails to parse still clears it.
    if (!FileUtils::getInstance()->isFileExist(GuideTutorial::levelFile(index))) return false;
    clearLevel();
    // A file that breaks the container's rules shows an empty position.
    const std::optional<CmRecordFile> file = GuideTutorial::loadLevel(index);
    if (file) {
        _board->editCells([&](ChessBoardModel& cells) {
            uint8_t shown = 0;
            for (const tagStoneInfo& record : file->records) {
                // Passes only update _game and place nothing on the board.
                if (record.colour == kPassBlack || record.colour == kPassWhite) {
                    _game.Pass(record.colour == kPassBlack);
                } else if (record.colour >= 65 && record.colour <= 90) {
                    _game.SetStone(record.x, record.y, record.colour);
                    cells.cells[boardIndex(record.x, record.y)] = {record.colour, 255};
                } else {
                    // PlaceStone returning 0 means the stone was not placed and the record is
                    // skipped; shown keeps the last number placed, which becomes moveCount.
                    const uint16_t number = _game.PlaceStone(record.x, record.y, record.colour);
                    if (number == 0) continue;
                    cells.cells[boardIndex(record.x, record.y)] = {record.colour, uint8_t(number)};
                    shown = uint8_t(number);
                }
            }
            cells.moveCount = shown;
        });
        _board->redraw();
        _levelTitle->setString(toUtf8String(file->text1));
        _levelText->setString(toUtf8String(file->text2));
    }
    const int count = _tutorial.levelCount();
    // With index 2 and 12 levels the label reads "3 / 12"; a count of 0 leaves it empty.
    _pageLabel->setString(count >= 1 ? std::to_string(index + 1) + " / " + std::to_string(count) : "");
    return true;
}

bool GuidePanel::loadRulePage(unsigned page)
{
    // The panel is shown before the list is rebuilt; show(true) also refreshes the hints.
    show(true);
    _rulesList->removeAll();
    // Only pages 1 to 25 have text. Any other page, including page 0 from the rules tab, shows the
    // picture instead.
    if (page < 1 || page > 25) {
        _rulesPicture->setVisible(true);
        return false;
    }
    _rulesPicture->setVisible(false);
    // Page 3 reads introduction_3.csv.
    const std::string file = "introduction_" + std::to_string(page) + ".csv";
    if (!FileUtils::getInstance()->isFileExist(file)) return false;
    ValueVector rows;
    loadCSVFile(file, rows, true);
    // Fewer than two rows adds nothing; row 0 is skipped, just as in the other table readers.
    if (rows.size() < 2) return false;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].getType() == Value::Type::MAP) _rulesList->addItem(textItemFromRow(rows[i].asValueMap()));
    // The hints are refreshed again so that the button of the newly loaded page is disabled.
    updateGuideHints();
    return true;
}

void GuidePanel::requestLectures()
{
    // Sends user id 0 when no global user info exists; the count is always 10.
    LectureListRequest request{CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0, 10};
    sendRequest(lectures::kMain, lectures::kSub, &request, sizeof request);
}

bool GuidePanel::onLectureList(const uint8_t* data, uint16_t size)
{
    // The reply must be a whole number of tagLectureInfo records; a partial record rejects the
    // whole reply.
    if (size % sizeof(tagLectureInfo) != 0) return false;
    const size_t count = size / sizeof(tagLectureInfo);
    // An empty reply keeps whatever list is already shown.
    if (count == 0) return true;
    // Showing and then at once hiding an unbuilt panel is how _lectureList comes to exist before
    // it is filled; the panel ends hidden.
    if (!isBuilt()) {
        show(true);
        show(false);
    }
    _lectureList->clearItems();
    for (size_t i = 0; i < count; ++i) {
        tagLectureInfo lecture;
        // Each record is copied into a local, so data needs no particular alignment.
        std::memcpy(&lecture, data + i * sizeof lecture, sizeof lecture);
        _lectureList->addItem(lecture);
    }
    return true;
}
