#pragma once
// What the rule options panel does with its private copy of a rule block,
// apart from its widgets: loading, the seat and room checks of every redraw,
// the controls' titles and states, the menus by room kind, the help pages
// and the choices of the menus, number entries, check boxes and name box.
// The panel draws what `controls()` says.

#include "common/TableRuleBlock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The table and the room as the panel sees them.
class IRuleOptionHost {
public:
    virtual ~IRuleOptionHost() = default;
    // A user sits in the chair (0 to 3).
    virtual bool chairOccupied(int chair) const = 0;
    // The own chair; 0xFFFF when not seated.
    virtual uint16_t myChairId() const = 0;
    // Deferred choices apply only while this holds for the table they were
    // made for: the room screen shows and the player sits at that table.
    virtual bool mayApplyChoice(uint16_t tableId) const = 0;
    // A refusal: a "消息" box with one OK button, closing after 30 seconds.
    virtual void showRefusal(const std::u16string& text) = 0;
    // The word filter: each filtered word becomes as many '*'.
    virtual void maskWords(std::u16string& text) const = 0;
};

// One control's look after a redraw.
struct RuleOptionControls {
    std::u16string modeTitle = u"模式";
    std::u16string ruleTitle = u"规则";
    std::u16string openingTitle = u"猜先开局";
    std::u16string mainTitle, secondsTitle, byoyomiTitle, movesTitle;
    std::u16string name; // shown only when not empty
    bool ruleEnabled = true, openingEnabled = true, mainEnabled = true;
    bool secondsEnabled = true, byoyomiEnabled = true, movesEnabled = true;
    bool nameEnabled = true, optionsEnabled = true;
    // The selected time-kind box: 2 increment, 1 byo-yomi, 0 main only, -1 none.
    int timeBox = 2;
    // Option boxes of the bits 0x01, 0x10, 0x04, 0x08.
    bool optionSelected[4] = {};
};

class RuleOptionModel {
public:
    static constexpr uint16_t kDefaultRoomKind = 5;
    static constexpr uint32_t kOptionBits[4] = {kOptionNoAssistance, kOptionUndoLimit3, kOptionNoSpectatorChat,
                                                kOptionNoSpectatorBets};
    enum class Menu : uint8_t { Opening, Mode, Rule };
    enum class Number : uint8_t { MainMinutes, SecondsPerMove, ByoyomiMinutes, MovesPerPeriod };
    using MenuItems = std::vector<std::pair<std::u16string, int>>;
    struct NumberEntry {
        std::u16string prompt;
        uint32_t min, max, start;
    };

    explicit RuleOptionModel(IRuleOptionHost& host) : _host(host) {}

    void setRoomKind(uint16_t kind) { _roomKind = kind; }
    uint16_t roomKind() const { return _roomKind; }
    bool userMatchRoom() const { return _userMatchRoom; }
    // Loads a copy of the block (rule 0 becomes 1); redraws once built.
    void setRuleBlock(const TableRuleBlock& block, bool userMatchRoom);
    // The panel was built: a four-player room starts in four-player mode.
    void onBuilt();
    bool isBuilt() const { return _built; }

    // The seat and room checks; false when one refused.
    bool checkModeChange();
    // Checks, then brings every control up to date with the block.
    void refresh();

    MenuItems menuItems(Menu menu) const;
    NumberEntry numberEntry(Number number) const;
    // The help page of the rule (0: none).
    static int helpPage(uint8_t rule);

    // Deferred choices carry the table id read when their button was pressed.
    void chooseMenuItem(uint16_t tableId, Menu menu, int tag);
    void chooseNumber(uint16_t tableId, Number number, int result, uint32_t value);
    // Check boxes act at once and redraw only their own controls.
    void clickTimeKind(uint8_t kind);
    void clickOption(int index, bool selected);
    // The name box's text: at most 39 units, never half a surrogate pair.
    void setName(const std::u16string& name);

    const TableRuleBlock& block() const { return _block; }
    const RuleOptionControls& controls() const { return _controls; }

private:
    void applyTimeKindControls();
    uint16_t ownChair() const { return _host.myChairId(); }

    IRuleOptionHost& _host;
    uint16_t _roomKind = kDefaultRoomKind;
    bool _userMatchRoom = false;
    bool _built = false;
    TableRuleBlock _block = ruleSettingsDefaultBlock();
    RuleOptionControls _controls;
};
