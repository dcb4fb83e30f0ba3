#include "features/records/IntroductionPanel.h"

#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/PathHelpers.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr float kPanelWidth = 800;
constexpr float kPanelHeight = 540;
constexpr uint16_t kButtonSound = 8;
// A notice is a page of a few dozen lines; a larger file is not read.
constexpr size_t kMostNoticeBytes = size_t(1) << 20;

} // namespace

void IntroductionPanel::initUI()
{
    setPanelSize(Size(kPanelWidth, kPanelHeight));
    // Touches are swallowed; one released outside the frame closes the panel.
    PanelChrome chrome = smallPanelChrome(_title, Color4B(118, 74, 44, 255));
    chrome.insetFrame = true;
    chrome.onClose = [this] { onButton(_closeButton); };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;
    _closeButton->setTag(kCloseTag);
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
    ValueVector rows;
    if (page == kGameNoticePage) {
        // Downloaded into the user folder: read as a file of ours, within its bound.
        std::string text;
        if (readFileWithin(getUserDataPath() + "gamenotice/gamenotice.csv", kMostNoticeBytes, text) !=
            BoundedRead::Read)
            return false;
        loadCSVText(text, rows);
    } else {
        const std::string path = "introduction_" + std::to_string(page) + ".csv";
        if (!FileUtils::getInstance()->isFileExist(path)) return false;
        loadCSVFile(path, rows, true);
    }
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
