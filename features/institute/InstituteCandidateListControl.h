#pragma once
// The candidates of a sect election, one 800 x 64 row each: rank, avatar in
// its frame, dan, nickname, society, a bar of the votes against the leader,
// the vote count and, while the player may vote, a vote button. The largest
// vote count and whether rows get a vote button belong to the list.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/institute/ICandidateListController.h"
#include "features/institute/InstituteRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class InstituteCandidateListControl : public ItemListControl<tagInstituteCandidateItem> {
public:
    static constexpr float kRowWidth = 800;
    static constexpr float kRowHeight = 64;

    CREATE_FUNC(InstituteCandidateListControl)

    void setController(ICandidateListController* controller) { _controller = controller; }

    void addItem(const tagInstituteCandidateItem& item);
    // Every row gone, the counter at 0 and the largest vote count back to 1.
    void clear();

    // Bars are drawn against this; at least 1.
    void setMaxCandidateVotes(uint32_t votes) { _maxCandidateVotes = votes == 0 ? 1 : votes; }
    uint32_t getMaxCandidateVotes() const { return _maxCandidateVotes; }
    // Rows built from now on carry a vote button, or not.
    void setVoteButtonsEnabled(bool enabled) { _voteButtonsEnabled = enabled; }

    void onRowButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

private:
    ICandidateListController* _controller = nullptr;
    uint32_t _maxCandidateVotes = 1;
    bool _voteButtonsEnabled = false;
};
