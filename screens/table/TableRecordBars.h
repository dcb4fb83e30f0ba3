#pragma once
// The table window's two bars under the chat: the record bar (browse the
// shown game, move numbers, trying moves) and, while a lecture's placer
// comments, the commentary bar (clear, step back, the placement modes, move
// numbers). Only one is visible. The bars' buttons act on touch end and play
// the button sound first.

#include <array>
#include <functional>

namespace cocos2d {
class Node;
class Ref;
namespace ui {
class Button;
class CheckBox;
} // namespace ui
} // namespace cocos2d
class ITableBoardView;
class ITableDialogs;
class TableLayer;

class TableRecordBars {
public:
    // `onButton`: the window's click handler, which hands these bars' buttons
    // back to onBarButton.
    TableRecordBars(TableLayer& table, ITableBoardView& board, ITableDialogs& dialogs,
                    std::function<void(cocos2d::Ref*)> onButton);

    // Made with the screen, on the window at z 2.
    void buildBars();
    // Every tick: the commentary bar while a lecture's placer comments, the
    // record bar otherwise.
    void showCommentaryBar(bool commentary);
    // A button of these bars; false for any other sender.
    bool onBarButton(cocos2d::Ref* sender);

    // "view_stone_number.png" in either bar.
    void toggleStoneNumbers();
    // The commentary bar: placement box 0..3, "view_first.png" and
    // "view_previous.png".
    void onPlacementModeChanged(int box);
    void clearCommentary();
    void stepCommentaryBack();
    cocos2d::ui::CheckBox* placementBox(int box) const { return _modeBoxes[size_t(box) & 3]; }
    // "view_analyse.png" / "view_view.png": an onlooker tries moves on the
    // board; the button is swapped in place.
    void toggleTrialPlay();
    bool inTrialPlay() const { return _trialPlay; }
    // The record bar: first, previous-fast, previous, next, next-fast, last.
    cocos2d::ui::Button* recordButton(int i) const { return _recordButtons[size_t(i) % 6]; }
    cocos2d::Node* recordBar() const { return _recordBar; }
    cocos2d::Node* commentaryBar() const { return _commentaryBar; }
    cocos2d::ui::Button* analyseButton() const { return _analyseButton; }

private:
    void viewRecordFirst();
    void viewRecordBackFive();
    void viewRecordBack();
    void viewRecordForward();
    void viewRecordForwardFive();
    void viewRecordLast();

    TableLayer& _table;
    ITableBoardView& _board;
    ITableDialogs& _dialogs;
    std::function<void(cocos2d::Ref*)> _onButton;
    cocos2d::Node* _recordBar = nullptr;
    cocos2d::Node* _commentaryBar = nullptr;
    cocos2d::ui::Button* _analyseButton = nullptr;
    std::array<cocos2d::ui::CheckBox*, 4> _modeBoxes{};
    std::array<cocos2d::ui::Button*, 2> _stoneNumberButtons{};
    std::array<cocos2d::ui::Button*, 2> _commentaryButtons{};
    std::array<cocos2d::ui::Button*, 6> _recordButtons{};
    bool _trialPlay = false;
};
