#include "features/records/IntroductionPanel.h"

#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/PathHelpers.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr float kPanelWidth = 800;
constexpr float kPanelHeight = 540;
constexpr float kTitleFontSize = 26;
constexpr uint16_t kButtonSound = 8;

} // namespace

void IntroductionPanel::initUI()
{
    setPanelSize(Size(kPanelWidth, kPanelHeight));
    // Touches are swallowed; one released outside the frame closes the panel.
    installPopupPanelHandlers();
    const float top = panelTop();
    const float right = panelRight();

    ui::Scale9Sprite* frame =
        createScale9SpriteWithInsets(centeredCapInsets("scale9_panel_bg1.png", 0.05f), "scale9_panel_bg1.png");
    if (!frame) frame = createFrameScale9("scale9_panel_bg1.png");
    frame->setContentSize(Size(kPanelWidth, kPanelHeight));
    frame->setPosition(Vec2(designCenterX, designCenterY));
    addChild(frame, 0);

    Sprite* decoration = createFrameSprite("panel_decorate2.png");
    decoration->setAnchorPoint(Vec2(0.5f, 1));
    decoration->setPosition(Vec2(right - 42, top - 80));
    addChild(decoration, 5);
    Sprite* titleBackground = createFrameSprite("title_bg2.png");
    titleBackground->setPosition(Vec2(designCenterX, top - 42));
    addChild(titleBackground, 4);

    _titleLabel = createWidgetLabel(_title, kTitleFontSize);
    _titleLabel->setTextColor(Color4B(118, 74, 44, 255));
    // Brown on our orange ribbon needs a light rim to be read.
    _titleLabel->enableOutline(Color4B(255, 244, 220, 255), 2);
    _titleLabel->setPosition(Vec2(designCenterX, top - 45));
    addChild(_titleLabel, 5);

    _closeButton = createButton("panel_close.png", "", "");
    _closeButton->setPressedActionEnabled(true);
    _closeButton->setTag(kCloseTag);
    _closeButton->setPosition(Vec2(right - 50, top - 55));
    _closeButton->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
    });
    addChild(_closeButton, 5);
}

void IntroductionPanel::onButton(Ref* sender)
{
    playSoundEffect(kButtonSound);
    if (sender == _closeButton) show(false);
}

bool IntroductionPanel::showIntroduction(int page)
{
    show(true);
    loadIntroduction(page < 0 ? 0u : static_cast<unsigned>(page));
    return true;
}

bool IntroductionPanel::loadIntroduction(unsigned page)
{
    if (!_textList) {
        _textList = TextListControl::create();
        _textList->rowWidth = kTextWidth;
        // The page format hides text of an unknown colour.
        _textList->hideUnknownColours = true;
        _textList->setDirection(ui::ScrollView::Direction::VERTICAL);
        _textList->setBounceEnabled(true);
        _textList->setScrollBarEnabled(false);
        _textList->setContentSize(Size(kTextWidth, kTextHeight));
        _textList->setAnchorPoint(Vec2(0.5f, 1));
        _textList->setPosition(Vec2(designCenterX, designCenterY + kPanelHeight / 2 - 100));
        addChild(_textList, 0);
    }
    _textList->removeAll();
    if (page < 1 || page > kGameNoticePage) return false;

    // The notice is downloaded as plain text; the help pages ship enciphered.
    const bool notice = page == kGameNoticePage;
    const std::string path =
        notice ? getUserDataPath() + "gamenotice/gamenotice.csv" : "introduction_" + std::to_string(page) + ".csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, !notice);
    if (rows.size() < 2) return false;

    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != Value::Type::MAP) continue;
        // The hyperlink is kept with the row, never shown or opened: the notice comes over plain HTTP.
        const tagTextItem item = textItemFromRow(rows[i].asValueMap());
        if (item.type == tagTextItem::kHeading) {
            _title = item.title;
        } else {
            _textList->addItem(item);
        }
    }
    if (_titleLabel) _titleLabel->setString(_title);
    return true;
}
