#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Object.h"

namespace engine {

class RefBase;

/// While alive, records every handle copied on this thread so that a subtree copy can
/// re-point the handles of the copy at the copy's own objects. Used by instantiate().
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    /// Declares that `copy` is the copy of `original`.
    void map(const Object* original, Object* copy) { map_[original] = copy; }
    /// Re-points every recorded handle whose target was copied.
    void remapAll();

    static void track(RefBase* ref);
    static void untrack(RefBase* ref);

private:
    std::unordered_map<const Object*, Object*> map_;
    std::unordered_set<RefBase*> refs_;
    CloneContext* previous_;
};

/// Untyped part of a weak handle.
class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o) : obj_(o.obj_), token_(o.token_) { CloneContext::track(this); }
    // Safe on itself: the token's own assignment is, and tracking a handle twice is tracking it once.
    RefBase& operator=(const RefBase& o) { // NOLINT(bugprone-unhandled-self-assignment)
        obj_ = o.obj_;
        token_ = o.token_;
        CloneContext::track(this);
        return *this;
    }
    ~RefBase() { CloneContext::untrack(this); }

    /// The target, or null once it has been destroyed.
    Object* object() const { return token_.alive() ? obj_ : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    void reset() {
        obj_ = nullptr;
        token_.reset();
    }

protected:
    explicit RefBase(Object* o) : obj_(o), token_(o ? o->lifeToken() : LifeRef()) {}
    void retarget(Object* o) {
        obj_ = o;
        token_ = o ? o->lifeToken() : LifeRef();
    }

private:
    friend class CloneContext;
    Object* obj_ = nullptr;
    LifeRef token_;
};

/// Weak handle to a GameObject or a component: reads as empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    Ref& operator=(T* target) {
        retarget(target);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(static_cast<T*>(o.get())) {
        CloneContext::track(this);
    }

    /// The target, or null once destroyed.
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const {
        T* t = get();
        assert(t && "dereferencing an empty Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

} // namespace engine
