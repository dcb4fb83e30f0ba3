/*
 * Finds controls that a press cannot reach where they are drawn, and tells what keeps a press from
 * a given node. collect walks the tree for shown, enabled buttons, check boxes and menu items.
 * coveredControls drops those not drawn, off the window or clipped away, then probes each survivor
 * with reached. The probe is a touch that begins and is cancelled at once, after which the
 * dispatcher's first claimant is compared with the control. pressKeptFrom makes the same probe at
 * one point and also accepts an ancestor or descendant of the target as its claimant.
 */
#include "tests/support/TouchCover.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "tests/support/ScreenAssertions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

using namespace cocos2d;

namespace qptest {

namespace {

// Apart from the harness's own touches.
constexpr int kProbeTouch = 7301;

std::string kindOf(const Node* node)
{
    // typeid of the dereferenced node gives its dynamic type; when demangling fails the mangled
    // name is kept instead.
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string kind = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return kind;
}

} // namespace

std::string describeNode(const Node* node)
{
    // A null claimant stands for a listener not bound to any node, as pressKeptFrom also treats
    // it.
    if (!node) return "a listener of fixed priority";
    std::string name = kindOf(node);
    if (!node->getName().empty()) name += " \"" + node->getName() + "\"";
    // Tag -1 counts as no tag and is left out of the description.
    if (node->getTag() != -1) name += " tag " + std::to_string(node->getTag());
    if (auto* button = dynamic_cast<const ui::Button*>(node))
        if (!button->getTitleText().empty()) name += " [" + button->getTitleText() + "]";
    const Node* parent = node->getParent();
    if (parent) name += " in " + kindOf(parent);
    return name;
}

namespace {

bool drawnAtAll(const Node* node)
{
    // A node at zero displayed opacity or with no area draws nothing, so a press at its centre
    // would prove nothing.
    if (!isShown(node) || node->getDisplayedOpacity() == 0) return false;
    const Size size = node->getContentSize();
    return size.width > 0 && size.height > 0;
}

bool onWindow(const Vec2& point)
{
    const Size win = Director::getInstance()->getWinSize();
    // Half-open test: a centre at exactly the window's width or height counts as off the window.
    return point.x >= 0 && point.y >= 0 && point.x < win.width && point.y < win.height;
}

bool ancestorsEnabled(const Node* node)
{
    // Starts at the parent because collect checks the control's own enabled state itself; any
    // disabled widget above makes the control unpressable.
    for (const Node* parent = node->getParent(); parent; parent = parent->getParent())
        if (auto* widget = dynamic_cast<const ui::Widget*>(parent))
            if (!widget->isEnabled()) return false;
    return true;
}

void collect(Node* node, std::vector<Node*>& controls)
{
    // An invisible node hides its whole subtree, so none of its children are collected.
    if (!node->isVisible()) return;
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        const bool control = dynamic_cast<ui::Button*>(widget) || dynamic_cast<ui::CheckBox*>(widget);
        // Among widgets only buttons and check boxes are taken as controls, but the children of
        // every visible node are still searched.
        if (control && widget->isEnabled() && widget->isTouchEnabled() && ancestorsEnabled(widget))
            controls.push_back(node);
    } else if (auto* item = dynamic_cast<MenuItem*>(node)) {
        // A menu item counts only under an enabled Menu, because the menu, not the item, claims
        // its touches.
        auto* menu = dynamic_cast<Menu*>(item->getParent());
        if (menu && menu->isEnabled() && item->isEnabled()) controls.push_back(node);
    }
    for (Node* child : node->getChildren()) collect(child, controls);
}

// The press at the control's centre: who takes it first.
bool reached(Node* control, const Vec2& centre, std::string& takenBy)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The claimants and the item's selection are read between began and cancelled, since
    // cancelling releases the claim and unselects the item. Cancelling rather than ending means
    // nothing is activated.
    dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, kProbeTouch, centre);
    const std::vector<Node*> claimants = dispatcher->getTouchClaimants(kProbeTouch);
    auto* item = dynamic_cast<MenuItem*>(control);
    const bool selected = item && item->isSelected();
    dispatcher->dispatchTouch(EventTouch::EventCode::CANCELLED, kProbeTouch, centre);
    if (claimants.empty()) {
        takenBy = "nothing";
        return false;
    }
    Node* first = claimants.front();
    takenBy = describeNode(first);
    // The menu is what claims a menu item's press, so the item passes only when its own menu came
    // first and selected this item rather than a neighbour.
    if (item) return first == item->getParent() && selected;
    return first == control;
}

} // namespace

std::string pressKeptFrom(Node* target, const Vec2& design)
{
    if (!target) return "no node: the target is null";
    const Node* root = target;
    while (root->getParent()) root = root->getParent();
    // A target that is not under the running scene cannot receive any press.
    if (root != Director::getInstance()->getRunningScene())
        return describeNode(target) + " is not in the running scene";
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, kProbeTouch, design);
    const std::vector<Node*> claimants = dispatcher->getTouchClaimants(kProbeTouch);
    dispatcher->dispatchTouch(EventTouch::EventCode::CANCELLED, kProbeTouch, design);
    // When nothing claims the press, the target is not counted as kept from it, as with a disabled
    // button.
    if (claimants.empty()) return {};
    Node* first = claimants.front();
    if (!first) return "a listener of fixed priority";
    // A first claimant that is the target or one of its ancestors, such as its menu or list,
    // counts as reaching it.
    for (const Node* node = target; node; node = node->getParent())
        if (node == first) return {};
    // A first claimant inside the target, such as a button's child, counts as reaching it too.
    for (const Node* node = first; node; node = node->getParent())
        if (node == target) return {};
    return describeNode(first);
}

std::string describe(const CoveredControl& covered)
{
    return covered.control + " at (" + std::to_string(int(covered.centre.x)) + ", " +
        std::to_string(int(covered.centre.y)) + ") is covered: a press there goes to " + covered.takenBy;
}

std::vector<CoveredControl> coveredControls(const EngineHarness& engine, Node* root, int* judged)
{
    if (!root) root = Director::getInstance()->getRunningScene();
    std::vector<CoveredControl> covered;
    if (judged) *judged = 0;
    if (!root) return covered;
    redraw(engine); // the positions of this frame
    std::vector<Node*> controls;
    collect(root, controls);
    for (Node* control : controls) {
        if (!drawnAtAll(control)) continue;
        const Size size = control->getContentSize();
        const Vec2 centre = control->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        if (!onWindow(centre)) continue;
        if (auto* widget = dynamic_cast<ui::Widget*>(control))
            if (!widget->isClippingParentContainsPoint(centre)) continue;
        // Counts only the controls actually probed, not every one collected.
        if (judged) ++*judged;
        std::string takenBy;
        if (!reached(control, centre, takenBy)) covered.push_back({describeNode(control), centre, takenBy});
    }
    return covered;
}

::testing::AssertionResult noControlCovered(const EngineHarness& engine, Node* root)
{
    int judged = 0;
    const std::vector<CoveredControl> covered = coveredControls(engine, root, &judged);
    // Judging nothing fails, so a screen whose controls were all skipped cannot pass by default.
    if (judged == 0) return ::testing::AssertionFailure() << "no control shown to judge";
    if (covered.empty()) return ::testing::AssertionSuccess() << judged << " controls reached";
    auto failure = ::testing::AssertionFailure();
    for (const CoveredControl& one : covered) failure << describe(one) << "\n";
    return failure;
}

} // namespace qptest
