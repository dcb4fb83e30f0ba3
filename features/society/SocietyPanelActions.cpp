// The society panel's building page with its level display, the logo
// chooser, the list selections and the member and application row menus.

#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/CSVParser.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyCatalogue.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyMenuRules.h"
#include "widgets/AboveLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetParts.h"

#include <algorithm>

using namespace cocos2d;

namespace {

// The brown used for the building page's captions, its text areas, the number outlines, the action
// button titles and the logo chooser's title.
const Color4B kBuildingBrown(108, 49, 10, 255);
// The logo chooser is added to the panel at this z order, so it draws above the page layouts.
constexpr int kActionMenuZ = 90;
// The countdown handed to every confirmation question here: upgrade, president transfer, president
// take-over and expel.
constexpr uint32_t kConfirmSeconds = 60;
// The logo button is built at this scale and returns to it each time showLogo swaps its textures.
constexpr float kSocietyLogoScale = 1.25f;
// The chooser builds this many logo buttons, tagged 0 up to one less than this, and onLogoChosen
// refuses any tag outside that range.
constexpr int kSocietyLogoCount = 28;

// A caption on the building page at z 1, in the brown unless another colour is given; the need
// labels pass white.
Label* buildingLabel(ui::Layout* page, const std::string& text, const Vec2& at, const Color4B& color = kBuildingBrown)
{
    Label* label = createWidgetLabel(text, 20);
    label->setTextColor(color);
    label->setPosition(at);
    page->addChild(label, 1);
    return label;
}

Label* buildingLevelLabel(ui::Layout* page, const std::string& text, const Vec2& at)
{
    // Level numbers use the bitmap font; if it cannot be made, a plain widget label of size 24
    // takes its place, so the caller always gets a label to set.
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    label->setColor(Color3B::YELLOW);
    label->setPosition(at);
    page->addChild(label, 2);
    return label;
}

// A fixed-size, centred, top-aligned text area that ignores touches, for the declaration and the
// notice; the caller passes a size a little smaller than the frame boxed behind it.
ui::Text* buildingText(ui::Layout* page, const Vec2& at, const Size& size)
{
    ui::Text* text = ui::Text::create("", kWidgetFont, 20);
    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    text->setTextVerticalAlignment(TextVAlignment::TOP);
    text->setTextColor(kBuildingBrown);
    text->setTouchEnabled(false);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(size);
    text->setTextAreaSize(size);
    text->setPosition(at);
    page->addChild(text, 1);
    return text;
}

} // namespace

// ---- building page ----

void SocietyPanel::buildBuildingPage()
{
    // Every widget of this page goes into the building layout; the layout must exist before this
    // runs.
    ui::Layout* page = _layouts[kBuilding];
    // Helpers for the page's decoration: box adds a stretched frame with its own size and anchor,
    // picture adds a scaled frame sprite, each at the given z.
    auto box = [page](const char* frame, const Vec2& at, const Size& size, const Vec2& anchor, int z) {
        ui::Scale9Sprite* sprite = createFrameScale9(frame);
        sprite->setContentSize(size);
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(at);
        page->addChild(sprite, z);
    };
    auto picture = [page](const char* frame, const Vec2& at, float scale, int z) {
        Sprite* sprite = createFrameSprite(frame);
        sprite->setScale(scale);
        sprite->setPosition(at);
        page->addChild(sprite, z);
    };
    // Declaration and notice.
    Sprite* divider = createFrameSprite("panel_split.png");
    divider->setAnchorPoint(Vec2(0, 0));
    divider->setPosition(Vec2(460, 27));
    page->addChild(divider, 0);
    box("scale9_bg2.png", Vec2(250, 40), Size(330, 540), Vec2(0.5f, 0), 0);
    picture("text_bg2.png", Vec2(250, 540), 1, 1);
    buildingLabel(page, "棋社宣言", Vec2(250, 540));
    box("scale9_text_bg1.png", Vec2(250, 450), Size(310, 130), Vec2(0.5f, 0.5f), 0);
    _pages.declarationText = buildingText(page, Vec2(250, 450), Size(310, 120));
    picture("text_bg2.png", Vec2(250, 340), 1, 1);
    buildingLabel(page, "内部公告", Vec2(250, 340));
    box("scale9_text_bg1.png", Vec2(250, 190), Size(310, 250), Vec2(0.5f, 0.5f), 0);
    _pages.noticeText = buildingText(page, Vec2(250, 190), Size(310, 240));
    _pages.editDeclarationButton = makeButton("pencil.png", "", u"", 0);
    _pages.editDeclarationButton->setPosition(Vec2(350, 540));
    page->addChild(_pages.editDeclarationButton, 2);
    _pages.editNoticeButton = makeButton("pencil.png", "", u"", 0);
    _pages.editNoticeButton->setPosition(Vec2(350, 340));
    page->addChild(_pages.editNoticeButton, 2);

    // Logo.
    picture("text_bg1.png", Vec2(830, 540), 2, 0);
    // The logo button starts on logo 0; refreshUpgradeInfo shows the society's own logo once its
    // record is cached.
    _pages.logoButton =
        makeButton(ResourceManager::getSocietyLogoName(0), ResourceManager::getSocietyLogoName(0), u"", 0);
    _pages.logoButton->setScale(kSocietyLogoScale);
    _pages.logoButton->setZoomScale(0.05f);
    _pages.logoButton->setPosition(Vec2(830, 540));
    page->addChild(_pages.logoButton, 1);
    picture("text_bg2.png", Vec2(600, 540), 1, 2);
    buildingLabel(page, "棋社社徽", Vec2(600, 540))->setLocalZOrder(3);

    // Level comparison.
    box("scale9_bg1.png", Vec2(830, 40), Size(680, 420), Vec2(0.5f, 0), 0);
    picture("to.png", Vec2(830, 400), 0.75f, 1);
    picture("user_level.png", Vec2(730, 400), 1, 1);
    _pages.levelFromLabel = buildingLevelLabel(page, "1", Vec2(730, 397));
    picture("user_level.png", Vec2(930, 400), 1, 1);
    _pages.levelToLabel = buildingLevelLabel(page, "2", Vec2(930, 397));
    for (float y : {330.0f, 270.0f}) {
        box("scale9_bg3.png", Vec2(830, y), Size(320, 32), Vec2(0.5f, 0.5f), 1);
        picture("to.png", Vec2(830, y), 0.4f, 1);
    }
    picture("text_bg2.png", Vec2(600, 400), 1, 1);
    buildingLabel(page, "棋社等级", Vec2(600, 400))->setLocalZOrder(2);
    buildingLabel(page, "成员上限", Vec2(600, 330));
    buildingLabel(page, "排行人数", Vec2(600, 270));
    _pages.limitLabels[0] = buildingLabel(page, "", Vec2(730, 330));
    _pages.limitLabels[1] = buildingLabel(page, "", Vec2(930, 330));
    _pages.limitLabels[2] = buildingLabel(page, "", Vec2(730, 270));
    _pages.limitLabels[3] = buildingLabel(page, "", Vec2(930, 270));

    // Next-level needs: display-only bars.
    static const char* const kBars[3] = {"progress_bar_red.png", "progress_bar_green.png", "progress_bar_blue.png"};
    static const char* const kCaptions[3] = {"所需荣誉", "所需成员", "消耗基金"};
    for (int i = 0; i < 3; ++i) {
        // Each need row sits 60 points below the one before: y is 210 for honour, 150 for members
        // and 90 for fund.
        const float y = 210.0f - 60.0f * float(i);
        ui::Slider* bar = ui::Slider::create();
        bar->loadBarTexture(getFrameName("progress_bar_bg.png"), ui::Widget::TextureResType::PLIST);
        bar->loadProgressBarTexture(getFrameName(kBars[i]), ui::Widget::TextureResType::PLIST);
        bar->setScale9Enabled(true);
        bar->setContentSize(Size(320, 32));
        // Disabled and untouchable, so a bar only shows progress; refreshUpgradeInfo sets its
        // percent.
        bar->setEnabled(false);
        bar->setTouchEnabled(false);
        // A placeholder fill until the first refreshUpgradeInfo.
        bar->setPercent(50);
        bar->setPosition(Vec2(830, y));
        page->addChild(bar, 0);
        _pages.needSliders[i] = bar;
        _pages.needLabels[i] = buildingLabel(page, "", Vec2(830, y), Color4B::WHITE);
        _pages.needLabels[i]->enableOutline(kBuildingBrown, 1);
        buildingLabel(page, kCaptions[i], Vec2(600, y));
    }

    // The three action buttons share a column at x 1080 and differ only in their title and height.
    auto actionButton = [this, page](const std::u16string& title, float y) {
        ui::Button* button = makeButton("std_btn_2x.png", "", title, 30);
        button->setScale(0.75f);
        button->setZoomScale(-0.1f);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kBuildingBrown, 2);
        button->setPosition(Vec2(1080, y));
        page->addChild(button, 1);
        return button;
    };
    _pages.upgradeButton = actionButton(u"升 级", 400);
    _pages.recruitButton = actionButton(u"招 募", 150);
    _pages.donateButton = actionButton(u"捐 献", 90);
}

void SocietyPanel::buildLogoChooser()
{
    _pages.logoChooser = AboveLayer::create();
    _pages.logoChooser->setContentSize(Size(880, 480));
    // The chooser's position is counted from the panel's left and bottom edges, so it moves with
    // the panel.
    _pages.logoChooser->setPosition(Vec2(panelLeft() + 200, panelBottom() + 120));
    addChild(_pages.logoChooser, kActionMenuZ);
    // Hidden until openLogoChooser shows it to a member whose role passes the check.
    _pages.logoChooser->setVisible(false);
    ui::Scale9Sprite* frame = createFrameScale9("scale9_panel_bg3.png");
    frame->setContentSize(Size(880, 480));
    frame->setPosition(Vec2(440, 240));
    _pages.logoChooser->addChild(frame, 0);
    // Seven logos to a row: for logo 9 the column is 9 % 7 = 2, so x = 340, and the row is 9 / 7 =
    // 1, so y = 290 - 0.5 * 80 = 250; logo 0 lands at (140, 330), and the 28 logos fill four rows
    // at y 330, 250, 170 and 90.
    for (int n = 0; n < kSocietyLogoCount; ++n) {
        const std::string logo = ResourceManager::getSocietyLogoName(unsigned(n));
        ui::Button* button = createButton(logo, logo, logo);
        button->setScale(0.75f);
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.05f);
        // The tag is the logo number that onLogoChosen reads back from the pressed button.
        button->setTag(n);
        button->setPosition(Vec2(float(n % 7) * 100 + 140, 290 - (float(n / 7) - 0.5f) * 80));
        button->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onLogoChosen(sender, type); });
        _pages.logoChooser->addChild(button, 1);
    }
    _logoChooserCloseButton = createButton("std_button_close2.png", "", "");
    _logoChooserCloseButton->setPressedActionEnabled(true);
    _logoChooserCloseButton->setZoomScale(-0.1f);
    _logoChooserCloseButton->setPosition(Vec2(840, 440));
    // Closing only hides the chooser; it is never removed, so the next openLogoChooser shows the
    // same buttons.
    _logoChooserCloseButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) _pages.logoChooser->setVisible(false);
    });
    _pages.logoChooser->addChild(_logoChooserCloseButton, 1);
    ui::Scale9Sprite* plate = createFrameScale9("scale9_text_bg4.png");
    plate->setContentSize(Size(200, 50));
    plate->setPosition(Vec2(440, 420));
    _pages.logoChooser->addChild(plate, 1);
    Label* title = createWidgetLabel("设置社徽", 30);
    title->setTextColor(kBuildingBrown);
    title->setPosition(Vec2(440, 420));
    _pages.logoChooser->addChild(title, 2);
}

void SocietyPanel::showBuildingPage()
{
    // Before the delayed build the layouts and the back button are still null, so nothing is
    // shown.
    if (!DelayInitLayer::isBuilt()) return;
    _layouts[kInfo]->setVisible(false);
    _layouts[kMySociety]->setVisible(false);
    _layouts[kBuilding]->setVisible(true);
    _backButton->setVisible(true);
}

void SocietyPanel::showLogo(unsigned logo)
{
    const std::string name = getFrameName(ResourceManager::getSocietyLogoName(logo));
    // The normal, pressed and disabled states all use the same logo frame.
    _pages.logoButton->loadTextures(name, name, name, ui::Widget::TextureResType::PLIST);
    _pages.logoButton->setScale(kSocietyLogoScale);
    // Records the logo now drawn, whether it came from the cached record or from a choice not yet
    // answered.
    _logoShown = int(logo);
}

void SocietyPanel::refreshUpgradeInfo()
{
    // Returns before the build, when the labels and bars it fills do not exist.
    if (!DelayInitLayer::isBuilt()) return;
    const uint32_t own = SocietyModel::ownSocietyId();
    // With no own society (id 0) there is no record to look up, and the early return below leaves
    // the page untouched.
    const tagSocietyInfo* info = own != 0 ? _model.findCached(own) : nullptr;
    SocietyUpgradeDisplay shown;
    // A level the table has no row for leaves the page as it is.
    if (!info || !societyUpgradeDisplay(*info, _model.levelTable(), shown)) return;
    // The display is kept only once the table gave a row for the level, so a failed lookup never
    // replaces the last good one.
    _upgradeDisplay = shown;
    // The declaration is read out of the cached record's declaration field with a bounded length,
    // not from the model's notice.
    _pages.declarationText->setString(toUtf8String(fieldText(*info, offsetof(tagSocietyInfo, declaration), 41)));
    _pages.noticeText->setString(toUtf8String(_model.internalNotice()));
    showLogo(info->logo);
    _pages.levelFromLabel->setString(toUtf8String(shown.levelFrom));
    _pages.levelToLabel->setString(toUtf8String(shown.levelTo));
    _pages.upgradeButton->setTitleText(toUtf8String(shown.upgradeTitle));
    // The order matches limitLabels: maximum members before and after, then ranked members before
    // and after.
    const uint16_t limits[4] = {shown.maxMemberFrom, shown.maxMemberTo, shown.rankCountFrom, shown.rankCountTo};
    for (int i = 0; i < 4; ++i) _pages.limitLabels[i]->setString(std::to_string(limits[i]));
    const std::u16string* texts[3] = {&shown.honorText, &shown.memberText, &shown.fundText};
    const int percents[3] = {shown.honorPercent, shown.memberPercent, shown.fundPercent};
    for (int i = 0; i < 3; ++i) {
        _pages.needLabels[i]->setString(toUtf8String(*texts[i]));
        // A need already passed draws the bar full.
        _pages.needSliders[i]->setPercent(std::min(percents[i], 100));
    }
}

void SocietyPanel::upgradeSociety()
{
    const uint32_t own = SocietyModel::ownSocietyId();
    const SocietyUpgradeCheck check =
        societyUpgradeCheck(SocietyModel::ownRole(), own ? _model.findCached(own) : nullptr, _model.levelTable());
    // The check chooses the outcome: nothing does nothing, refuse shows its text as a toast,
    // confirm asks its text as a question.
    switch (check.outcome) {
    case SocietyUpgradeCheck::Outcome::nothing: return;
    case SocietyUpgradeCheck::Outcome::refuse: showToast(check.text); return;
    case SocietyUpgradeCheck::Outcome::confirm:
        // The upgrade request goes out only when the question is answered with yes within the
        // countdown.
        _popups.askQuestion(check.text, kConfirmSeconds, [this] { _model.requestUpgrade(); });
        return;
    }
}

void SocietyPanel::openLogoChooser()
{
    // Only roles above 3 may open the chooser; everyone else gets a toast and the chooser stays
    // hidden.
    if (SocietyModel::ownRole() > 3) {
        _pages.logoChooser->setVisible(true);
    } else {
        showToast(u"社长和副社长才能修改社徽！");
    }
}

void SocietyPanel::onLogoChosen(Ref* sender, ui::Widget::TouchEventType type)
{
    if (type != ui::Widget::TouchEventType::ENDED) return;
    // Every ended touch closes the chooser first, even a choice that is refused below.
    if (_pages.logoChooser) _pages.logoChooser->setVisible(false);
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button) return;
    // The role is checked again when a logo is picked, not only when the chooser opened.
    if (SocietyModel::ownRole() > 3) {
        const int logo = button->getTag();
        // Guards against a tag outside the built logos, which showLogo and the request would
        // otherwise pass on.
        if (logo < 0 || logo >= kSocietyLogoCount) return;
        // Shown before any reply.
        showLogo(unsigned(logo));
        _model.requestSetLogo(uint32_t(logo));
    } else {
        showToast(u"社长和副社长才有此权限！");
    }
}

// ---- list selections ----

template <typename Record, typename ListControl>
const Record* SocietyPanel::selectedRecord(ListControl* list, ListEvent type) const
{
    // Only the end of a selection counts; other list events and a list not yet built give no
    // record.
    if (!list || type != ListEvent::ON_SELECTED_ITEM_END) return nullptr;
    // The selected index picks the row's record from the list control, which holds the rows.
    return list->getItem(int(list->getCurSelectedIndex()));
}

void SocietyPanel::chooseSociety(uint32_t societyId)
{
    // Id 0 sends no request but is still stored as the shown society below.
    if (societyId != 0) _model.requestSocietyInfo(societyId);
    // A player with no society of their own (own id 0) gets the join button for the chosen
    // society, once the button exists.
    if (SocietyModel::ownSocietyId() == 0 && _pages.applyJoinButton) _pages.applyJoinButton->setVisible(true);
    _model.setShownSocietyId(societyId);
}

void SocietyPanel::onRankListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietyRankItem>(_lists.rankList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onRecruitListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietyRecruitItem>(_lists.recruitList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onSearchListEvent(Ref*, ListEvent type)
{
    if (const auto* record = selectedRecord<tagSocietySearchItem>(_lists.searchList, type))
        chooseSociety(record->societyId);
}

void SocietyPanel::onExchangeListEvent(Ref*, ListEvent type)
{
    // Selection yields a record only at the end of a touch, as with the other lists.
    const auto* record = selectedRecord<tagSocietyExchangeListItemEx>(_lists.exchangeList, type);
    // A refused match has nothing more to show.
    if (record && record->status != 2) _model.requestExchangeDetail(record->exchangeId);
}

// Selecting a fund row does nothing.
void SocietyPanel::onFundListEvent(Ref*, ListEvent)
{
}

void SocietyPanel::onNoAidCheckBox(Ref* sender, ui::CheckBox::EventType type)
{
    // Events from any other check box are ignored.
    if (!sender || sender != _match.noAidCheckBox) return;
    // A packed field: changed by value, never through a reference.
    tagExchangeMatch& match = _model.exchangeMatch();
    // Bit 0 of the flags is set when the box is selected and cleared on any other event, other
    // bits kept: with flags 6, selecting gives 7 and clearing gives 6.
    const uint32_t flags = match.flags;
    match.flags = type == ui::CheckBox::EventType::SELECTED ? flags | 1u : flags & ~1u;
}

void SocietyPanel::requestRecruitBoard()
{
    _model.requestRecruitBoard();
}

void SocietyPanel::promptSocietySearch()
{
    PopupStringEdit* prompt = PopupStringEdit::create(u"棋社名关键字", 10, false);
    if (!prompt) return;
    // The weak pointer expires when the panel's popups go away, so an answer that arrives after
    // that does nothing.
    std::weak_ptr<int> alive = _popups.alive();
    prompt->setCallback([this, alive, prompt](int result) {
        if (alive.expired() || result != PopupLayer::kResultOk) return;
        const std::u16string keyword = prompt->getText();
        // An empty keyword sends no search; the toast asks for another.
        if (keyword.empty()) {
            showToast(u"关键字过短，请重新输入！");
            return;
        }
        _model.requestSearch(keyword);
    });
    _popups.queuePopup(prompt);
}

bool SocietyPanel::loadExchangeRules()
{
    // The text list is emptied before the file is checked, so a missing or short file leaves the
    // list empty and returns false.
    if (!_lists.exchangeTextList) return false;
    _lists.exchangeTextList->removeAll();
    const std::string path = "introduction_12.csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    // Fewer than two parsed rows count as no rules.
    if (rows.size() < 2) return false;
    for (const tagTextItem& item : exchangeRuleItems(rows)) _lists.exchangeTextList->addItem(item);
    return true;
}

void SocietyPanel::playMapOpenAnimation()
{
    if (!_mapClipper) return;
    // The stencil and the two frame parts are each grown from 70% to full width over half a
    // second; a part not found by name is skipped.
    std::vector<cocos2d::Node*> parts{_mapClipper->getStencil(), _mapClipper->getChildByName("MapFrameTop"),
                                      _mapClipper->getChildByName("MapFrameBottom")};
    for (cocos2d::Node* part : parts) {
        if (!part) continue;
        // Stopping any running scale first lets the animation restart cleanly when the page is
        // shown again mid-play.
        part->stopAllActions();
        part->setScaleX(0.7f);
        part->runAction(ScaleTo::create(0.5f, 1.0f));
    }
}

const char16_t* SocietyPanel::getSocietyName(uint32_t societyId)
{
    // Forwards to the shared resource cache, which gives the cached name or null.
    return ResourceManager::getInstance()->getSocietyName(societyId);
}

// ---- row menus ----

void SocietyPanel::onMemberListEvent(Ref*, ListEvent type)
{
    // A null record, from a list not built or a non-final event, opens no menu.
    openMemberMenu(selectedRecord<tagSocietyMemberItem>(_lists.memberList, type));
}

PopupMenu* SocietyPanel::openMemberMenu(const tagSocietyMemberItem* record)
{
    if (!record) return nullptr;
    // The menu and everything it leads to keep their own copy: a reload frees the rows.
    const tagSocietyMemberItem kept = *record;
    // Whether the row is the player's own row is handed to memberMenuItems together with both
    // roles and the row's board.
    const bool self = kept.userId == SocietyModel::ownUserId();
    PopupMenu* menu = _popups.showMenu(memberMenuItems(SocietyModel::ownRole(), kept.role, self, kept.matchBoard),
                                       "menu_item_2x_normal.png", "menu_item_2x_selected.png");
    // The callback captures the copy by value, so a later reload of the rows cannot change what
    // the menu acts on.
    if (menu) menu->setCallback([this, kept](int tag) { onMemberMenu(tag, kept); });
    return menu;
}

void SocietyPanel::changeMemberRow(uint32_t userId, const std::function<void(tagSocietyMemberItem&)>& change)
{
    if (!_lists.memberList) return;
    // The row is found again by user id, so the change applies to the current record even after
    // the list was reloaded.
    const tagSocietyMemberItem* row = _lists.memberList->findItem(userId);
    if (!row) return;
    // The record is copied, changed and handed back, never edited in place.
    tagSocietyMemberItem updated = *row;
    change(updated);
    _lists.memberList->updateItem(updated);
}

void SocietyPanel::setMatchBoard(const tagSocietyMemberItem& kept, uint8_t board)
{
    // Board 0 means no board and can be held by any number of rows, so only a real board is taken
    // from its holder.
    if (board != 0 && _lists.memberList) {
        // A board belongs to one row at most: its holder gives it up first.
        for (int i = 0; i < _lists.memberList->getItemCount(); ++i) {
            const tagSocietyMemberItem* holder = _lists.memberList->getItem(i);
            // Stops at the first holder, so a second holder of the same board would keep it.
            if (holder->matchBoard != board) continue;
            tagSocietyMemberItem freed = *holder;
            freed.matchBoard = 0;
            _lists.memberList->updateItem(freed);
            break;
        }
    }
    // The chosen member's row shows the new board before the server answers; the request follows.
    changeMemberRow(kept.userId, [board](tagSocietyMemberItem& row) { row.matchBoard = board; });
    _model.requestSetMatchBoard(kept.userId, board);
}

void SocietyPanel::onMemberMenu(int tag, tagSocietyMemberItem kept)
{
    const uint32_t member = kept.userId;
    switch (tag) {
    // The member's id is the whole payload of the profile request.
    case kMenuViewInfo: sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &member, sizeof member); break;
    case kMenuTransferPresident:
        _popups.askQuestion(u"你确定要转让社长吗？", kConfirmSeconds, [this, member] {
            // Both rows are changed locally before the transfer request: the chosen member gets
            // role 5 and the player gets role 4.
            changeMemberRow(member, [](tagSocietyMemberItem& row) { row.role = 5; });
            changeMemberRow(SocietyModel::ownUserId(), [](tagSocietyMemberItem& row) { row.role = 4; });
            _model.requestTransferPresident(member);
        });
        break;
    case kMenuTakeOverPresident:
        _popups.askQuestion(u"你确定要接替社长职位吗？", kConfirmSeconds,
                            [this, member] { _model.requestTakeOverPresident(member); });
        break;
    case kMenuPromote:
    case kMenuDemote: {
        // A negative role means no promotion or demotion applies, and then nothing is changed or
        // sent.
        const int role = societyRoleAfter(tag, kept.role);
        if (role < 0) break;
        changeMemberRow(member, [role](tagSocietyMemberItem& row) { row.role = uint8_t(role); });
        // The request carries the role the row had when the menu opened as well as the new one.
        _model.requestSetRole(member, kept.role, uint8_t(role));
        break;
    }
    case kMenuExpel:
        _popups.askQuestion(u"你确定要开除该成员吗？", kConfirmSeconds, [this, member] {
            // Removed by the record found now, never by a pointer kept from before.
            if (_lists.memberList) _lists.memberList->removeItem(_lists.memberList->findItem(member));
            _model.requestExpel(member);
        });
        break;
    // Clearing sends board 0, which skips the search for another holder.
    case kMenuClearBoard: setMatchBoard(kept, 0); break;
    case kMenuSetBoard: {
        PopupNumberEdit* edit = PopupNumberEdit::create(u"设定他的比赛台次   ", 1, 8, 1, false, 1);
        if (!edit) break;
        std::weak_ptr<int> alive = _popups.alive();
        // The callback keeps the member's copy and checks the popups are still alive before
        // setting the board.
        edit->setCallback([this, alive, edit, kept](int result) {
            // A value of 0 is ignored here; clearing a board goes through its own menu item.
            if (alive.expired() || result != PopupLayer::kResultOk || edit->value == 0) return;
            setMatchBoard(kept, uint8_t(edit->value));
        });
        _popups.queuePopup(edit);
        break;
    }
    default: break;
    }
}

void SocietyPanel::onApplyListEvent(Ref*, ListEvent type)
{
    openApplyMenu(selectedRecord<tagSocietyApplyItem>(_lists.applyList, type));
}

PopupMenu* SocietyPanel::openApplyMenu(const tagSocietyApplyItem* record)
{
    if (!record) return nullptr;
    // Only the applicant's id outlives the menu; the row record itself is not kept.
    const uint32_t applicant = record->userId;
    PopupMenu* menu = _popups.showMenu(applyMenuItems(SocietyModel::ownRole()), "menu_item_3x_normal.png",
                                       "menu_item_3x_selected.png");
    // The callback works from that id alone, so a reload of the application rows cannot affect the
    // choice.
    if (menu) menu->setCallback([this, applicant](int tag) { onApplyMenu(tag, applicant); });
    return menu;
}

void SocietyPanel::onApplyMenu(int tag, uint32_t applicantId)
{
    switch (tag) {
    case kMenuViewInfo:
        sendRequest(societymain::kProfile, SocietyProfileSub::UserInfo, &applicantId, sizeof applicantId);
        break;
    // Approve and refuse go to the server at once, without a question and without changing the
    // list here.
    case kMenuApprove: _model.requestApprove(applicantId); break;
    case kMenuRefuse: _model.requestRefuse(applicantId); break;
    default: break;
    }
}
