/*
 * Implements reference counting and the autorelease pool. An object starts with a count of 1,
 * release deletes it when the count reaches zero, and autorelease defers one release until
 * PoolManager::drain. The pool's vector lives in a function-local static that the single
 * PoolManager instance reaches through impl().
 */
#include "engine/base/Ref.h"

#include <cassert>
#include <vector>

namespace cocos2d {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain of a released object");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release of a released object");
    if (--_referenceCount == 0) {
        // delete this must be the last step; nothing may touch members after it.
        delete this;
    }
}

Ref* Ref::autorelease()
{
    // Each call queues one more release, so autoreleasing twice means two releases on drain.
    PoolManager::getInstance()->addObject(this);
    return this;
}

struct PoolManager::Impl {
    std::vector<Ref*> objects;
};

PoolManager::Impl* PoolManager::impl()
{
    static Impl instance;
    return &instance;
}

PoolManager* PoolManager::getInstance()
{
    static PoolManager manager;
    return &manager;
}

void PoolManager::addObject(Ref* object)
{
    impl()->objects.push_back(object);
}

void PoolManager::drain()
{
    auto& objects = impl()->objects;
    // Releasing may autorelease more objects; keep going until the pool is empty.
    while (!objects.empty()) {
        std::vector<Ref*> batch;
        // Swapping leaves the live list empty, so objects autoreleased by these releases land in a
        // fresh list that the next turn of the loop handles.
        batch.swap(objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool PoolManager::contains(const Ref* object) const
{
    // Linear scan; the const_cast is there only because impl() is non-const.
    for (Ref* o : const_cast<PoolManager*>(this)->impl()->objects) {
        if (o == object) return true;
    }
    return false;
}

size_t PoolManager::size() const
{
    return const_cast<PoolManager*>(this)->impl()->objects.size();
}

} // namespace cocos2d
