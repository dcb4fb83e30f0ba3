// The society panel's building page: the declaration, the notice, the logo
// and its chooser, and the level display with the upgrade.

#include "features/society/SocietyBuildingPage.h"

#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyPanel.h"
#include "widgets/AboveLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstddef>
#include <string>

using namespace cocos2d;

namespace {

// Shared by the labels, text areas and outlines on this page and by the chooser title.
const Color4B kBuildingBrown(108, 49, 10, 255);
// The chooser is added to the panel itself at this z, not to a page layout.
constexpr int kLogoChooserZ = 90;
// Passed to askQuestion with the upgrade confirmation.
constexpr uint32_t kUpgradeConfirmSeconds = 60;
// showLogo sets this scale again after loading new textures, so the logo keeps the size it was
// given at build.
constexpr float kSocietyLogoScale = 1.25f;
// Logos 0 to 27: the chooser lays them out 7 per row in 4 rows, and onLogoChosen rejects any tag
// outside this range.
constexpr int kSocietyLogoCount = 28;

// Adds a 20-point label to the page at z 1, in brown unless another colour is given.
Label* buildingLabel(ui::Layout* page, const std::string& text, const Vec2& at, const Color4B& color = kBuildingBrown)
{
    Label* label = createWidgetLabel(text, 20);
    label->setTextColor(color);
    label->setPosition(at);
    page->addChild(label, 1);
    return label;
}

// A caption on the dark red plate: brown there reads only with the light rim.
Label* plateCaption(ui::Layout* page, const std::string& text, const Vec2& at, int z)
{
    Label* label = buildingLabel(page, text, at);
    label->setLocalZOrder(z);
    rimTitle(label);
    return label;
}

// Uses the num.fnt bitmap font, or a 24-point widget label when that font does not load. Either
// way the label is yellow at z 2, above the level picture at z 1.
Label* buildingLevelLabel(ui::Layout* page, const std::string& text, const Vec2& at)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    label->setColor(Color3B::YELLOW);
    label->setPosition(at);
    page->addChild(label, 2);
    return label;
}

// A fixed area, centred and top-aligned. With content adapting turned off, long text wraps inside
// the given size instead of growing the widget.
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

// Builds the building page on _panel._layouts[kBuilding] and keeps in _panel._pages the widgets
// that refreshUpgradeInfo later fills. That layout must therefore exist before this runs.
void SocietyBuildingPage::buildBuildingPage()
{
    ui::Layout* page = _panel._layouts[SocietyPanel::kBuilding];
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
    // The left column is centred on x 250, and the divider at 460 parts it from the right side
    // centred on x 830.
    box("scale9_bg2.png", Vec2(250, 40), Size(330, 540), Vec2(0.5f, 0), 0);
    picture("text_bg2.png", Vec2(250, 540), 1, 1);
    plateCaption(page, "棋社宣言", Vec2(250, 540), 1);
    box("scale9_text_bg1.png", Vec2(250, 450), Size(310, 130), Vec2(0.5f, 0.5f), 0);
    // Each text area is 10 units shorter than its box (120 in 130, 240 in 250), with the same
    // width.
    _panel._pages.declarationText = buildingText(page, Vec2(250, 450), Size(310, 120));
    picture("text_bg2.png", Vec2(250, 340), 1, 1);
    plateCaption(page, "内部公告", Vec2(250, 340), 1);
    box("scale9_text_bg1.png", Vec2(250, 190), Size(310, 250), Vec2(0.5f, 0.5f), 0);
    _panel._pages.noticeText = buildingText(page, Vec2(250, 190), Size(310, 240));
    // The pencil buttons at x 350 sit beside the captions at heights 540 and 340. No handler is
    // attached here.
    _panel._pages.editDeclarationButton = _panel.makeButton("pencil.png", "", u"", 0);
    _panel._pages.editDeclarationButton->setPosition(Vec2(350, 540));
    page->addChild(_panel._pages.editDeclarationButton, 2);
    _panel._pages.editNoticeButton = _panel.makeButton("pencil.png", "", u"", 0);
    _panel._pages.editNoticeButton->setPosition(Vec2(350, 340));
    page->addChild(_panel._pages.editNoticeButton, 2);

    // Logo.
    picture("text_bg1.png", Vec2(830, 540), 2, 0);
    // Starts on logo 0 until showLogo puts in the society's own.
    _panel._pages.logoButton =
        _panel.makeButton(ResourceManager::getSocietyLogoName(0), ResourceManager::getSocietyLogoName(0), u"", 0);
    _panel._pages.logoButton->setScale(kSocietyLogoScale);
    _panel._pages.logoButton->setZoomScale(0.05f);
    _panel._pages.logoButton->setPosition(Vec2(830, 540));
    page->addChild(_panel._pages.logoButton, 1);
    picture("text_bg2.png", Vec2(600, 540), 1, 2);
    // The z order here is frame 0, logo 1, plate 2, caption 3, so the caption reads over the
    // plate.
    plateCaption(page, "棋社社徽", Vec2(600, 540), 3);

    // Level comparison.
    box("scale9_bg1.png", Vec2(830, 40), Size(680, 420), Vec2(0.5f, 0), 0);
    // The from level sits at 730, the arrow at 830 and the to level at 930. The labels sit 3 below
    // the pictures and show 1 and 2 until refreshUpgradeInfo runs.
    picture("to.png", Vec2(830, 400), 0.75f, 1);
    picture("user_level.png", Vec2(730, 400), 1, 1);
    _panel._pages.levelFromLabel = buildingLevelLabel(page, "1", Vec2(730, 397));
    picture("user_level.png", Vec2(930, 400), 1, 1);
    _panel._pages.levelToLabel = buildingLevelLabel(page, "2", Vec2(930, 397));
    // Two rows, member limit at 330 and ranking count at 270, each with a from value at 730 and a
    // to value at 930 around the arrow.
    for (float y : {330.0f, 270.0f}) {
        box("scale9_bg3.png", Vec2(830, y), Size(320, 32), Vec2(0.5f, 0.5f), 1);
        picture("to.png", Vec2(830, y), 0.4f, 1);
    }
    picture("text_bg2.png", Vec2(600, 400), 1, 1);
    plateCaption(page, "棋社等级", Vec2(600, 400), 2);
    buildingLabel(page, "成员上限", Vec2(600, 330));
    buildingLabel(page, "排行人数", Vec2(600, 270));
    // The order 0 to 3 is members from, members to, ranking from, ranking to, matching the limits
    // array in refreshUpgradeInfo.
    _panel._pages.limitLabels[0] = buildingLabel(page, "", Vec2(730, 330));
    _panel._pages.limitLabels[1] = buildingLabel(page, "", Vec2(930, 330));
    _panel._pages.limitLabels[2] = buildingLabel(page, "", Vec2(730, 270));
    _panel._pages.limitLabels[3] = buildingLabel(page, "", Vec2(930, 270));

    // Next-level needs: display-only bars.
    static const char* const kBars[3] = {"progress_bar_red.png", "progress_bar_green.png", "progress_bar_blue.png"};
    static const char* const kCaptions[3] = {"所需荣誉", "所需成员", "消耗基金"};
    for (int i = 0; i < 3; ++i) {
        // Gives y 210, 150 and 90 for honour, members and fund.
        const float y = 210.0f - 60.0f * float(i);
        ui::Slider* bar = ui::Slider::create();
        bar->loadBarTexture(getFrameName("progress_bar_bg.png"), ui::Widget::TextureResType::PLIST);
        bar->loadProgressBarTexture(getFrameName(kBars[i]), ui::Widget::TextureResType::PLIST);
        bar->setScale9Enabled(true);
        bar->setContentSize(Size(320, 32));
        // Neither enabled nor touchable, so it cannot be dragged. 50 is shown until
        // refreshUpgradeInfo runs.
        bar->setEnabled(false);
        bar->setTouchEnabled(false);
        bar->setPercent(50);
        bar->setPosition(Vec2(830, y));
        page->addChild(bar, 0);
        _panel._pages.needSliders[i] = bar;
        // White value text with a brown outline, centred on its bar.
        _panel._pages.needLabels[i] = buildingLabel(page, "", Vec2(830, y), Color4B::WHITE);
        _panel._pages.needLabels[i]->enableOutline(kBuildingBrown, 1);
        buildingLabel(page, kCaptions[i], Vec2(600, y));
    }

    // All action buttons sit on x 1080: upgrade at 400 beside the level row, recruit at 150 and
    // donate at 90 beside the member and fund bars. No handler is attached here.
    auto actionButton = [this, page](const std::u16string& title, float y) {
        ui::Button* button = _panel.makeButton("std_btn_2x.png", "", title, 30);
        button->setScale(0.75f);
        button->setZoomScale(-0.1f);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kBuildingBrown, 2);
        button->setPosition(Vec2(1080, y));
        page->addChild(button, 1);
        return button;
    };
    _panel._pages.upgradeButton = actionButton(u"升 级", 400);
    _panel._pages.recruitButton = actionButton(u"招 募", 150);
    _panel._pages.donateButton = actionButton(u"捐 献", 90);
}

void SocietyBuildingPage::buildLogoChooser()
{
    // Starts hidden. Its origin is 200 right of and 120 above the panel's left and bottom.
    _panel._pages.logoChooser = AboveLayer::create();
    _panel._pages.logoChooser->setContentSize(Size(880, 480));
    _panel._pages.logoChooser->setPosition(Vec2(_panel.panelLeft() + 200, _panel.panelBottom() + 120));
    _panel.addChild(_panel._pages.logoChooser, kLogoChooserZ);
    _panel._pages.logoChooser->setVisible(false);
    for (int n = 0; n < kSocietyLogoCount; ++n) {
        const std::string logo = ResourceManager::getSocietyLogoName(unsigned(n));
        ui::Button* button = createButton(logo, logo, logo);
        button->setScale(0.75f);
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.05f);
        // The tag is the logo index that onLogoChosen reads back.
        button->setTag(n);
        // Seven columns 100 apart from x 140, and rows 80 apart from y 330 downwards: n = 9 gives
        // column 2, row 1, so (340, 250).
        button->setPosition(Vec2(float(n % 7) * 100 + 140, 290 - (float(n / 7) - 0.5f) * 80));
        button->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onLogoChosen(sender, type); });
        _panel._pages.logoChooser->addChild(button, 1);
    }
    // Built after the logos: the close button, at their z order, draws over
    // them; the frame alone lies below.
    PanelChrome chrome = innerWindowChrome(_panel._pages.logoChooser, "scale9_panel_bg3.png", Size(880, 480));
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 1;
    // The panel's one button handler: it sounds, and hides the chooser first.
    chrome.onClose = [this] { _panel.onButton(_logoChooserCloseButton); };
    _logoChooserCloseButton = _panel.buildChrome(chrome).close;
    // The title plate is centred on x 440, half the chooser's 880 width.
    ui::Scale9Sprite* plate = createFrameScale9("scale9_text_bg4.png");
    plate->setContentSize(Size(200, 50));
    plate->setPosition(Vec2(440, 420));
    _panel._pages.logoChooser->addChild(plate, 1);
    Label* title = createWidgetLabel("设置社徽", 30);
    title->setTextColor(kBuildingBrown);
    title->setPosition(Vec2(440, 420));
    _panel._pages.logoChooser->addChild(title, 2);
}

void SocietyBuildingPage::showBuildingPage()
{
    // Before the panel is built nothing changes. Afterwards, only the building page shows among
    // the three layouts, together with the back button.
    if (!_panel.isBuilt()) return;
    _panel._layouts[SocietyPanel::kInfo]->setVisible(false);
    _panel._layouts[SocietyPanel::kMySociety]->setVisible(false);
    _panel._layouts[SocietyPanel::kBuilding]->setVisible(true);
    _panel._backButton->setVisible(true);
}

void SocietyBuildingPage::showLogo(unsigned logo)
{
    // Loads the logo's frame for all three button states and records the index in _logoShown.
    const std::string name = getFrameName(ResourceManager::getSocietyLogoName(logo));
    _panel._pages.logoButton->loadTextures(name, name, name, ui::Widget::TextureResType::PLIST);
    _panel._pages.logoButton->setScale(kSocietyLogoScale);
    _logoShown = int(logo);
}

void SocietyBuildingPage::refreshUpgradeInfo()
{
    // Needs a built panel, a non-zero own society id and that society's info in the model cache;
    // otherwise nothing changes.
    if (!_panel.isBuilt()) return;
    const uint32_t own = SocietyModel::ownSocietyId();
    const tagSocietyInfo* info = own != 0 ? _panel._model.findCached(own) : nullptr;
    SocietyUpgradeDisplay shown;
    // A level the table has no row for leaves the page as it is.
    if (!info || !societyUpgradeDisplay(*info, _panel._model.levelTable(), shown)) return;
    // The shown values are kept in _upgradeDisplay as well as drawn.
    _upgradeDisplay = shown;
    _panel._pages.declarationText->setString(toUtf8String(fieldText(*info, offsetof(tagSocietyInfo, declaration), 41)));
    _panel._pages.noticeText->setString(toUtf8String(_panel._model.internalNotice()));
    showLogo(info->logo);
    _panel._pages.levelFromLabel->setString(toUtf8String(shown.levelFrom));
    _panel._pages.levelToLabel->setString(toUtf8String(shown.levelTo));
    _panel._pages.upgradeButton->setTitleText(toUtf8String(shown.upgradeTitle));
    // The limits follow the order of limitLabels, and the three needs follow the honour, member,
    // fund order of the bars.
    const uint16_t limits[4] = {shown.maxMemberFrom, shown.maxMemberTo, shown.rankCountFrom, shown.rankCountTo};
    for (int i = 0; i < 4; ++i) _panel._pages.limitLabels[i]->setString(std::to_string(limits[i]));
    const std::u16string* texts[3] = {&shown.honorText, &shown.memberText, &shown.fundText};
    const int percents[3] = {shown.honorPercent, shown.memberPercent, shown.fundPercent};
    for (int i = 0; i < 3; ++i) {
        _panel._pages.needLabels[i]->setString(toUtf8String(*texts[i]));
        // A need already passed draws the bar full.
        _panel._pages.needSliders[i]->setPercent(std::min(percents[i], 100));
    }
}

// societyUpgradeCheck decides the outcome. Nothing stays silent, refuse shows its text as a toast,
// and confirm asks its text as a question whose callback alone sends requestUpgrade.
void SocietyBuildingPage::upgradeSociety()
{
    const uint32_t own = SocietyModel::ownSocietyId();
    const SocietyUpgradeCheck check = societyUpgradeCheck(
        SocietyModel::ownRole(), own ? _panel._model.findCached(own) : nullptr, _panel._model.levelTable());
    switch (check.outcome) {
    case SocietyUpgradeCheck::Outcome::nothing: return;
    case SocietyUpgradeCheck::Outcome::refuse: _panel.showToast(check.text); return;
    case SocietyUpgradeCheck::Outcome::confirm:
        _panel._popups.askQuestion(check.text, kUpgradeConfirmSeconds, [this] { _panel._model.requestUpgrade(); });
        return;
    }
}

void SocietyBuildingPage::openLogoChooser()
{
    // Only a role above 3 opens the chooser; any other role gets the toast.
    if (SocietyModel::ownRole() > 3) {
        _panel._pages.logoChooser->setVisible(true);
    } else {
        _panel.showToast(u"社长和副社长才能修改社徽！");
    }
}

void SocietyBuildingPage::onLogoChosen(Ref* sender, ui::Widget::TouchEventType type)
{
    // Only the end of a touch acts.
    if (type != ui::Widget::TouchEventType::ENDED) return;
    // The chooser hides on any finished logo touch, before the role and tag checks, so it closes
    // even when the choice is refused.
    if (_panel._pages.logoChooser) _panel._pages.logoChooser->setVisible(false);
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button) return;
    // The role is checked here as well as in openLogoChooser.
    if (SocietyModel::ownRole() > 3) {
        const int logo = button->getTag();
        if (logo < 0 || logo >= kSocietyLogoCount) return;
        // Shown before any reply.
        showLogo(unsigned(logo));
        _panel._model.requestSetLogo(uint32_t(logo));
    } else {
        _panel.showToast(u"社长和副社长才有此权限！");
    }
}
