#pragma once
// The guide's tutorial without widgets: the numbered positions
// "level_0_<i>.cm" (plain record containers), the page label, the page
// buttons' bounds, and the state that ends the tutorial for good. While the
// user default "GuideDone" is false the tutorial is pending: leaving the
// guide or opening the rules or the lectures asks first.

#include "game/records/CmRecordFile.h"

#include <functional>
#include <optional>
#include <string>

class GuideTutorial {
public:
    static constexpr const char* kGuideDoneKey = "GuideDone";

    enum class Action { Close, BasicTab, RulesTab, AdvancedTab, TouchOutside };
    enum class Answer { Proceed, AskSkip };

    static std::string levelFile(int index);
    // The consecutive positions from 0 that exist.
    static int countLevels(const std::function<bool(const std::string&)>& exists);
    // A position's records and texts; nullopt when its file is missing or
    // holds a record off the board (the guide then shows an empty position).
    static std::optional<CmRecordFile> loadLevel(int index);

    // Reads "GuideDone" again; the tutorial is pending while it is false.
    bool refreshPending();
    bool pending() const { return _pending; }
    // The skip question for the actions that leave the tutorial while it is pending.
    Answer answerFor(Action action);
    // "Yes" to the skip question, the skip button and the last position end it for good.
    void markDone();

    void setLevelCount(int count) { _levelCount = count; }
    int levelCount() const { return _levelCount; }
    int index() const { return _index; }
    void restart() { _index = 0; }
    // "3 / 12"; empty without positions.
    std::string pageLabel() const;
    // False, and the index kept, at either end.
    bool previous();
    bool next();
    // Whether the shown position is the last one.
    bool atLast() const { return _levelCount > 0 && _index >= _levelCount - 1; }

private:
    bool _pending = false;
    int _levelCount = 0;
    int _index = 0;
};
