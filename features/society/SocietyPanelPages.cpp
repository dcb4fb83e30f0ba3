// The society panel's page 2 (ranking, recruit board, search), the
// information column beside pages 1 and 2, and page 1's own society with its
// chat, member, fund and application sub-pages.

#include "features/society/SocietyPanel.h"

#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIText.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPageParts.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstddef>
#include <initializer_list>

using namespace cocos2d;

namespace {

// Builds the widget trees of the ranking page, the information column and the own-society page,
// then switches their sub-pages and fills the column. The build methods store each tab, node, list
// and button they create in _pages and _lists. chooseRankSub, showNode and showSocietyInfo then
// only toggle visibility, enable or disable tabs and set strings on those stored widgets. Each
// sub-page is a plain Node shown by its visibility, and its tab is disabled while it is selected.
// showNode and showSocietyInfo return early until DelayInitLayer::isBuilt() reports the widgets
// exist.
const Color4B kPagesHeadBrown(141, 93, 44, 255);
const Color3B kPagesTabBrown(85, 57, 35);
const Color4B kPagesTextBrown(108, 49, 10, 255);
// The chat box's hint is the engine's grey; on our nearly white box a brown
// rim carries it.
const Color4B kPagesHintRim(108, 49, 10, 255);
constexpr int kChatBoxMaxLength = 62;

// Our list head strips and caption plates are as dark as the browns written
// on them, and the panel's own ground is too near the head brown for small
// type: those captions get the light rim.
Label* rimmedLabel(cocos2d::Node* parent, const std::string& text, float size, const Color4B& color, const Vec2& at,
                   const Vec2& anchor = Vec2(0.5f, 0.5f))
{
    // Creates the label through SocietyPageParts::label, adds the rim, and returns the label so
    // callers can still change it. The declaration caption uses that to raise its z order.
    Label* label = SocietyPageParts::label(parent, text, size, color, at, anchor);
    rimTitle(label);
    return label;
}

// A list at (0, 100), 750 x 410, under its head strip.
void placePageList(ui::ListView* list, cocos2d::Node* node)
{
    // Anchoring at the lower left makes (0, 100) the list's corner. That matches the 750 x 410
    // ground box the ranking page draws at the same spot on each of its sub-nodes.
    list->setAnchorPoint(Vec2(0, 0));
    list->setPosition(Vec2(0, 100));
    list->setContentSize(Size(750, 410));
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    node->addChild(list, 1);
}

} // namespace

void SocietyPanel::buildRankingPage()
{
    ui::Layout* page = _layouts[kRanking];
    // Taking the pointer by reference stores each created node in the array itself. There is one
    // node per ranking sub-page.
    for (cocos2d::Node*& node : _pages.rankNodes) {
        node = cocos2d::Node::create();
        page->addChild(node);
    }
    for (cocos2d::Node* node : _pages.rankNodes)
        SocietyPageParts::box(node, "scale9_list_head.png", Vec2(0, 535), Size(750, 50), Vec2(0, 0.5f));
    struct Head {
        const char* text;
        float x;
    };
    // Column captions for each node, matched by index: the first node's strip has a rank column at
    // x 30, and the other two share one layout. The labels sit at y 535, the strip's centre line,
    // because the strip is anchored at half its height.
    const std::initializer_list<Head> heads[3] = {{{"排名", 30}, {"棋社", 175}, {"总奖杯", 510}},
                                                  {{"棋社", 160}, {"总奖杯", 420}, {"成员数", 600}},
                                                  {{"棋社", 160}, {"总奖杯", 420}, {"成员数", 600}}};
    for (int i = 0; i < 3; ++i)
        for (const Head& head : heads[i])
            rimmedLabel(_pages.rankNodes[i], head.text, 24, kPagesHeadBrown, Vec2(head.x, 535));
    // The list ground spans y 100 to 510. The 50-high strip centred at 535 covers 510 to 560, so
    // the tabs at y 560 sit right on top of it.
    for (cocos2d::Node* node : _pages.rankNodes)
        SocietyPageParts::box(node, "scale9_bg3.png", Vec2(0, 100), Size(750, 410), Vec2(0, 0));

    // Each list goes on its own sub-node, so hiding a node in chooseRankSub also hides its list.
    // The listeners route row events to the panel's handler for that list.
    _lists.rankList = SocietyRankListControl::create();
    placePageList(_lists.rankList, _pages.rankNodes[kRankSub]);
    _lists.recruitList = SocietyRecruitListControl::create();
    placePageList(_lists.recruitList, _pages.rankNodes[kRecruitSub]);
    _lists.searchList = SocietySearchListControl::create();
    placePageList(_lists.searchList, _pages.rankNodes[kSearchSub]);
    _lists.rankList->addEventListener([this](Ref* s, ListEvent t) { onRankListEvent(s, t); });
    _lists.recruitList->addEventListener([this](Ref* s, ListEvent t) { onRecruitListEvent(s, t); });
    _lists.searchList->addEventListener([this](Ref* s, ListEvent t) { onSearchListEvent(s, t); });

    static const char16_t* const kSubTitles[3] = {u"排行榜", u"招贤榜", u"搜 索"};
    for (int i = 0; i < 3; ++i) {
        // Tabs are spaced 120 apart from x 10, giving 10, 130 and 250. Their order must follow the
        // node indexes, because chooseRankSub pairs tab i with node i.
        ui::Button* tab = makeButton("std_tag_normal.png", "std_tag_selected.png", kSubTitles[i], 20);
        tab->setTitleColor(kPagesTabBrown);
        tab->setAnchorPoint(Vec2(0, 0));
        tab->setPosition(Vec2(10 + 120 * float(i), 560));
        page->addChild(tab, 1);
        _pages.rankSubTabs[i] = tab;
    }
    // A negative zoom scale makes a pressed button shrink slightly instead of grow. The buttons
    // are added at z 2, above the search node's list at z 1.
    auto bigButton = [this](const std::u16string& title, cocos2d::Node* parent, const Vec2& at) {
        ui::Button* button = makeButton("std_btn_4x.png", "", title, 30);
        button->setScale(0.75f);
        button->setZoomScale(-0.1f);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kPagesTextBrown, 2);
        button->setPosition(at);
        parent->addChild(button, 2);
        return button;
    };
    _pages.searchAgainButton = bigButton(u"重新搜索", _pages.rankNodes[kSearchSub], Vec2(375, 60));
    // Both buttons share one spot at x -220, left of the page's origin. They are children of the
    // page rather than a sub-node, so chooseRankSub does not hide them. Both start hidden.
    _pages.applyJoinButton = bigButton(u"申请加入", page, Vec2(-220, 60));
    _pages.applyJoinButton->setVisible(false);
    _pages.inviteExchangeButton = bigButton(u"邀请交流赛", page, Vec2(-220, 60));
    _pages.inviteExchangeButton->setVisible(false);
}

void SocietyPanel::buildInfoColumn()
{
    ui::Layout* column = _layouts[kInfo];
    // The cap insets come from the frame with a 0.005 margin. If that sprite cannot be made, a
    // plain frame sprite is used instead.
    ui::Scale9Sprite* plate =
        createScale9SpriteWithInsets(centeredCapInsets("scale9_text_bg4.png", 0.005f), "scale9_text_bg4.png");
    if (!plate) plate = createFrameScale9("scale9_text_bg4.png");
    plate->setContentSize(Size(320, 54));
    plate->setPosition(Vec2(235, 490));
    column->addChild(plate, 0);
    // The logo starts on the blank frame, the same frame showSocietyInfo restores for society 0.
    _pages.infoLogoSprite = createFrameSprite("blank.png");
    _pages.infoLogoSprite->setScale(0.8f);
    _pages.infoLogoSprite->setPosition(Vec2(85, 490));
    column->addChild(_pages.infoLogoSprite, 1);
    _pages.infoNameLabel = SocietyPageParts::label(column, "", 24, kPagesTextBrown, Vec2(245, 490));

    static const char* const kCaptions[6] = {"社    长", "等    级", "成    员", "荣    誉", "总奖杯", "周活跃"};
    for (int i = 0; i < 6; ++i) {
        // Rows step 40 down from 430: 430, 390, 350, 310, 270 and 230. Each value box starts at x
        // 180, while its caption is left-anchored at x 70.
        const float y = 430.0f - 40.0f * float(i);
        SocietyPageParts::box(column, "scale9_bg3.png", Vec2(180, y), Size(220, 36), Vec2(0, 0.5f));
        rimmedLabel(column, kCaptions[i], 20, kPagesHeadBrown, Vec2(70, y), Vec2(0, 0.5f));
    }
    // The six value labels share the caption rows and sit 10 inside their boxes. showSocietyInfo
    // fills them in the same order as kCaptions.
    for (int i = 0; i < 6; ++i)
        _pages.infoValueLabels[i] = SocietyPageParts::label(column, "", 20, kPagesTextBrown,
                                                            Vec2(190, 430.0f - 40.0f * float(i)), Vec2(0, 0.5f));

    SocietyPageParts::box(column, "scale9_bg2.png", Vec2(70, 10), Size(330, 180), Vec2(0, 0));
    Sprite* caption = createFrameSprite("text_bg2.png");
    caption->setPosition(Vec2(235, 160));
    column->addChild(caption, 1);
    // z 2 puts the caption text over the text_bg2 plate, which was added at z 1.
    rimmedLabel(column, "棋社宣言", 24, kPagesTextBrown, Vec2(235, 160))->setLocalZOrder(2);
    _pages.infoDeclarationText = ui::Text::create("", kWidgetFont, 20);
    _pages.infoDeclarationText->setAnchorPoint(Vec2(0, 0));
    _pages.infoDeclarationText->setPosition(Vec2(80, 15));
    _pages.infoDeclarationText->setTextHorizontalAlignment(TextHAlignment::CENTER);
    _pages.infoDeclarationText->setTextVerticalAlignment(TextVAlignment::TOP);
    _pages.infoDeclarationText->setTextColor(kPagesTextBrown);
    _pages.infoDeclarationText->setTouchEnabled(false);
    // With content adaptation off, the 310 x 120 area stays fixed. The declaration then wraps
    // inside it, centred and top-aligned, instead of the widget growing with its text.
    _pages.infoDeclarationText->ignoreContentAdaptWithSize(false);
    _pages.infoDeclarationText->setContentSize(Size(310, 120));
    _pages.infoDeclarationText->setTextAreaSize(Size(310, 120));
    column->addChild(_pages.infoDeclarationText, 1);
}

void SocietyPanel::buildMySocietyPage()
{
    ui::Layout* page = _layouts[kMySociety];
    SocietyPageParts::box(page, "scale9_bg3.png", Vec2(0, 100), Size(750, 460), Vec2(0, 0));
    // Four sub-nodes, each at z 1 over the page's ground box. ISocietyView::Node values index
    // them, and showNode makes exactly one of them visible.
    for (cocos2d::Node*& node : _pages.societyNodes) {
        node = cocos2d::Node::create();
        page->addChild(node, 1);
    }
    cocos2d::Node* chat = _pages.societyNodes[int(ISocietyView::Node::chat)];

    _pages.chatEditBox = ui::EditBox::create(Size(650, 48), createFrameScale9("scale9_text_bg1.png"));
    _pages.chatEditBox->setAnchorPoint(Vec2(0, 0));
    _pages.chatEditBox->setPosition(Vec2(5, 105));
    _pages.chatEditBox->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    _pages.chatEditBox->setInputFlag(ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    _pages.chatEditBox->setFont(kWidgetFont, 24);
    _pages.chatEditBox->setFontColor(kPagesTextBrown);
    _pages.chatEditBox->setPlaceholderFont(kWidgetFont, 24);
    _pages.chatEditBox->setPlaceholderFontColor(Color3B::GRAY);
    _pages.chatEditBox->setPlaceHolder("输入聊天");
    // The placeholder is found among the edit box's protected children by its own text, so this
    // loop must run after setPlaceHolder. If no child carries that string, no rim is added.
    for (cocos2d::Node* part : _pages.chatEditBox->getProtectedChildren())
        if (auto* hint = dynamic_cast<Label*>(part); hint && hint->getString() == "输入聊天")
            hint->enableOutline(kPagesHintRim, 2);
    // The box takes more than a send lets through: the send check refuses the rest.
    _pages.chatEditBox->setMaxLength(kChatBoxMaxLength);
    chat->addChild(_pages.chatEditBox, 1);
    _pages.sendButton = makeButton("std_btn_2x.png", "", u"发送", 30);
    _pages.sendButton->setTitleColor(Color3B(kPagesTextBrown));
    rimButtonTitle(_pages.sendButton);
    _pages.sendButton->setAnchorPoint(Vec2(1, 0));
    _pages.sendButton->setScale(0.65f);
    _pages.sendButton->setZoomScale(-0.05f);
    _pages.sendButton->setPressedActionEnabled(false);
    _pages.sendButton->setPosition(Vec2(745, 105));
    chat->addChild(_pages.sendButton, 1);
    // The event list fills y 155 to 555, just above the edit box (y 105 to 153) and the send
    // button, both anchored at y 105.
    _lists.eventList = SocietyEventListControl::create();
    _lists.eventList->setAnchorPoint(Vec2(0, 0));
    _lists.eventList->setPosition(Vec2(0, 155));
    _lists.eventList->setContentSize(Size(750, 400));
    _lists.eventList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _lists.eventList->setBounceEnabled(true);
    // Events from this list go to the _chat helper rather than to a panel handler like the other
    // lists.
    _lists.eventList->addEventListener([this](Ref* s, ListEvent t) { _chat.onEventListEvent(s, t); });
    chat->addChild(_lists.eventList, 1);

    struct Caption {
        const char* text;
        float x;
        bool left;
    };
    // Captions for nodes 1 to 3, in order. left marks a caption anchored at its left edge instead
    // of its centre.
    const std::initializer_list<Caption> captions[3] = {
        {{"成员", 80, true},
         {"贡献", 340, false},
         {"荣誉", 440, false},
         {"比赛出场", 560, false},
         {"最近登录", 680, false}},
        {{"类别", 40, false},
         {"操作者", 180, false},
         {"接收者", 340, false},
         {"基金变化", 490, false},
         {"事件", 660, false}},
        {{"申请者", 160, false}, {"段位", 400, false}, {"申请时间", 600, false}}};
    for (int i = 0; i < 3; ++i) {
        // Node i + 1 gets the strip, so the node at index 0 gets none. The labels are children of
        // the strip, so their x counts from its left edge and y 25 is the middle of its 50-high
        // body.
        ui::Scale9Sprite* strip = SocietyPageParts::box(_pages.societyNodes[i + 1], "scale9_list_head.png",
                                                        Vec2(0, 535), Size(750, 50), Vec2(0, 0.5f));
        for (const Caption& caption : captions[i])
            rimmedLabel(strip, caption.text, 20, kPagesHeadBrown, Vec2(caption.x, 25),
                        caption.left ? Vec2(0, 0.5f) : Vec2(0.5f, 0.5f));
    }

    _lists.memberList = SocietyMemberListControl::create();
    placePageList(_lists.memberList, _pages.societyNodes[int(ISocietyView::Node::member)]);
    _lists.fundList = SocietyFundListControl::create();
    placePageList(_lists.fundList, _pages.societyNodes[int(ISocietyView::Node::fund)]);
    _lists.applyList = SocietyApplyListControl::create();
    placePageList(_lists.applyList, _pages.societyNodes[int(ISocietyView::Node::apply)]);
    _lists.memberList->addEventListener([this](Ref* s, ListEvent t) { onMemberListEvent(s, t); });
    _lists.fundList->addEventListener([this](Ref* s, ListEvent t) { onFundListEvent(s, t); });
    _lists.applyList->addEventListener([this](Ref* s, ListEvent t) { onApplyListEvent(s, t); });

    static const char16_t* const kSubTitles[4] = {u"棋社消息", u"成员列表", u"基金明细", u"入社申请"};
    // Same spacing as the ranking tabs, giving four tabs at x 10, 130, 250 and 370. showNode pairs
    // tab i with node i.
    for (int i = 0; i < 4; ++i) {
        ui::Button* tab = makeButton("std_tag_normal.png", "std_tag_selected.png", kSubTitles[i], 20);
        tab->setTitleColor(kPagesTabBrown);
        tab->setAnchorPoint(Vec2(0, 0));
        tab->setPosition(Vec2(10 + 120 * float(i), 560));
        page->addChild(tab, 1);
        _pages.societySubTabs[i] = tab;
    }
    auto bigButton = [this, page](const std::u16string& title, const Vec2& at) {
        ui::Button* button = makeButton("std_btn_4x.png", "", title, 30);
        button->setScale(0.75f);
        button->setZoomScale(-0.1f);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kPagesTextBrown, 2);
        button->setPosition(at);
        page->addChild(button, 2);
        return button;
    };
    _pages.buildButton = bigButton(u"棋社建设", Vec2(375, 60));
    // The quit button sits at x -210, left of the page's origin, while the build button is centred
    // at x 375.
    _pages.quitButton = bigButton(u"退出棋社", Vec2(-210, 60));
}

void SocietyPanel::chooseRankSub(int sub)
{
    // The chosen tab is disabled so it cannot be pressed again, and only its node is visible. A
    // sub outside 0 to 2 leaves every node hidden and every tab enabled.
    for (int i = 0; i < 3; ++i) {
        _pages.rankSubTabs[i]->setEnabled(i != sub);
        _pages.rankNodes[i]->setVisible(i == sub);
    }
}

void SocietyPanel::showNode(ISocietyView::Node node)
{
    // Before the delayed build the tabs and nodes do not exist yet, so the call is dropped rather
    // than stored for later.
    if (!DelayInitLayer::isBuilt()) return;
    for (int i = 0; i < 4; ++i) {
        _pages.societySubTabs[i]->setEnabled(i != int(node));
        _pages.societyNodes[i]->setVisible(i == int(node));
    }
}

bool SocietyPanel::isFundListVisible() const
{
    const cocos2d::Node* fund = _pages.societyNodes[int(ISocietyView::Node::fund)];
    // True only while the fund node is shown and the own-society page itself is visible. A null
    // node gives false.
    return fund && fund->isVisible() && _layouts[kMySociety]->isVisible();
}

void SocietyPanel::showSocietyInfo(uint32_t societyId)
{
    if (!DelayInitLayer::isBuilt()) return;
    // Society 0 clears the column: every string is emptied, the logo goes back to blank, and
    // _infoLogoShown becomes -1.
    if (societyId == 0) {
        _pages.infoNameLabel->setString("");
        for (Label* label : _pages.infoValueLabels) label->setString("");
        _pages.infoDeclarationText->setString("");
        _pages.infoLogoSprite->setSpriteFrame(getFrameName("blank.png"));
        _infoLogoShown = -1;
        return;
    }
    const tagSocietyInfo* info = _model.findCached(societyId);
    // An id that is not in the model's cache leaves the column showing whatever it showed before.
    if (!info) return;
    // The name and president fields are read 11 characters wide and the declaration 41, which are
    // the array sizes in tagSocietyInfo.
    _pages.infoNameLabel->setString(toUtf8String(fieldText(*info, offsetof(tagSocietyInfo, name), 11)));
    // The member counts are copied out of the packed record first. The member row then reads as
    // count/max, for example 12/30.
    const uint32_t maxMembers = info->maxMembers;
    const uint32_t memberCount = info->memberCount;
    const std::string values[6] = {toUtf8String(fieldText(*info, offsetof(tagSocietyInfo, president), 11)),
                                   std::to_string(+info->level),
                                   std::to_string(memberCount) + "/" + std::to_string(maxMembers),
                                   std::to_string(+info->honour),
                                   std::to_string(+info->cups),
                                   std::to_string(+info->weeklyActivity)};
    for (int i = 0; i < 6; ++i) _pages.infoValueLabels[i]->setString(values[i]);
    _pages.infoDeclarationText->setString(toUtf8String(fieldText(*info, offsetof(tagSocietyInfo, declaration), 41)));
    const uint32_t logo = info->logo;
    _pages.infoLogoSprite->setSpriteFrame(getFrameName(ResourceManager::getSocietyLogoName(logo)));
    // _infoLogoShown keeps the logo number modulo 28: logo 30 gives 2, and logo 5 stays 5.
    _infoLogoShown = int(logo % 28);
}
