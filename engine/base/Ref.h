/*
 * Declares the reference-counted base class, the per-frame autorelease pool, and helpers for
 * two-phase creation. Ref starts at count 1 and cannot be copied; retain and release adjust the
 * count, and autorelease passes one release to PoolManager, which carries it out at drain.
 * createAutoreleased and CREATE_FUNC allocate with nothrow new and run an initialiser, then either
 * autorelease the object or delete it and return null. The CC_SAFE macros wrap retain, release and
 * delete in null checks and reset pointers where their names say so.
 */
#pragma once
// Reference-counted base of every engine object. Counts are exact: callers
// (frame caches, texture caches) make decisions on getReferenceCount().

#include <cstddef>
#include <new>

namespace cocos2d {

// The constructor is protected, so only subclasses create objects, and copying is deleted, so two
// objects never share one count.
class Ref {
public:
    // Asserts the count is still positive, so a retain after the final release fails in debug
    // builds.
    void retain();
    // Drops the count and deletes the object through the virtual destructor when the count goes
    // from 1 to 0; every pointer to it dangles afterward.
    void release();
    // Returns this so creation code can chain it; the object stays alive at least until the pool's
    // next drain.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Virtual so that release's delete this runs the subclass destructor.
    virtual ~Ref();

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    // A new object holds one reference for its creator; the create helpers hand that reference to
    // the pool.
    unsigned int _referenceCount = 1;
};

// Objects autoreleased during a frame are released when the frame ends.
class PoolManager {
public:
    // Returns a function-local static built on first use.
    static PoolManager* getInstance();
    void addObject(Ref* object);
    // Releases every object added since the last drain (objects added while
    // draining are released in the same call).
    void drain();
    // Linear search; true if the pointer is queued at least once.
    bool contains(const Ref* object) const;
    size_t size() const;

private:
    // Private, so the only instance is the one getInstance returns.
    PoolManager() = default;
    struct Impl;
    Impl* impl();
};

// Two-phase creation with a chosen initialiser: new, init(object),
// autorelease; null when the initialiser fails.
template <class T, class Init>
T* createAutoreleased(Init init)
{
    // T must be default-constructible; init receives the raw pointer and returns whether setup
    // worked.
    auto* object = new (std::nothrow) T();
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    // Deleting null does nothing, so both a failed allocation and a failed init end here with
    // null.
    delete object;
    return nullptr;
}

} // namespace cocos2d

// Wrapped in do/while(0) so each macro acts as a single statement, even in an unbraced if/else.
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->retain();                                                                                             \
        }                                                                                                              \
    } while (0)
#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
        }                                                                                                              \
    } while (0)
// p is set to null only when it was non-null; a null p simply stays null.
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// Deletes directly without touching any reference count, then nulls p.
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
// The array form pairs with new[]; using it on a single object or a Ref is undefined.
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)

// Two-phase creation: new, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)                                                                                          \
    static __TYPE__* create()                                                                                          \
    {                                                                                                                  \
        __TYPE__* pRet = new (std::nothrow) __TYPE__();                                                                \
        if (pRet && pRet->init()) {                                                                                    \
            pRet->autorelease();                                                                                       \
            return pRet;                                                                                               \
        }                                                                                                              \
        delete pRet;                                                                                                   \
        return nullptr;                                                                                                \
    }
