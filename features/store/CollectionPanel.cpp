/*
 * Turns the player's actions into main-12 plaza requests and routes main-12 replies into the
 * model, then into redraws, the award panel or a popup. Replies that change counts through set
 * states, gains or a redemption redraw at once; the full card list does not. A redemption is
 * checked locally first: an incomplete selected set only gets a toast.
 */
#include "features/store/CollectionPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/SoundPlayer.h"
#include "features/store/StoreCatalogue.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

// ---- requests ----

void CollectionPanel::requestCollection()
{
    sendOwnIdRequest(storemain::kCollection, CollectionSub::Cards);
}

void CollectionPanel::redeem()
{
    const uint8_t setId = _model.selectedSet();
    if (!_model.isComplete(setId)) {
        toast(u"您尚未收集齐本系列藏品！");
        return;
    }
    tagCollectionRedeemRequest request{};
    // The user id is read after the completeness check, so without a signed-in id a complete set
    // sends nothing and shows nothing.
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.userId = *signedIn;
    request.setId = setId;
    sendRequest(storemain::kCollection, CollectionSub::Redeem, &request, sizeof request);
}

void CollectionPanel::addCard(uint16_t cardId)
{
    _model.addCard(cardId);
    refresh();
}

// ---- replies ----

bool CollectionPanel::onCollectionMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case CollectionSub::Cards:
        // The pages show the new cards at their next redraw.
        return _model.takeCardList(data, size);
    case CollectionSub::SetStates:
        if (!_model.takeSetStates(data, size)) return false;
        refresh();
        return true;
    case CollectionSub::RedeemResult: return onRedeemResult(data, size);
    case CollectionSub::RedeemFailure: return onRedeemFailure(data, size);
    case CollectionSub::CardGained:
        if (!_model.takeCardGained(data, size)) return false;
        refresh();
        return true;
    // Unknown sub ids return true, like a well-formed reply; only a failed size check returns
    // false.
    default: return true;
    }
}

bool CollectionPanel::onRedeemResult(const uint8_t* data, uint16_t size)
{
    tagCollectionRedeemResult result;
    if (!_model.takeRedeemResult(data, size, result)) return false;
    // The page is redrawn before the rewards are applied, so it already shows the lowered counts
    // when the award panel opens.
    refresh();
    bool levelledUp = false;
    // Without a global user instance, no reward is added and the award panel opens with no
    // level-up flag.
    if (CGlobalUserInfo::instance)
        levelledUp = CollectionModel::applyRedeemReward(CGlobalUserInfo::instance->user(), result);
    if (_awardPanel) {
        _awardPanel->showAward(AwardPanel::kRewards, levelledUp ? 1 : 0);
        for (const CollectionModel::Reward& reward : CollectionModel::awardItems(result))
            _awardPanel->addAwardItem(reward.itemId, int32_t(reward.amount), 0);
        _awardPanel->show(true);
    }
    return true;
}

bool CollectionPanel::onRedeemFailure(const uint8_t* data, uint16_t size)
{
    std::u16string text;
    if (!CollectionModel::readRedeemFailure(data, size, text)) return false;
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
    return true;
}

// ---- feedback ----

void CollectionPanel::playSound(uint16_t index)
{
    // A soundEffect set by a test replaces the sound player entirely.
    if (soundEffect) {
        soundEffect(index);
    } else {
        playSoundEffect(index);
    }
}

void CollectionPanel::toast(const std::u16string& text)
{
    showToastOnPanel(text, kToastSeconds);
}

void CollectionPanel::close()
{
    // Inside the plaza the requester switches away from this panel; without a requester the panel
    // only hides itself.
    if (IPlazaRequester* plaza = getRequester()) {
        plaza->switchPanel(PlazaPanelId::None);
    } else {
        show(false);
    }
}
