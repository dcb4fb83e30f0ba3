/*
 * Keeps one table's betting state: the stage, both stages' totals and odds, the own stakes, the
 * stake being built from chips and the silver still free for it. The host supplies silver,
 * identity, game mode, sending and toasts; the panel passes chip, clear, option and submit presses
 * in and reads optionText, controls, bars and statusText back. Free silver plus the pending stake
 * is kept equal to a snapshot of the host's silver, and submit and tick drop the pending stake
 * when the silver moved under it.
 */
#include "screens/table/BetBook.h"

#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"

namespace {

// Shown when a chip or a submit would take the stake past the table's cap.
const char16_t* const kBetCapToast = u"不能超过本局竞猜金额上限！";

// Only stages 0 and 1 take stakes, chips, clearing and submitting.
bool isOpenBetStage(uint8_t stage)
{
    return stage == kBetFirstStage || stage == kBetSecondStage;
}

} // namespace

BetBook::BetBook(IBetHost& host) : _host(host)
{
    // reset already asks the host for its silver, so the host must answer ownSilver while the book
    // is being built.
    reset();
}

void BetBook::reset()
{
    _viewedStage = 0;
    _snapshot = _host.ownSilver();
    _available = _snapshot;
    for (int s = 0; s < kStages; ++s) {
        _pending[s] = 0;
        _chosen[s] = kBetNoOption;
        for (int k = 0; k < kOptions; ++k) {
            _totals[s][k] = 0;
            // Every option starts at 300 hundredths, shown as 3.00, until a stake brings real
            // totals. The stage and _stageKnown are left as they are.
            _odds[s][k] = 300;
            _own[s][k] = 0;
        }
    }
}

void BetBook::clearStakes()
{
    // Only the totals go; pending stakes, own stakes and odds stay until reset.
    _betStage = kBetNoBetting;
    for (auto& stage : _totals)
        for (int64_t& total : stage) total = 0;
}

bool BetBook::setStage(uint8_t stage)
{
    if (stage > kBetNoBetting) return false;
    _stageKnown = true;
    _betStage = stage;
    // Stages 0 and 4 show stage 0; stages 1, 2 and 3 show stage 1.
    _viewedStage = stage == kBetFirstStage || stage == kBetNoBetting ? 0 : 1;
    return true;
}

std::u16string BetBook::statusText() const
{
    // _stageKnown tells a stage never set from stage 4 set by the server, which falls to the
    // generic text.
    if (!_stageKnown) return u"胜负竞猜未开启";
    switch (_betStage) {
    case kBetFirstStage: return u"游戏竞猜第一阶段进行中";
    case kBetSecondStage: return u"游戏竞猜第二阶段进行中";
    case kBetSecondClosed: return u"游戏竞猜第二阶段结束";
    case kBetFinished: return u"游戏竞猜结束";
    default: return u"游戏竞猜";
    }
}

bool BetBook::stageMasked(uint8_t stage) const
{
    // In stage 0 both stages are masked, in stage 1 only stage 1, and from stage 2 on neither.
    if (_betStage == kBetFirstStage) return true;
    return _betStage == kBetSecondStage && stage == 1;
}

// Example with stakes: sum 1000 and 400 on the option gives (600 * 95 + 40000) / 400 = 242, shown
// as 2.42, the remainder dropped.
int64_t BetBook::oddsHundredths(int64_t sum, int64_t optionTotal)
{
    // Whole hundredths in integers, so the shown odds never come out a
    // hundredth low the way a float floor does.
    if (optionTotal > 0) return ((sum - optionTotal) * 95 + 100 * optionTotal) / optionTotal;
    // With nothing on the option the payout of 95 % of the sum is rounded to the nearest
    // hundredth, halves away from zero: sum 1000 gives 100 + 950 = 1050, shown as 10.50.
    const int64_t scaled = sum * 95;
    return 100 + (scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100));
}

BetBook::StakeResult BetBook::addStake(const BetStake& stake)
{
    // Set to Ignored first, so a rejected stake is what the panel reads back from lastStake.
    _lastStake = StakeResult::Ignored;
    if (!isOpenBetStage(stake.stage) || stake.option > kBetDraw || stake.amount <= 0) return _lastStake;
    int64_t* totals = _totals[stake.stage];
    int64_t sum = 0;
    for (int k = 0; k < kOptions; ++k) {
        // The message carries the stage's full totals, so they replace the stored ones rather than
        // add to them, and all three odds are worked out again.
        totals[k] = stake.totals[k];
        sum += totals[k];
    }
    for (int k = 0; k < kOptions; ++k) _odds[stake.stage][k] = oddsHundredths(sum, totals[k]);

    const bool own = stake.userId != 0 ? stake.userId == _host.ownUserId() : stake.nickname == _host.ownNickname();
    _lastStake = own ? StakeResult::OwnAdded : StakeResult::Added;
    if (!own) return _lastStake;
    // The own amount overwrites that option's own stake and both pending stakes are dropped; the
    // free silver is left for tick to bring back in line with the host's silver.
    _snapshot = _host.ownSilver();
    _own[stake.stage][stake.option] = stake.amount;
    _pending[0] = 0;
    _pending[1] = 0;
    return _lastStake;
}

int64_t BetBook::cap() const
{
    switch (_host.gameMode()) {
    case kModeMatch:
    case kModeScoring: return 1000;
    case kModeFree:
    case kModeFourPlayer: return 100;
    default: return 0;
    }
}

std::u16string BetBook::capText() const
{
    const int64_t limit = cap();
    // No cap gives an empty text, which blanks the panel's cap label.
    return limit == 0 ? std::u16string() : u"本局注额上限为" + int64ToWideString(limit) + u"银两";
}

bool BetBook::isOverCap(int64_t amount) const
{
    const int64_t limit = cap();
    // The pending stake of the viewed stage counts too: with cap 100 and 100 pending, another 100
    // makes 200 and is over.
    return limit != 0 && amount + _pending[_viewedStage & 1] > limit;
}

BetBook::ChipResult BetBook::pressChip(int chip)
{
    // The open stage is checked, but the chip's value goes to the pending stake of the viewed
    // stage.
    if (chip < 0 || chip >= kChips || !isOpenBetStage(_betStage)) return ChipResult::Refused;
    const int64_t value = kChipValues[chip];
    // Too little free silver refuses without a toast; only the cap check shows one.
    if (_available < value) return ChipResult::Refused;
    if (isOverCap(value)) {
        _host.showToast(kBetCapToast);
        return ChipResult::OverCap;
    }
    _available -= value;
    _pending[_viewedStage & 1] += value;
    return ChipResult::Added;
}

bool BetBook::clear()
{
    if (!isOpenBetStage(_betStage)) return false;
    // Gives the viewed stage's pending stake back to the free silver.
    _available += _pending[_viewedStage & 1];
    _pending[_viewedStage & 1] = 0;
    return true;
}

void BetBook::chooseOption(uint8_t option)
{
    if (option <= kBetDraw && _viewedStage <= 1) _chosen[_viewedStage] = option;
}

void BetBook::viewStage(uint8_t stage)
{
    _viewedStage = stage & 1;
}

bool BetBook::hasOwnStake(uint8_t stage) const
{
    for (int64_t own : _own[stage & 1])
        if (own > 0) return true;
    return false;
}

BetBook::SubmitResult BetBook::submit()
{
    const uint8_t s = _betStage;
    // Checks run in order: nothing to send, silver moved, already staked, over cap. isOverCap(0)
    // weighs the pending stake alone against the cap.
    if (!isOpenBetStage(s) || _chosen[s] == kBetNoOption || _pending[s] == 0) return SubmitResult::Nothing;
    // Free plus pending must still match the snapshot: with a snapshot of 5000, 4000 free and 1000
    // pending the bet goes on; if tick or an own stake took a new snapshot in between, the pending
    // stake is dropped and the free silver set to the snapshot.
    if (_available + _pending[s] != _snapshot) {
        _pending[s] = 0;
        _available = _snapshot;
        return SubmitResult::SilverChanged;
    }
    if (hasOwnStake(s)) return SubmitResult::AlreadyStaked;
    if (isOverCap(0)) {
        _host.showToast(kBetCapToast);
        return SubmitResult::OverCap;
    }
    // Submit is enabled only while the open stage is the viewed one, so the
    // open stage is the one sent.
    const bool sent = _host.placeBet(_host.ownUserId(), s, _chosen[s], int32_t(_pending[s]));
    return sent ? SubmitResult::Sent : SubmitResult::Refused;
}

bool BetBook::tick()
{
    const int64_t silver = _host.ownSilver();
    _snapshot = silver;
    // While a stage is open the free silver plus that stage's pending stake must equal the silver,
    // else the pending stake is dropped; outside an open stage only the free silver is compared
    // and both pending stakes are dropped.
    if (isOpenBetStage(_betStage)) {
        if (silver == _pending[_betStage] + _available) return false;
        _pending[_betStage] = 0;
        _available = silver;
        return true;
    }
    if (silver == _available) return false;
    _available = silver;
    _pending[0] = 0;
    _pending[1] = 0;
    return true;
}

std::u16string BetBook::oddsText(int64_t hundredths)
{
    const bool negative = hundredths < 0;
    const int64_t magnitude = negative ? -hundredths : hundredths;
    const int64_t cents = magnitude % 100;
    std::u16string text = negative ? u"-" : u"";
    // Always two decimals: 1050 gives "10.50", 205 gives "2.05", -7 gives "-0.07".
    text += int64ToWideString(magnitude / 100) + u"." + (cents < 10 ? u"0" : u"") + int64ToWideString(cents);
    return text;
}

BetBook::OptionText BetBook::optionText(uint8_t option) const
{
    const uint8_t v = _viewedStage & 1;
    const uint8_t k = option % kOptions;
    OptionText text;
    // A stage below the betting one is settled and shown in full; the open or a later stage shows
    // "0" with no odds for an option with nothing on it, else "***". The own stake is always
    // shown.
    if (v < _betStage) {
        text.total = int64ToWideString(_totals[v][k]);
        text.odds = oddsText(_odds[v][k]);
    } else if (_totals[v][k] <= 0) {
        text.total = u"0";
    } else {
        text.total = u"***";
        text.odds = u"***";
    }
    text.own = int64ToWideString(_own[v][k]);
    return text;
}

BetBook::Controls BetBook::controls() const
{
    Controls c;
    // All controls stay off unless the viewed stage is the open one.
    if (_betStage != _viewedStage || !isOpenBetStage(_betStage)) return c;
    const uint8_t s = _betStage;
    c.clear = true;
    c.options = true;
    c.selected = _chosen[s];
    // Submit needs at least 100 pending and a chosen option; a chip is on while the free silver
    // covers it. Once the own stake for the stage is in, submit and options go off, but chips and
    // clear stay on.
    c.submit = _pending[s] >= kMinimumStake && _chosen[s] != kBetNoOption;
    for (int i = 0; i < kChips; ++i) c.chips[i] = _available >= kChipValues[i];
    if (hasOwnStake(s)) {
        c.submit = false;
        c.options = false;
    }
    return c;
}

BetBook::Bars BetBook::barsFor(int64_t t0, int64_t t1, int64_t t2)
{
    const int64_t sum = t0 + t1 + t2;
    // Shares of option 0 and option 2 of the sum; with no stakes each is a third.
    const float c = sum == 0 ? 1.0f / 3 : float(double(t0) / double(sum));
    const float d = sum == 0 ? 1.0f / 3 : float(double(t2) / double(sum));
    Bars bars;
    bars.win = 6 + 480 * c;
    bars.draw = 480 * d;
    // The three widths always add to 492: with no stakes win 166, draw 160 and lose 166.
    bars.lose = 492 - bars.win - bars.draw;
    return bars;
}

BetBook::Bars BetBook::bars() const
{
    // Bars follow the viewed stage, not the open one.
    const int64_t* t = _totals[_viewedStage & 1];
    return barsFor(t[0], t[1], t[2]);
}
