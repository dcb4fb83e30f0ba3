#pragma once
// The proposals of one move of a collective game, a 600 x 520 popup around
// its own origin: the top five with their shares, the rest as "其他", and
// the player's own proposal. A touch outside it hides it and goes on to
// what lies beneath.

#include "engine/base/Ref.h"
#include "features/institute/InstituteRecords.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>

namespace cocos2d {
class Label;
} // namespace cocos2d
class VariationListControl;

class VariationDetailPanel : public DelayInitLayer {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 520;

    CREATE_FUNC(VariationDetailPanel)

    // Every show(true) empties the list and the own proposal.
    void show(bool visible) override;
    // Shows the popup with the summary's rows.
    void showVariations(const tagVariationSummary& summary);
    // Once built and for a point on the board: "我的建议" and the point.
    void showMyProposal(uint8_t x, uint8_t y);

    // A chosen row with a board point; the owner rings it on its board.
    std::function<void(uint8_t x, uint8_t y)> pointChosen;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);

    VariationListControl* getList() const { return _list; }
    cocos2d::Label* getTitleLabel() const { return _title; }
    cocos2d::Label* getMyProposalCaption() const { return _myCaption; }
    cocos2d::Label* getMyProposalLabel() const { return _myProposal; }

protected:
    void initUI() override;

private:
    void onListEvent(int event);

    cocos2d::Label* _title = nullptr;
    cocos2d::Label* _myCaption = nullptr;
    cocos2d::Label* _myProposal = nullptr;
    VariationListControl* _list = nullptr;
};
