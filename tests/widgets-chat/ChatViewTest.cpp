// The chat view: the items each line appends, bubbles, clicks, limits, and a screenshot.
#include "ChatFixture.h"
#include "OldRichTextCut.h"

#include "widgets/CRichEditMessage.h"
#include "widgets/CacheGif.h"
#include "widgets/LinkLable.h"
#include "widgets/RichItemCustom.h"
#include "widgets/RichItemImage.h"
#include "widgets/RichItemNewLine.h"
#include "widgets/RichItemText.h"
#include "widgets/RichTextLayout.h"
#include "widgets/RichTextUILayoutHost.h"

#include "common/CClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"

#include "engine/2d/LayerColor.h"
#include "engine/base/Data.h"
#include "engine/ui/UIButton.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Records what the view reports. comments sets the answer to showCommentIcon. avatarClicks
// collects the user ids from avatar taps, and links collects the (kind, tag) pairs passed to
// onLink, which the tests install as the link handler.
class Owner : public Ref, public IRichTextUIDelegate {
public:
    bool comments = false;
    std::vector<int32_t> avatarClicks;
    std::vector<std::pair<int32_t, int32_t>> links;
    void onChatLinkClicked(int32_t userId) override { avatarClicks.push_back(userId); }
    bool showCommentIcon() override { return comments; }
    void onLink(RichTextUI*, int32_t kind, int32_t tag) { links.push_back({kind, tag}); }
};

// One letter per item: T text, N new line, I image, C custom; texts and images spelled out.
std::string describe(const RichTextUI* view, size_t from = 0)
{
    // Starting at from lets a test look only at the items that one call appended.
    std::string out;
    const auto& items = view->getItems();
    for (size_t i = from; i < items.size(); ++i) {
        RichItem* item = items.at(i);
        if (!out.empty()) out += " ";
        switch (item->getType()) {
        case RichItem::TEXT: {
            auto* t = static_cast<RichItemText*>(item);
            out += "T'" + t->getText() + "'";
            // A text counts as a link when its underline width is non-zero, and then its link tag
            // is shown.
            if (t->underlineWidth) out += "L" + std::to_string(t->getLinkTag());
            break;
        }
        case RichItem::NEWLINE: out += "N"; break;
        case RichItem::IMAGE: {
            auto* im = static_cast<RichItemImage*>(item);
            char scale[8];
            std::snprintf(scale, sizeof scale, "%.1f", im->getScale());
            out += "I" + im->getImage() + "@" + scale;
            break;
        }
        case RichItem::CUSTOM: out += "C"; break;
        }
    }
    return out;
}

// Returns a heap user with the given id and nickname. The caller deletes it.
CClientUserItem* makeUser(uint32_t id, const char16_t* name)
{
    auto* user = new CClientUserItem();
    user->UserData()->userId = id;
    std::memcpy(user->UserData()->nickname, name, std::char_traits<char16_t>::length(name) * 2);
    return user;
}

class ChatViewTest : public chattest::ChatTest {
protected:
    // Each view is attached to the test scene, with the scroll bar off. Its default size is
    // 422x500.
    CRichEditMessage* makeView(float width = 422, float height = 500)
    {
        CRichEditMessage* view = CRichEditMessage::create();
        view->setContentSize(Size(width, height));
        view->setScrollBarEnabled(false);
        scene->addChild(view);
        return view;
    }
    // Finds the first custom item whose node has a child named "ChatBubble", that is, the bubble
    // of a chat line.
    static Node* bubbleOf(const RichTextUI* view)
    {
        for (RichItem* item : view->getItems())
            if (item->getType() == RichItem::CUSTOM)
                if (Node* bubble = static_cast<RichItemCustom*>(item)->getNode()->getChildByName("ChatBubble"))
                    return bubble;
        return nullptr;
    }
};

// Every add starts with a new-line item. Chat messages add an avatar node (C), a second new line,
// and then the text, with emoticons split as in ChatPiecesTest. Offline, back, system and prompt
// lines put a C before their text. A system text keeps "#e1x" as plain text. An award entry
// becomes a link whose tag is the entry's second field: 0x01010001 = 16842753. Each entry is
// followed by a spacer text.
TEST_F(ChatViewTest, EachLineAppendsItsItems)
{
    CRichEditMessage* view = makeView();
    CClientUserItem* user = makeUser(7, u"alice");
    struct Case {
        const char* name;
        std::function<bool()> add;
        const char* items;
    } cases[] = {
        {"entered", [&] { return view->addUserEntered(user); }, "N T'alice' T'进来了'"},
        {"left", [&] { return view->addUserLeft(user); }, "N T'alice' T'离开了'"},
        {"offline", [&] { return view->addUserOffline(u"bob"); }, "N C T'bob' T'断线了'"},
        {"back", [&] { return view->addUserBack(u"bob"); }, "N C T'bob' T'断线回来了'"},
        {"system", [&] { return view->addSystemMessage(u"sys #e1x"); }, "N C T'sys #e1x'"},
        {"prompt", [&] { return view->addPromptMessage(u"p"); }, "N C T'p'"},
        {"plain", [&] { return view->addPlainLine(u"x\ny"); }, "N T'x' N T'y'"},
        {"small trumpet", [&] { return view->addSmallTrumpet(u"bob", u"hi#e2x"); },
         "N Iimage_trumpet.png@1.0 T'bob' T'用小喇叭说：' T'hi' I002.gif@0.7"},
        {"big trumpet", [&] { return view->addBigTrumpet(u"bob", u"#e44x"); },
         "N Iimage_typhon.png@1.0 T'bob' T'用大喇叭说：' I044.gif@1.0"},
        {"award",
         [&] {
             return view->addAwardMessage(u"bob", {{"金币", 0x01010001, 5}, {"花", 7, 1}});
         },
         "N T'bob' T'获得了：' N T'【金币】5'L16842753 T'    ' T'【花】1'L7 T'    '"},
        {"chat", [&] { return view->addChatMessage(9, u"carol", 0, 1, 0, 0, 1, u"abc#e5x"); },
         "N C N T'abc' I005.gif@0.7"},
        {"chat, comment channel in the room", [&] { return view->addChatMessage(9, u"c", 0, 1, 0, 0, 3, u"#e45x"); },
         "N C N T'#e45x'"},
        {"chat with a trailing #", [&] { return view->addUserChat(user, 1, u"x#"); }, "N C N T'x#'"},
    };
    for (const Case& c : cases) {
        size_t before = view->getItems().size();
        // Every add returns true when it appended something.
        EXPECT_TRUE(c.add()) << c.name;
        EXPECT_EQ(describe(view, before), c.items) << c.name;
    }
    size_t before = view->getItems().size();
    // A null name, an empty award list, or appendName(nullptr) each return false and append
    // nothing, so the item count is unchanged.
    EXPECT_FALSE(view->addAwardMessage(nullptr, {{"a", 1, 1}}));
    EXPECT_FALSE(view->addAwardMessage(u"bob", {}));
    EXPECT_FALSE(view->appendName(nullptr));
    EXPECT_EQ(view->getItems().size(), before);
    delete user;
}

// With comments false, a channel-3 chat has no icon. Once the owner asks for comments, the
// channel-3 message gets the comment image before its text, and a channel-1 message still does
// not.
TEST_F(ChatViewTest, CommentIconOnlyWhereTheOwnerWantsIt)
{
    CRichEditMessage* view = makeView();
    Owner owner;
    view->delegate = &owner;
    view->addChatMessage(9, u"c", 0, 1, 0, 0, 3, u"hi");
    EXPECT_EQ(describe(view), "N C N T'hi'");
    owner.comments = true;
    size_t before = view->getItems().size();
    view->addChatMessage(9, u"c", 0, 1, 0, 0, 3, u"hi");
    view->addChatMessage(9, u"c", 0, 1, 0, 0, 1, u"hi");
    EXPECT_EQ(describe(view, before), "N C N Ichannel_comment.png@1.0 T'hi' N C N T'hi'");
}

// The word list "bad;" goes to ResourceManager. Chat and trumpet texts then show "bad" as "***",
// one star per character, while a system line keeps the word.
TEST_F(ChatViewTest, FilterWordsShowAsStarsExceptInSystemLines)
{
    Data words;
    const char* list = "bad;";
    words.copy(reinterpret_cast<const unsigned char*>(list), ssize_t(std::strlen(list)));
    ResourceManager::getInstance()->onWordFilterLoaded(words);
    CRichEditMessage* view = makeView();
    view->addChatMessage(9, u"c", 0, 1, 0, 0, 1, u"so bad");
    view->addSmallTrumpet(u"t", u"bad");
    view->addSystemMessage(u"bad");
    EXPECT_EQ(describe(view), "N C N T'so ***' N Iimage_trumpet.png@1.0 T't' T'用小喇叭说：' T'***' N C T'bad'");
}

// Bubble nodes must match the sizes ChatBubble::size gives in ChatPiecesTest. Each case uses a
// fresh view, so bubbleOf finds that case's bubble.
TEST_F(ChatViewTest, BubbleSizesIn422WideView)
{
    CRichEditMessage* view = makeView();
    struct Case {
        std::u16string text;
        float w, h;
    } cases[] = {
        {std::u16string(10, u'\u4e2d'), 240, 58},
        {std::u16string(20, u'\u4e2d'), 355, 110},
        {u"a", 34, 58},
    };
    for (const Case& c : cases) {
        CRichEditMessage* v = makeView();
        v->addChatMessage(1, u"n", 0, 1, 0, 0, 1, c.text);
        Node* bubble = bubbleOf(v);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getContentSize(), Size(c.w, c.h)) << c.text.size();
    }
    EXPECT_EQ(view->bubbleSizeFor(u"#e1x", false), Size(56, 58)); // 2.16 - 0.46 -> 2 units
}

// After 300 appends the view holds exactly 300 items, and the first pushed item is gone. The
// test's own retain keeps that item alive, so once a frame step has passed its reference count can
// be checked to be back to 1.
TEST_F(ChatViewTest, KeepsTheNewest300Items)
{
    CRichEditMessage* view = makeView();
    RichItemText* first = RichItemText::create(Color3B::BLACK, "first", 22, -1);
    first->retain();
    view->pushBackElement(first);
    for (int i = 0; i < 300; ++i) view->appendText(u"x", 0, false, -1);
    EXPECT_EQ(view->getItems().size(), 300u);
    EXPECT_FALSE(view->getItems().contains(first));
    engine->step();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
}

// While disabled, a step leaves the view dirty with no children. After enabling it, the next step
// lays out the one line, and the inner container keeps the 500-high view size.
TEST_F(ChatViewTest, LaysOutOnDrawOnlyWhileEnabled)
{
    CRichEditMessage* view = makeView();
    view->setEnabled(false);
    view->addPlainLine(u"later");
    engine->step();
    EXPECT_TRUE(view->isDirty());
    EXPECT_EQ(view->getChildrenCount(), 0);
    view->setEnabled(true);
    engine->step();
    EXPECT_FALSE(view->isDirty());
    EXPECT_EQ(view->getChildrenCount(), 1);
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 500);
}

// The award link has tag 7. Tapping the middle of its label reports kind 0 and tag 7 to the
// handler. The two chat lines each get an avatar frame. Only a touch that ENDED on the frame of
// user 42 reaches the delegate, while user 0 and a BEGAN touch report nothing.
TEST_F(ChatViewTest, LinksAndAvatarsReportClicks)
{
    CRichEditMessage* view = makeView();
    Owner owner;
    view->delegate = &owner;
    view->linkTarget = &owner;
    view->linkHandler = static_cast<RichTextUI::LinkHandler>(&Owner::onLink);
    view->addAwardMessage(u"bob", {{"花", 7, 1}});
    view->addChatMessage(42, u"c", 1, 1, 0, 0, 1, u"hi");
    view->addChatMessage(0, u"guest", 0, 1, 0, 0, 1, u"hi");
    engine->step();

    LinkLable* link = nullptr;
    std::vector<Button*> frames;
    for (Node* child : view->getChildren()) {
        // Keeps a label whose underline exists. The next check also requires the underline to be
        // placed in the tree.
        if (auto* label = dynamic_cast<LinkLable*>(child); label && label->getUnderline()) link = label;
        if (Node* frame = child->getChildByName("AvatarFrame")) frames.push_back(static_cast<Button*>(frame));
    }
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link->getUnderline()->getParent(), nullptr);
    const Size& size = link->getContentSize();
    engine->click(link->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    engine->step();
    EXPECT_EQ(owner.links, (std::vector<std::pair<int32_t, int32_t>>{{0, 7}}));

    ASSERT_EQ(frames.size(), 2u);
    for (Button* frame : frames) view->onAvatarTouched(frame, Widget::TouchEventType::ENDED);
    view->onAvatarTouched(frames[0], Widget::TouchEventType::BEGAN);
    EXPECT_EQ(owner.avatarClicks, std::vector<int32_t>{42});
}

// The avatar is item 1, the C after the first new line. Three more layouts must leave one badge
// (or blink node) and one avatar frame on it, not one per layout.
TEST_F(ChatViewTest, BadgeStaysSingleAcrossLayouts)
{
    CRichEditMessage* view = makeView();
    view->addChatMessage(5, u"titled", 2, 1, 0, 18, 1, u"hi");
    for (int i = 0; i < 3; ++i) {
        view->addPlainLine(u"more");
        engine->step();
    }
    Node* avatar = static_cast<RichItemCustom*>(view->getItems().at(1))->getNode();
    int badges = 0, frames = 0;
    for (Node* child : avatar->getChildren()) {
        badges += child->getName() == "BlinkNode" || child->getName() == "Badge";
        frames += child->getName() == "AvatarFrame";
    }
    EXPECT_EQ(badges, 1);
    EXPECT_EQ(frames, 1);
}

TEST_F(ChatViewTest, LongTextsFromOtherPlayersLayOutWhole)
{
    CRichEditMessage* view = makeView();
    std::u16string text;
    // Codes #e0x to #e49x repeat. The table holds only up to 44, so 45 to 49 stay text.
    for (int i = 0; i < 300; ++i) text += u"中ab#e" + toWideString(std::to_string(i % 50)) + u"x";
    text += std::u16string(700, u'w') + u"\n" + std::u16string(700, u'中');
    view->addChatMessage(3, std::u16string(40, u'n'), 0, 1, 0, 0, 1, text);
    view->addSmallTrumpet(u"t", text);
    engine->step();
    EXPECT_FALSE(view->isDirty());
    // Every laid-out label fits the line (at most one unit wider, when a unit alone overflows).
    for (Node* child : view->getChildren())
        if (dynamic_cast<LinkLable*>(child)) {
            // 422 is the view width.
            EXPECT_LE(child->getPositionX() + child->getContentSize().width, 422 - 12 + 1);
        }
    // The content is taller than the 500-high view.
    EXPECT_GT(view->getInnerContainerSize().height, 500);
}

// Texts of the pieces per line, a node shown as "node"; empty lines left out.
using PieceLines = std::vector<std::vector<std::string>>;
// A laid-out piece shows as its label string. Any other node shows as "node".
std::string pieceText(RichTextUILayoutHost& host, int handle)
{
    auto* label = dynamic_cast<LinkLable*>(host.piece(handle));
    return label ? label->getString() : "node";
}

// Two hosts read the same view, so the labels each one makes stay separate. Current placements are
// grouped into lines by equal y, and the reference's empty lines are skipped before comparing. The
// line counts are compared with the empty lines included. Both hosts' labels are released at the
// end.
TEST_F(ChatViewTest, CutsOrdinaryLinesWhereOnePerLineLabelsCutThem)
{
    // The real glyphs, with and without a rim, against the wrap that made a
    // label of the whole rest for every line.
    const char16_t* texts[] = {
        u"大家好，一起下一盘吧！我等你们很久了，谁先来？今晚八点比赛，不见不散。",
        u"今天下棋 good game 再来一盘 ok 今天下棋 good game 再来一盘 ok 今天下棋 good game",
        u"well played, I will wait for you in room 7 at the table by the window tonight, AVATAR WAVE",
        u"一二三四五六七八九十。「甲乙丙丁」，戊己庚辛壬癸。子丑寅卯辰巳午未申酉戌亥。……！！",
        u"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii\t tab",
        u"a\U0001F600b\U0001F600\U0001F600cdefghij\U0001F600klmnopq\U0001F600rs 棋\U0001F600局",
    };
    for (float width : {260.0f, 422.0f}) {
        CRichEditMessage* view = makeView(width);
        for (const char16_t* text : texts) {
            view->addChatMessage(3, u"carol", 0, 1, 0, 0, 1, text);
            view->addSystemMessage(text);
            view->addPlainLine(text); // a notice colour: its texts have a rim
        }
        RichTextUILayoutHost now(view), before(view);
        RichTextLayout layout(width, 500);
        RichTextLayout::Result r = layout.run(now);
        PieceLines cuts;
        float y = -1;
        for (const RichTextLayout::Placement& p : r.placed) {
            if (cuts.empty() || p.y != y) cuts.emplace_back();
            y = p.y;
            cuts.back().push_back(pieceText(now, p.handle));
        }
        PieceLines reference;
        const auto lines = oldcut::lines(before, width);
        for (const auto& line : lines) {
            if (line.empty()) continue;
            reference.emplace_back();
            for (int handle : line) reference.back().push_back(pieceText(before, handle));
        }
        EXPECT_GT(cuts.size(), 30u);
        EXPECT_EQ(cuts, reference) << width;
        EXPECT_EQ(r.lineHeights.size(), lines.size()) << width;
        for (RichTextUILayoutHost* host : {&now, &before})
            for (auto& made : host->takeLabels()) made.second->release();
    }
}

TEST_F(ChatViewTest, ALongLineShowsEveryCharacterOfItsKeptLinesAndIsMeasuredOnce)
{
    CRichEditMessage* view = makeView();
    std::u16string text;
    // Unit i is a space when i % 9 == 8, '棋' when i % 3 == 0, and '。' otherwise.
    for (int i = 0; i < 32000; ++i) text += i % 9 == 8 ? u' ' : i % 3 ? u'。' : u'棋';
    view->addChatMessage(3, u"visitor", 0, 1, 0, 0, 1, text);
    engine->step();
    auto* item = static_cast<RichItemText*>(view->getItems().back());
    ASSERT_EQ(toWideString(item->getText()), text);
    const MeasuredText* measured = item->measured.get();
    ASSERT_NE(measured, nullptr);

    for (int round = 0; round < 2; ++round) {
        std::string shown;
        int lines = 0;
        for (Node* child : view->getChildren()) {
            auto* label = dynamic_cast<LinkLable*>(child);
            if (!label || label->getUserObject() != item) continue;
            // 422 is the view width.
            EXPECT_LE(label->getContentSize().width, 422 - 82) << lines;
            shown += label->getString();
            ++lines;
        }
        // The view keeps 200 lines: the long line fills those the short ones leave.
        EXPECT_EQ(lines, 200 - round);
        // shown is in UTF-8 bytes. Matching the end of the item's text means the dropped lines
        // come from the start and the kept lines lose no character.
        ASSERT_GT(shown.size(), 1000u);
        EXPECT_EQ(item->getText().substr(item->getText().size() - shown.size()), shown);
        // A short line lays the view out again without measuring the long one anew.
        view->addPlainLine(u"short");
        engine->step();
        // The same MeasuredText pointer shows the long text was not measured again.
        EXPECT_EQ(item->measured.get(), measured);
    }
}

TEST_F(ChatViewTest, ScreenshotOfARoomChat)
{
    // A background the size and position of the view.
    auto* background = LayerColor::create(Color4B(236, 214, 170, 255), 422, 640);
    background->setPosition(Vec2(40, 40));
    scene->addChild(background);
    CRichEditMessage* view = makeView(422, 640);
    view->setPosition(Vec2(40, 40));
    CClientUserItem* alice = makeUser(7, u"alice");
    view->addUserEntered(alice);
    view->addSystemMessage(u"欢迎来到五子棋房间");
    view->addChatMessage(7, u"alice", 1, 1, 0, 3, 1, u"大家好#e1x");
    view->addChatMessage(8, u"bob", 0, 2, 0, 18, 1, u"一起下一盘吧，谁先来？#e44x 我等你们很久了");
    view->addPromptMessage(u"请注意比赛时间");
    view->addBigTrumpet(u"carol", u"今晚八点比赛#e2x");
    view->addAwardMessage(u"alice", {{"金币", 0x01010001, 100}, {"鲜花", 7, 3}});
    view->addUserLeft(alice);
    engine->step(3);
    int gifs = 0;
    for (Node* child : view->getChildren()) gifs += dynamic_cast<CacheGif*>(child) != nullptr;
    // The three emoticon codes, #e1x, #e44x and #e2x, each give one CacheGif child after three
    // steps.
    EXPECT_EQ(gifs, 3);
    EXPECT_FALSE(engine->screenshot("widgets_chat_room").empty());
    delete alice;
}

} // namespace
