/*
 * Keeps one element per node that has actions, holding a reference on the node and on each action.
 * Removal never erases anything at once: it nulls the slot and parks the action in a graveyard.
 * compact() later drops the null slots, deletes elements left empty, and releases their actions
 * and targets. _updateDepth counts the update() and compact() passes in progress, so compaction
 * waits until no pass is running. That way, a removal made inside an action's step cannot disturb
 * the loops walking these vectors.
 */
#include "engine/2d/actions/ActionManager.h"

#include "engine/2d/Node.h"
#include "engine/2d/actions/Action.h"

#include <algorithm>

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // compact() is called directly rather than through compactIfIdle(), so the releases happen
    // here even while _updateDepth is nonzero.
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// A new element takes the paused flag given here, while an existing element keeps its own. Adding
// an action already on the target does nothing, and it keeps running from its first start.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        // Released in compact() once the element has no actions left.
        target->retain();
        element = fresh.get();
        _byTarget[target] = element;
        _elements.push_back(std::move(fresh));
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) return;
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, size_t index)
{
    Action* action = element.actions[index];
    // A slot already nulled is skipped, so removing it twice never parks the action twice.
    if (!action) return;
    element.actions[index] = nullptr;
    _needsCompaction = true;
    // The action may be in the middle of its own step: release it later.
    _graveyard.push_back(action);
}

void ActionManager::compactIfIdle()
{
    // Inside update() this only leaves the work marked, and the outermost pass compacts when it
    // ends.
    if (_updateDepth == 0) compact();
}

void ActionManager::removeAllActions()
{
    for (auto& element : _elements) {
        for (size_t i = 0; i < element->actions.size(); ++i) removeAt(*element, i);
    }
    compactIfIdle();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) removeAt(*element, i);
    compactIfIdle();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    // The original target stays set after stop(), so the action is still found here once it has
    // ended.
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] == action) {
            removeAt(*element, i);
            compactIfIdle();
            return;
        }
    }
    compactIfIdle();
}

// Removes only the first action with the tag; removeAllActionsByTag removes every match.
void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeAt(*element, i);
            compactIfIdle();
            return;
        }
    }
    compactIfIdle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) removeAt(*element, i);
    }
    compactIfIdle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions) {
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Element* element = find(target);
    if (!element) return 0;
    // Counts live slots only, because nulled slots awaiting compaction are no longer running.
    return std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; });
}

ssize_t ActionManager::getNumberOfRunningActions() const
{
    ssize_t count = 0;
    for (auto& element : _elements) {
        count +=
            std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; });
    }
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    // Has no effect on a target without actions, and a later addAction creates the element with
    // the flag it is given.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    ++_updateDepth;
    // Elements appended during the loop (actions run from callbacks) start next frame.
    const size_t elementCount = _elements.size();
    for (size_t e = 0; e < elementCount; ++e) {
        Element& element = *_elements[e];
        if (element.paused) continue;
        // The bound is fixed here, so actions appended to this element during its pass first step
        // next frame.
        const size_t actionCount = element.actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* action = element.actions[i];
            if (!action) continue;
            action->step(dt);
            // The step may have removed the action (stopAllActions, cleanup).
            if (element.actions[i] == action && action->isDone()) {
                // Stopped while the manager still holds its reference, then parked for release.
                action->stop();
                removeAt(element, i);
            }
            // Pausing from inside a step halts this element at once, and its remaining actions
            // keep their progress.
            if (element.paused) break;
        }
    }
    --_updateDepth;
    // Only the outermost pass compacts, after every loop over the vectors has finished.
    if (_updateDepth == 0) compact();
}

void ActionManager::compact()
{
    // Nothing was removed and nothing waits for release, so there is nothing to do.
    if (!_needsCompaction && _graveyard.empty()) return;
    _needsCompaction = false;
    std::vector<Node*> releasedTargets;
    for (auto& element : _elements) {
        auto& actions = element->actions;
        // Example: slots {A, null, B, null} become {A, B}.
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty()) {
            element->dead = true;
            // The map entry goes now, so a call made during the releases below finds no element
            // and starts a fresh one.
            _byTarget.erase(element->target);
            releasedTargets.push_back(element->target);
        }
    }
    _elements.erase(
        std::remove_if(_elements.begin(), _elements.end(), [](const std::unique_ptr<Element>& e) { return e->dead; }),
        _elements.end());
    // Releases can delete nodes, whose destructors call back into the manager:
    // detach the lists first.
    std::vector<Ref*> graveyard;
    graveyard.swap(_graveyard);
    // The raised depth makes removals triggered by these releases wait, and the check at the end
    // runs one more compaction for them.
    ++_updateDepth;
    for (Ref* action : graveyard) action->release();
    for (Node* target : releasedTargets) target->release();
    --_updateDepth;
    if (_updateDepth == 0 && (_needsCompaction || !_graveyard.empty())) compact();
}

} // namespace cocos2d
