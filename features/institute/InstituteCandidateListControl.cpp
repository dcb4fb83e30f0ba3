/*
 * Builds the rows of an election candidate list: rank, avatar under a tappable member frame, dan
 * picture, nickname and society, a vote bar, the vote count and, when enabled, a vote button. Each
 * row's data is a copy from newItem, handed with its layout to ItemListControl::addItem. The frame
 * and vote buttons carry the candidate's user id as their tag, and onRowButton turns taps into
 * viewCandidate or voteCandidate on _controller. Bar lengths and the vote button are fixed when a
 * row is added, so changes to _maxCandidateVotes or _voteButtonsEnabled reach only rows added
 * afterwards.
 */
#include "features/institute/InstituteCandidateListControl.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "features/institute/InstituteRules.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <memory>
#include <mutex>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color4B kCandidateBrown(108, 49, 10, 255);

// The cached custom face when there is one, else the stock picture.
void showCandidateAvatar(Sprite* sprite, const tagInstituteCandidateItem& item)
{
    showAvatar(sprite, item.userId, item.faceId, item.customFaceVersion);
}

const char* candidateFrameName(uint8_t memberLevel)
{
    // Member level 0 gets the plain frame, 1 the first VIP frame, and anything from 2 up the
    // second.
    if (memberLevel >= 2) return "avatar_frame_vip2.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame.png";
}

} // namespace

void InstituteCandidateListControl::addItem(const tagInstituteCandidateItem& item)
{
    std::lock_guard<std::mutex> lock(listMutex);
    tagInstituteCandidateItem* copy = newItem();
    // When newItem gives no storage, the candidate is dropped and no row is built.
    if (!copy) return;
    // A raw byte copy of the record into the list's storage. The rest of the row reads only this
    // copy.
    std::memcpy(static_cast<void*>(copy), &item, sizeof item);
    const float middle = kRowHeight / 2;
    auto listen = [this](Ref* sender, Widget::TouchEventType type) { onRowButton(sender, type); };

    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());

    const std::string rank = std::to_string(copy->rank);
    Label* index = Label::createWithBMFont("num.fnt", rank);
    if (!index) index = createWidgetLabel(rank, 24);
    index->setName("Index");
    // Rank 1 is tinted orange and ranks 2 to 5 yellow; other ranks keep the label's own colour.
    if (copy->rank == 1) {
        index->setColor(Color3B(255, 127, 0));
    } else if (copy->rank >= 2 && copy->rank <= 5) {
        index->setColor(Color3B(255, 255, 0));
    }
    index->setPosition(Vec2(30, middle));
    row->addChild(index);

    Sprite* avatar = Sprite::create();
    avatar->setName("Avatar");
    showCandidateAvatar(avatar, *copy);
    avatar->setScale(0.5f);
    avatar->setPosition(Vec2(90, middle));
    row->addChild(avatar);
    // A button laid over the avatar makes the avatar tappable. Its name AvatarFrame is what
    // onRowButton checks to view rather than vote.
    Button* frame = createFramedButton(candidateFrameName(copy->memberLevel));
    frame->setName("AvatarFrame");
    // The tag carries the user id, which onRowButton reads back as uint32_t.
    frame->setTag(int(copy->userId));
    frame->setScale(0.5f);
    frame->setPressedActionEnabled(true);
    frame->setZoomScale(-0.03f);
    frame->setPosition(avatar->getPosition());
    frame->addTouchEventListener(listen);
    row->addChild(frame);

    Sprite* dan = createFrameSprite(ResourceManager::getDanImageName(copy->dan));
    dan->setScale(0.8f);
    dan->setPosition(Vec2(160, middle));
    row->addChild(dan);

    Label* name = createWidgetLabel(toUtf8String(boundedText(copy->nickname, 11)), 20);
    name->setName("NickName");
    name->setTextColor(kCandidateBrown);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(200, 0.7f * kRowHeight));
    row->addChild(name);
    Label* society = createWidgetLabel(toUtf8String(boundedText(copy->societyName, 11)), 16);
    society->setName("Society");
    society->setTextColor(Color4B(141, 93, 44, 255));
    society->setAnchorPoint(Vec2(0, 0.5f));
    society->setPosition(Vec2(200, 0.25f * kRowHeight));
    row->addChild(society);

    Slider* bar = Slider::create();
    bar->setName("VoteBar");
    bar->loadBarTexture(getFrameName("progress_bar_bg.png"), Widget::TextureResType::PLIST);
    bar->loadProgressBarTexture(getFrameName("progress_bar_green.png"), Widget::TextureResType::PLIST);
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(240, 32));
    // Touch is off, so the slider only displays the candidate's share of votes and takes no input.
    bar->setTouchEnabled(false);
    // The percent is computed once from the current _maxCandidateVotes. Raising the maximum later
    // does not resize existing bars.
    bar->setPercent(institute::candidateBarPercent(copy->votes, _maxCandidateVotes));
    bar->setPosition(Vec2(530, middle));
    row->addChild(bar);

    // Example: 12 votes shows 12票.
    Label* votes = createWidgetLabel(std::to_string(copy->votes) + "票", 20);
    votes->setName("Votes");
    votes->setTextColor(kCandidateBrown);
    votes->setAnchorPoint(Vec2(0, 0.5f));
    votes->setPosition(Vec2(660, middle));
    row->addChild(votes);

    // Checked per row, so toggling _voteButtonsEnabled affects only rows added afterwards.
    if (_voteButtonsEnabled) {
        Button* vote = createButton("std_btn_2x.png", "", "");
        vote->setName("Vote");
        vote->setTag(int(copy->userId));
        vote->setScale(0.5f);
        vote->setTitleFontName(kWidgetFont);
        vote->setTitleFontSize(40);
        vote->setTitleColor(Color3B(108, 49, 10));
        vote->setTitleText("投票");
        // Brown on the orange button reads only with a light rim.
        if (Label* title = vote->getTitleRenderer()) title->enableOutline(Color4B(255, 236, 200, 255), 2);
        vote->setPressedActionEnabled(true);
        vote->setZoomScale(-0.1f);
        vote->setPosition(Vec2(755, middle));
        vote->addTouchEventListener(listen);
        row->addChild(vote);
    }

    ItemListControl::addItem(copy, row);
}

void InstituteCandidateListControl::clear()
{
    std::lock_guard<std::mutex> lock(listMutex);
    clearItems();
    // The maximum goes back to 1 along with the emptied rows, so the next bars are measured
    // against it until it is changed.
    _maxCandidateVotes = 1;
}

void InstituteCandidateListControl::onRowButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a finished tap with a controller set does anything.
    if (type != Widget::TouchEventType::ENDED || !_controller) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const uint32_t userId = uint32_t(widget->getTag());
    // Only the frame and vote buttons share this listener, so any other name means the Vote
    // button.
    if (widget->getName() == "AvatarFrame") {
        _controller->viewCandidate(userId);
    } else {
        _controller->voteCandidate(userId);
    }
}
