#pragma once
// The swap behind a setter that replaces one of a widget's parts.

namespace cocos2d {
class Node;
}

// Puts `part` under `parent` at `z` in the place of the node `slot` holds:
// the part leaves any parent it had, `fit(part, old)` sets it up (the old
// part, or null, still alive), and the old part leaves once the new one is
// in. Null `part` empties the slot. False, doing nothing, when the slot
// holds `part` already.
template <typename Part, typename Fit>
bool swapChild(cocos2d::Node* parent, Part*& slot, Part* part, int z, Fit&& fit)
{
    if (part == slot) return false;
    if (part) {
        part->retain();
        part->removeFromParent();
    }
    Part* old = slot;
    slot = part;
    if (part) {
        fit(part, old);
        parent->addChild(part, z);
        part->release();
    }
    if (old) old->removeFromParent();
    return true;
}
