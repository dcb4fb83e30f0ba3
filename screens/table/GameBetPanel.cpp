/*
 * Draws the table's betting panel: the players, the odds bars, the totals, odds and own stake of
 * each option, the stage tabs, the chips, submit and six stake detail lists, all reading the book
 * that setTable takes from the table. Widgets are built once on the first onEnter, and refresh
 * does nothing until then. Button handlers pass each press to the book and redraw when it changes
 * something. updateBetTotals reads the book's lastStake and setStage its masking, so the table
 * must feed the book first.
 */
#include "screens/table/GameBetPanel.h"

#include "common/BoundedText.h"
#include "common/IClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/EaseBackInOut.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/RemoveSelf.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/2d/actions/Spawn.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "widgets/EffectSprite.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kBetPanelBrown(108, 49, 10);
// Indexed by option code, so draw sits between win and lose.
constexpr float kBetOptionX[3] = {170, 470, 320}; // win, lose, draw
// The number rows sit 2 below their titles at 400, 360 and 320.
constexpr float kBetRowY[3] = {398, 358, 318}; // total, odds, own
constexpr float kBetBarY = 520;
constexpr float kBetBarX = 74;
// A bar width divided by this gives its x scale, so a width of 160 draws the picture at scale 1.
constexpr float kBetBarPicture = 160;
constexpr uint16_t kBetButtonSound = 8;

// Brown text at z 2 by default, above the patches at z 1.
Label* betPanelText(const std::string& utf8, float size, const Vec2& at, Node* parent, int z = 2)
{
    Label* label = createWidgetLabel(utf8, size);
    label->setTextColor(Color4B(kBetPanelBrown.r, kBetPanelBrown.g, kBetPanelBrown.b, 255));
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// Falls back to a plain label when the bitmap font gives none; z 3 keeps the number above its
// patch.
Label* betPanelNumber(const Vec2& at, Node* parent)
{
    Label* label = Label::createWithBMFont("num.fnt", "0");
    if (!label) label = createWidgetLabel("0", 24);
    label->setScale(0.6f);
    label->setPosition(at);
    parent->addChild(label, 3);
    return label;
}

Scale9Sprite* betPanelPatch(const char* frame, float width, float height, const Vec2& at, Node* parent, int z = 1)
{
    Scale9Sprite* patch = createFrameScale9(frame);
    patch->setContentSize(Size(width, height));
    patch->setPosition(at);
    parent->addChild(patch, z);
    return patch;
}

} // namespace

// On a failed init the panel is deleted and null returned; on success it is autoreleased.
GameBetPanel* GameBetPanel::create()
{
    auto* panel = new (std::nothrow) GameBetPanel();
    if (panel && panel->init()) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

GameBetPanel::~GameBetPanel() = default;

void GameBetPanel::setTable(IBetPanelTable* table)
{
    _table = table;
    // The book pointer is cached here; with a null table both are null and every press handler
    // returns at once.
    _book = table ? &table->book() : nullptr;
}

void GameBetPanel::onEnter()
{
    AboveLayer::onEnter();
    // _built keeps a second onEnter from building the widgets again.
    if (!_built) build();
}

void GameBetPanel::build()
{
    // Set first so the refresh at the end of build runs.
    _built = true;
    Scale9Sprite* back = createFrameScale9("scale9_panel_bg2.png");
    back->setContentSize(Size(640, 720));
    back->setAnchorPoint(Vec2::ZERO);
    addChild(back, 0);
    _status = betPanelText("胜负竞猜未开启", 24, Vec2(320, 690), this);
    Sprite* divider = createFrameSprite("split_line_h.png");
    divider->setScaleX(4);
    divider->setPosition(Vec2(320, 670));
    addChild(divider, 1);
    buildPlayers();
    buildStakeArea();
    buildChips();
    buildDetails();
    refresh();
}

void GameBetPanel::buildPlayers()
{
    Sprite* area = createFrameSprite("game_bet_bg.png");
    area->setOpacity(80);
    area->setPosition(Vec2(320, 610));
    addChild(area, 1);
    Sprite* vs = createFrameSprite("game_bet_vs.png");
    vs->setPosition(Vec2(320, 610));
    addChild(vs, 2);
    // The black and white stone markers are placed in refresh by the first-moving chair.
    _black = createFrameSprite("game_bet_black.png");
    _white = createFrameSprite("game_bet_white.png");
    addChild(_black, 2);
    addChild(_white, 2);

    for (int chair = 0; chair < 4; ++chair) {
        ChairView& view = _chairs[size_t(chair)];
        // Falls back to a plain sprite; refreshChairs applies grey or normal effects only when the
        // avatar is an EffectSprite.
        view.avatar = EffectSprite::createWithSpriteFrameName("avatar_none.png");
        if (!view.avatar) view.avatar = createFrameSprite("avatar_none.png");
        view.avatar->setScale(0.5f);
        addChild(view.avatar, 2);
        view.frame = createFrameSprite("avatar_none.png");
        view.frame->setScale(0.5f);
        addChild(view.frame, 3);
        view.dan = createFrameSprite("avatar_none.png");
        view.dan->setScale(0.75f);
        addChild(view.dan, 3);
        view.name = betPanelText("", 20, Vec2::ZERO, this, 3);
    }

    for (int k = 0; k < 3; ++k) {
        static const char* const kBars[3] = {"bet_scale_win.png", "bet_scale_lose.png", "bet_scale_draw.png"};
        _bars[size_t(k)] = createFrameSprite(kBars[k]);
        // Anchored at the left so scaling X grows each bar to the right from the x refresh gives
        // it.
        _bars[size_t(k)]->setAnchorPoint(Vec2::ZERO);
        addChild(_bars[size_t(k)], 2);
    }

    static const char* const kBoxes[3][2] = {{"bet_on_win_normal.png", "bet_on_win_selected.png"},
                                             {"bet_on_lose_normal.png", "bet_on_lose_selected.png"},
                                             {"bet_on_draw_normal.png", "bet_on_draw_selected.png"}};
    for (uint8_t k = 0; k < 3; ++k) {
        CheckBox* box = createCheckBox(kBoxes[k][0], kBoxes[k][1]);
        box->setPosition(Vec2(kBetOptionX[k], 470));
        // Any box event, checking or unchecking, chooses that option; the refresh then marks the
        // book's choice again, so a box cannot be unchecked by a tap.
        box->addEventListener([this, k](Ref*, CheckBox::EventType) { chooseOption(k); });
        addChild(box, 2);
        _boxes[k] = box;
    }
}

void GameBetPanel::buildStakeArea()
{
    const char* const titles[3] = {"总额", "赔率", "已猜"};
    for (int row = 0; row < 3; ++row) {
        // Rows of totals, odds and own stakes at 400, 360 and 320.
        const float y = 400 - 40 * float(row);
        betPanelText(titles[row], 20, Vec2(30, y), this);
        betPanelPatch("scale9_bg3.png", 470, 36, Vec2(320, y), this);
        for (uint8_t k = 0; k < 3; ++k)
            _numbers[size_t(row)][k] = betPanelNumber(Vec2(kBetOptionX[k], kBetRowY[row]), this);
    }

    const char* const tabTitles[2] = {"第一阶段 (0-15手)", "第二阶段 (16-30手)"};
    for (int stage = 0; stage < 2; ++stage) {
        Button* tab = createButton("std_btn_8x_light.png", "std_btn_8x.png", "std_btn_8x.png");
        tab->setScale(0.79f);
        tab->setTitleText(tabTitles[stage]);
        tab->setTitleFontSize(22);
        // Stage 0's tab on the left, stage 1's on the right.
        tab->setPosition(Vec2(stage == 0 ? 168 : 472, 265));
        tab->addClickEventListener([this, stage](Ref*) {
            playSoundEffect(kBetButtonSound);
            pressTab(uint8_t(stage));
        });
        addChild(tab, 2);
        _tabs[size_t(stage)] = tab;
    }

    const char* const ownTitles[2] = {"拥有", "竞猜"};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? 30 : 330;
        betPanelText(ownTitles[i], 20, Vec2(x, 205), this);
        Sprite* silver = createFrameSprite("silver.png");
        silver->setScale(0.6f);
        silver->setPosition(Vec2(x + 40, 205));
        addChild(silver, 2);
        // The first column shows the free silver, the second the pending stake of the viewed
        // stage.
        Scale9Sprite* box = betPanelPatch("scale9_bg3.png", 220, 36, Vec2(x + 110, 203), this);
        box->setColor(Color3B(160, 160, 160));
        Label* number = betPanelNumber(Vec2(x + 110, 203), this);
        (i == 0 ? _availableLabel : _pendingLabel) = number;
    }
}

void GameBetPanel::buildChips()
{
    betPanelPatch("scale9_bg3.png", 600, 140, Vec2(320, 160), this);
    const char* const captions[6] = {"百", "千", "万", "十万", "百万", "清空"};
    for (int i = 0; i < 6; ++i) {
        const float x = 80 + 70 * float(i);
        betPanelPatch("scale9_bg3.png", 66, 86, Vec2(x, 137), this, 1);
        // Chip pictures are named from the chip values, such as "bets_10000.png"; the sixth button
        // is clear.
        const std::string picture =
            i < BetBook::kChips ? "bets_" + std::to_string(BetBook::kChipValues[i]) + ".png" : "bets_clear.png";
        Button* chip = createFramedButton(picture);
        chip->setPosition(Vec2(x, 120));
        chip->addClickEventListener([this, i](Ref*) {
            playSoundEffect(kBetButtonSound);
            // Indexes 0..4 are chips, index 5 is clear.
            if (i < BetBook::kChips)
                pressChip(i);
            else
                pressClear();
        });
        addChild(chip, 2);
        betPanelText(captions[i], 16, Vec2(x, 160), this, 3);
        if (i < BetBook::kChips)
            _chips[size_t(i)] = chip;
        else
            _clear = chip;
    }
    _submit = createFramedButton("bet_submit.png");
    _submit->setPosition(Vec2(540, 140));
    _submit->addClickEventListener([this](Ref*) {
        playSoundEffect(kBetButtonSound);
        pressSubmit();
    });
    addChild(_submit, 2);
    // Filled by refresh from the book's cap text.
    _capLabel = betPanelText("", 16, Vec2(320, 75), this);
}

void GameBetPanel::buildDetails()
{
    _detailsButton = createFramedButton("std_btn_4x.png");
    _detailsButton->setScale(0.7f);
    _detailsButton->setTitleText("竞猜详情");
    _detailsButton->setTitleFontSize(26);
    _detailsButton->setPosition(Vec2(320, 40));
    _detailsButton->addClickEventListener([this](Ref*) {
        playSoundEffect(kBetButtonSound);
        pressDetails();
    });
    addChild(_detailsButton, 2);

    // Hidden until details are opened; the lists at z 21 sit on it.
    Scale9Sprite* background = createFrameScale9("popup_menu_bg.png");
    background->setContentSize(Size(620, 380));
    background->setAnchorPoint(Vec2::ZERO);
    background->setPosition(Vec2(10, 70));
    background->setVisible(false);
    addChild(background, 20);
    _detailsBackground = background;

    const Color3B colours[3] = {Color3B(255, 50, 50), Color3B(33, 130, 255), Color3B(255, 255, 0)};
    // Lists laid out like the options above them: win left, draw middle, lose right.
    const float listX[3] = {20, 420, 220}; // win, lose, draw
    for (int stage = 0; stage < 2; ++stage) {
        for (uint8_t k = 0; k < 3; ++k) {
            // Six lists, [stage][option], each in its option's text colour.
            BetListControl* list = BetListControl::create();
            list->setContentSize(Size(200, 360));
            list->setBackGroundImageScale9Enabled(true);
            list->setBackGroundImage(ResourceManager::getFrameName("scale9_bg3.png"), Widget::TextureResType::PLIST);
            list->setScrollBarEnabled(false);
            list->setBounceEnabled(true);
            list->setPosition(Vec2(listX[k], 80));
            list->setTextColor(colours[k]);
            list->setVisible(false);
            addChild(list, 21);
            _lists[size_t(stage)][k] = list;
        }
    }
}

void GameBetPanel::resetBets()
{
    // Folded away with their stakes, so the shown details and the flag agree.
    _detailsShown = false;
    if (_detailsButton) _detailsButton->setTitleText("竞猜详情");
    if (_detailsBackground) _detailsBackground->setVisible(false);
    // Lists are emptied and hidden; the book itself is left as it is.
    for (auto& stage : _lists) {
        for (BetListControl* list : stage) {
            if (!list) continue;
            list->clearItems();
            list->setVisible(false);
        }
    }
}

void GameBetPanel::setStage(uint8_t stage)
{
    // Stages above 4 are ignored. Each list takes its masking from the book, so the book's stage
    // has to be set before this.
    if (!_book || stage > kBetNoBetting) return;
    for (int s = 0; s < 2; ++s)
        for (BetListControl* list : _lists[size_t(s)])
            if (list) list->setMasked(_book->stageMasked(uint8_t(s)));
    refresh();
}

void GameBetPanel::updateBetTotals(const BetStake& stake)
{
    if (!_book) return;
    // The outcome of the book's last addStake; an ignored stake adds no row.
    const BetBook::StakeResult result = _book->lastStake();
    if (result == BetBook::StakeResult::Ignored) return;
    // Only the player's own stake flies to its option box.
    if (result == BetBook::StakeResult::OwnAdded) flyStakeToOption(stake.option);
    // Stage and option are used as indexes; they lie in 0..1 and 0..2 only when this stake is the
    // one the book last accepted.
    if (BetListControl* list = _lists[stake.stage][stake.option]) {
        tagUserBetsItem row{};
        // The nickname is cut to the row's 11 units.
        storeBoundedText(row.nickname, 11, stake.nickname);
        row.amount = stake.amount;
        list->addItem(row);
    }
    refresh();
}

void GameBetPanel::onTick()
{
    // Redraws only when the silver watch changed something shown.
    if (_book && _book->tick()) refresh();
}

void GameBetPanel::refresh()
{
    // Nothing happens before build or without a book.
    if (!_built || !_book) return;
    updateControls();

    // When any chair other than 0 moves first, the black and white markers change sides.
    const bool swapped = _table && _table->firstMoverChair() != 0;
    _black->setPosition(swapped ? Vec2(580, 530) : Vec2(60, 530));
    _white->setPosition(swapped ? Vec2(60, 530) : Vec2(580, 530));
    refreshChairs();

    for (uint8_t k = 0; k < 3; ++k) {
        const BetBook::OptionText text = _book->optionText(k);
        _numbers[0][k]->setString(toUtf8String(text.total));
        _numbers[1][k]->setString(toUtf8String(text.odds));
        _numbers[2][k]->setString(toUtf8String(text.own));
    }
    _availableLabel->setString(std::to_string(_book->available()));
    // The pending stake shown is the viewed stage's.
    _pendingLabel->setString(std::to_string(_book->pending(_book->viewedStage())));

    const BetBook::Bars bars = _book->bars();
    // Win from the left edge, then draw, then lose, each starting where the last ended: with no
    // stakes win 74..240, draw 240..400, lose 400..566.
    _bars[kBetLeftWins]->setPosition(Vec2(kBetBarX, kBetBarY));
    _bars[kBetLeftWins]->setScaleX(bars.win / kBetBarPicture);
    _bars[kBetDraw]->setPosition(Vec2(kBetBarX + bars.win, kBetBarY));
    _bars[kBetDraw]->setScaleX(bars.draw / kBetBarPicture);
    _bars[kBetLeftLoses]->setPosition(Vec2(kBetBarX + bars.win + bars.draw, kBetBarY));
    _bars[kBetLeftLoses]->setScaleX(bars.lose / kBetBarPicture);

    _capLabel->setString(toUtf8String(_book->capText()));
    _status->setString(toUtf8String(_book->statusText()));
}

void GameBetPanel::updateControls()
{
    const BetBook::Controls controls = _book->controls();
    // The viewed stage's tab is disabled, the other enabled.
    for (int stage = 0; stage < 2; ++stage) setWidgetEnabled(_tabs[size_t(stage)], _book->tabEnabled(uint8_t(stage)));
    setWidgetEnabled(_submit, controls.submit);
    setWidgetEnabled(_clear, controls.clear);
    for (int i = 0; i < BetBook::kChips; ++i) setWidgetEnabled(_chips[size_t(i)], controls.chips[i]);
    for (uint8_t k = 0; k < 3; ++k) {
        setWidgetEnabled(_boxes[k], controls.options);
        // The book's choice is marked; kBetNoOption marks none.
        _boxes[k]->setSelected(controls.selected == k);
    }
}

void GameBetPanel::refreshChairs()
{
    const bool fourPlayers = _table && _table->gameMode() == kModeFourPlayer;
    // Four-player mode lifts the chair row from 600 to 630.
    const float y = fourPlayers ? 630 : 600;
    // Chairs 0 and 1 sit outside, 2 and 3 inside.
    const float chairX[4] = {150, 490, 250, 390};
    for (int chair = 0; chair < 4; ++chair) {
        ChairView& view = _chairs[size_t(chair)];
        IClientUserItem* user = _table ? _table->chairUser(chair) : nullptr;
        const Vec2 at(chairX[chair], y);
        view.avatar->setPosition(at);
        view.frame->setPosition(at);
        view.dan->setPosition(at + Vec2(0, -38));
        view.name->setPosition(at + Vec2(0, 42));
        // Chairs 0 and 1 show an empty avatar even with nobody seated; chairs 2 and 3 are hidden
        // then.
        view.avatar->setVisible(user || chair < 2);
        view.frame->setVisible(user || chair < 2);
        view.dan->setVisible(user != nullptr);
        if (!user) {
            view.name->setString("");
            view.avatar->setSpriteFrame(ResourceManager::getFrameName("avatar_none.png"));
            view.frame->setSpriteFrame(ResourceManager::getFrameName("avatar_none.png"));
            view.dan->setSpriteFrame(ResourceManager::getFrameName("avatar_none.png"));
            continue;
        }
        view.name->setString(toUtf8String(user->Nickname()));
        view.avatar->setSpriteFrame(ResourceManager::getFrameName(ResourceManager::getAvatarImageName(user->FaceId())));
        if (auto* effect = dynamic_cast<EffectSprite*>(view.avatar))
            effect->setEffect(user->UserStatus() == 5 ? EffectSprite::kGrey : EffectSprite::kOwn);
        const uint8_t member = user->MemberLevel();
        // Member level 1 gets the first frame, any higher level the second, 0 the plain one.
        view.frame->setSpriteFrame(ResourceManager::getFrameName(member == 1      ? "avatar_frame_vip1.png"
                                                                     : member > 1 ? "avatar_frame_vip2.png"
                                                                                  : "avatar_frame.png"));
        view.dan->setSpriteFrame(ResourceManager::getFrameName(ResourceManager::getDanImageName(user->Dan())));
    }
}

void GameBetPanel::pressTab(uint8_t stage)
{
    if (!_book) return;
    _book->viewStage(stage);
    // With details open, only the newly viewed stage's lists stay visible.
    if (_detailsShown) {
        for (int s = 0; s < 2; ++s)
            for (BetListControl* list : _lists[size_t(s)]) list->setVisible(s == (stage & 1));
    }
    refresh();
}

void GameBetPanel::pressChip(int chip)
{
    if (!_book) return;
    // OverCap has already shown its toast from the book; refused presses change nothing to redraw.
    if (_book->pressChip(chip) != BetBook::ChipResult::Added) return;
    refresh();
    flyChipToPending(chip);
}

void GameBetPanel::pressClear()
{
    if (_book && _book->clear()) refresh();
}

void GameBetPanel::pressSubmit()
{
    if (!_book) return;
    // SilverChanged has reset the pending stake, so the panel is redrawn; Nothing, AlreadyStaked
    // and OverCap leave it as is.
    const BetBook::SubmitResult result = _book->submit();
    if (result == BetBook::SubmitResult::SilverChanged) {
        refresh();
    } else if (result == BetBook::SubmitResult::Sent || result == BetBook::SubmitResult::Refused) {
        // Off until the next redraw: the server's echo or the silver watch.
        setWidgetEnabled(_submit, false);
    }
}

void GameBetPanel::pressDetails()
{
    if (!_built) return;
    _detailsShown = !_detailsShown;
    _detailsButton->setTitleText(_detailsShown ? "收起详情" : "竞猜详情");
    _detailsBackground->setVisible(_detailsShown);
    // The stage's lists follow the viewed stage; only they show while details are open.
    const uint8_t viewed = _book ? _book->viewedStage() : 0;
    for (int s = 0; s < 2; ++s)
        for (BetListControl* list : _lists[size_t(s)]) list->setVisible(_detailsShown && s == viewed);
}

void GameBetPanel::chooseOption(uint8_t option)
{
    if (!_book) return;
    _book->chooseOption(option);
    refresh();
}

void GameBetPanel::flyStakeToOption(uint8_t option)
{
    if (!_built) return;
    Sprite* silver = createFrameSprite("silver.png");
    silver->setPosition(_pendingLabel->getPosition());
    addChild(silver, 5);
    // The silver moves from the pending label to the option box over 0.6 s while growing to 3
    // times its size and back, then removes itself.
    auto* move = EaseBackInOut::create(MoveTo::create(0.6f, _boxes[option % 3]->getPosition()));
    auto* grow = Sequence::create(ScaleTo::create(0.5f, 3.0f), ScaleTo::create(0.1f, 1.0f), nullptr);
    silver->runAction(Sequence::create(Spawn::create(move, grow, nullptr), RemoveSelf::create(), nullptr));
}

void GameBetPanel::flyChipToPending(int chip)
{
    if (!_built) return;
    Sprite* silver = createFrameSprite("silver.png");
    // The silver moves from the chip to the pending label in 0.4 s, then removes itself.
    silver->setPosition(_chips[size_t(chip)]->getPosition());
    addChild(silver, 5);
    silver->runAction(
        Sequence::create(MoveTo::create(0.4f, _pendingLabel->getPosition()), RemoveSelf::create(), nullptr));
}
