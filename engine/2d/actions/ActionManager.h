#pragma once
// Steps the running actions of every node once per frame (scheduled by the
// director before node updates). The manager holds a reference on each target
// while it has actions, so a node cannot vanish in the middle of its own step.

#include "engine/base/Ref.h"

#include <memory>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once (initial values taken now).
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr; // retained while the element lives
        std::vector<Action*> actions; // retained; null = removed, waiting for compaction
        bool paused = false;
        bool dead = false;
    };

    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index);
    void compact();
    void compactIfIdle();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Ref*> _graveyard; // released after the frame's step
    int _updateDepth = 0;
    bool _needsCompaction = false;
};

} // namespace cocos2d
