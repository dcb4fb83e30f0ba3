#include "features/records/IntroductionPanel.h"

#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIScrollView.h"

using namespace cocos2d;

namespace {

constexpr const char* kFont = "zhunyuan.ttf";
constexpr float kPanelWidth = 800;
constexpr float kPanelHeight = 540;
constexpr float kTitleFontSize = 26;
constexpr float kTextFontSize = 20;

Color4B itemColor(uint8_t index)
{
    static const Color4B kColors[] = {
        Color4B(108, 49, 10, 255), Color4B(141, 93, 44, 255), Color4B(255, 0, 0, 255),   Color4B(25, 165, 6, 255),
        Color4B(0, 0, 255, 255),   Color4B(255, 255, 0, 255), Color4B(255, 127, 0, 255), Color4B(0, 255, 255, 255),
    };
    return index < 8 ? kColors[index] : Color4B(0, 0, 0, 0);
}

uint8_t byteField(const ValueMap& row, const char* column)
{
    auto it = row.find(column);
    return it == row.end() ? 0 : uint8_t(it->second.asInt());
}

std::string textField(const ValueMap& row, const char* column)
{
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second.asString();
}

Label* makeLabel(const std::string& text, float size)
{
    Label* label = Label::createWithTTF(text, kFont, size);
    if (!label) label = Label::createWithSystemFont(text, kFont, size);
    return label;
}

} // namespace

void IntroductionPanel::initUI()
{
    setPanelSize(Size(kPanelWidth, kPanelHeight));
    installPopupPanelHandlers();
    _titleLabel = makeLabel("", kTitleFontSize);
    if (_titleLabel) {
        _titleLabel->setTextColor(Color4B(118, 74, 44, 255));
        _titleLabel->setPosition(designCenterX, panelTop() - 45);
        addChild(_titleLabel, 5);
    }
}

bool IntroductionPanel::loadIntroduction(unsigned page)
{
    if (!_body) {
        _body = ui::ScrollView::create();
        if (_body) {
            _body->setDirection(ui::ScrollView::Direction::VERTICAL);
            _body->setContentSize(Size(kTextWidth, kTextHeight));
            _body->setAnchorPoint(Vec2(0.5f, 1));
            _body->setPosition(Vec2(designCenterX, designCenterY + kPanelHeight / 2 - 100));
            addChild(_body, 0);
        }
    }
    _items.clear();
    rebuildBody();
    if (page < 1 || page > kGameNoticePage) return false;

    const bool notice = page == kGameNoticePage;
    const std::string path =
        notice ? getUserDataPath() + "gamenotice/gamenotice.csv" : "introduction_" + std::to_string(page) + ".csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, !notice);
    if (rows.size() < 2) return false;

    for (size_t i = 1; i < rows.size(); ++i) {
        const ValueMap& row = rows[i].asValueMap();
        tagIntroductionItem item{byteField(row, "Type"),  byteField(row, "TitleColor"), byteField(row, "ContentColor"),
                                 textField(row, "Title"), textField(row, "Content"),    textField(row, "HyperLink")};
        if (item.type == 0) {
            _title = item.title;
        } else {
            _items.push_back(std::move(item));
        }
    }
    if (_titleLabel) _titleLabel->setString(_title);
    rebuildBody();
    return true;
}

void IntroductionPanel::rebuildBody()
{
    if (!_body) return;
    _body->removeAllChildren();
    // Rows are stacked from the top; the inner container grows with them.
    std::vector<std::pair<Label*, float>> lines;
    float height = 0;
    for (const auto& item : _items) {
        const bool hasTitle = item.type == 1 || item.type == 2;
        const bool hasContent = item.type >= 1 && item.type <= 3;
        if (!hasTitle && !hasContent) {
            height += 20;
            continue;
        }
        if (hasTitle) {
            if (Label* title = makeLabel(item.title, kTextFontSize)) {
                title->setTextColor(itemColor(item.titleColor));
                title->setAnchorPoint(Vec2(0, 1));
                height += 12;
                lines.push_back({title, height});
                height += title->getContentSize().height + 8;
            }
        }
        if (Label* content = makeLabel(item.content, kTextFontSize)) {
            content->setTextColor(itemColor(item.contentColor));
            content->setAnchorPoint(Vec2(0, 1));
            content->setWidth(kTextWidth - 40);
            lines.push_back({content, height});
            height += content->getContentSize().height + 10;
        }
    }
    const float inner = height > kTextHeight ? height : kTextHeight;
    _body->setInnerContainerSize(Size(kTextWidth, inner));
    for (auto& [label, top] : lines) {
        label->setPosition(20, inner - top);
        _body->addChild(label);
    }
}
