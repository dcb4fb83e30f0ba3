#pragma once
// The table's betting books, apart from any widget: the stage and what it
// masks, the totals and odds of both stages, the own stakes, the stake being
// built from chips under the table's cap, the one stake per stage, and the
// watch on the own silver. Silver is counted in 64 bits throughout. The
// table's betting model owns the one book and is its host; the panel
// (GameBetPanel) draws what it reports.

#include "screens/table/BetStake.h"

#include <cstdint>
#include <string>

// What the books need of the table and the player.
class IBetHost {
public:
    virtual ~IBetHost() = default;
    virtual int64_t ownSilver() const = 0;
    virtual uint32_t ownUserId() const = 0;
    virtual std::u16string ownNickname() const = 0;
    virtual uint8_t gameMode() const = 0;
    // The table's placeBet; true when sent.
    virtual bool placeBet(uint32_t userId, uint8_t stage, uint8_t option, int32_t amount) = 0;
    virtual void showToast(const std::u16string& text) = 0;
};

class BetBook;
class IClientUserItem;

// The table as the betting panel sees it: the books' needs, the four chairs,
// the chair that moves first and the table's one book.
class IBetPanelTable : public IBetHost {
public:
    virtual IClientUserItem* chairUser(int chair) const = 0;
    virtual uint16_t firstMoverChair() const = 0;
    virtual BetBook& book() = 0;
};

class BetBook {
public:
    static constexpr int kStages = 2;
    static constexpr int kOptions = 3;
    static constexpr int kChips = 5;
    static constexpr int64_t kChipValues[kChips] = {100, 1000, 10000, 100000, 1000000};
    static constexpr int64_t kMinimumStake = 100;

    explicit BetBook(IBetHost& host);

    // Books cleared, viewing stage 0, the silver looked at anew; the stage
    // stays (the table sets it next).
    void reset();
    // No game: no betting, no totals.
    void clearStakes();
    // A code above 4 changes nothing (false).
    bool setStage(uint8_t stage);

    enum class StakeResult : uint8_t { Ignored, Added, OwnAdded };
    // A stake the server reported: a stage other than 0 or 1, an option above
    // 2 or an amount of 0 or less is ignored. The own stake is known by the
    // bettor's id when the message carries one, else by nickname.
    StakeResult addStake(const BetStake& stake);
    // What the last stake came to (the panel flies the own one).
    StakeResult lastStake() const { return _lastStake; }
    // Odds in whole hundredths for an option with `optionTotal` of `sum`:
    // the 95 % payout of the other options' share, or, with nothing on the
    // option, what 100 silver on it would make.
    static int64_t oddsHundredths(int64_t sum, int64_t optionTotal);

    // The per-stage cap by game mode: 1000 in modes 3 and 5, 100 in 6 and 7,
    // none (0) otherwise.
    int64_t cap() const;
    std::u16string capText() const;
    bool isOverCap(int64_t amount) const;

    enum class ChipResult : uint8_t { Refused, OverCap, Added };
    ChipResult pressChip(int chip);
    bool clear();
    void chooseOption(uint8_t option);
    void viewStage(uint8_t stage);

    enum class SubmitResult : uint8_t { Nothing, SilverChanged, AlreadyStaked, OverCap, Refused, Sent };
    SubmitResult submit();
    // Every second; true when something shown changed.
    bool tick();

    // What the panel shows.
    struct OptionText {
        std::u16string total, odds, own;
    };
    OptionText optionText(uint8_t option) const;
    struct Controls {
        bool submit = false, clear = false, options = false;
        uint8_t selected = kBetNoOption;
        bool chips[kChips] = {};
    };
    Controls controls() const;
    // Widths of the win, draw and lose bars of the viewed stage.
    struct Bars {
        float win, draw, lose;
    };
    Bars bars() const;
    static Bars barsFor(int64_t t0, int64_t t1, int64_t t2);
    std::u16string statusText() const;
    // Whether the stake lists of a stage show "***".
    bool stageMasked(uint8_t stage) const;
    // The stage tab is enabled (the viewed one is not).
    bool tabEnabled(uint8_t stage) const { return stage != _viewedStage; }

    uint8_t betStage() const { return _betStage; }
    uint8_t viewedStage() const { return _viewedStage; }
    int64_t available() const { return _available; }
    int64_t pending(uint8_t stage) const { return _pending[stage & 1]; }
    int64_t total(uint8_t stage, uint8_t option) const { return _totals[stage & 1][option % kOptions]; }
    int64_t odds(uint8_t stage, uint8_t option) const { return _odds[stage & 1][option % kOptions]; }
    int64_t ownStake(uint8_t stage, uint8_t option) const { return _own[stage & 1][option % kOptions]; }
    uint8_t chosen(uint8_t stage) const { return _chosen[stage & 1]; }
    bool hasOwnStake(uint8_t stage) const;
    static std::u16string oddsText(int64_t hundredths);

private:
    IBetHost& _host;
    bool _stageKnown = false;
    int64_t _snapshot = 0;
    int64_t _available = 0;
    int64_t _pending[kStages] = {};
    uint8_t _chosen[kStages] = {kBetNoOption, kBetNoOption};
    int64_t _totals[kStages][kOptions] = {};
    int64_t _odds[kStages][kOptions] = {};
    int64_t _own[kStages][kOptions] = {};
    uint8_t _viewedStage = 0;
    uint8_t _betStage = kBetNoBetting;
    StakeResult _lastStake = StakeResult::Ignored;
};
