#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

/// Copies of a UI template kept for reuse. An idle copy is hidden (switched off) under the
/// pool's container; taking one switches it on. The pool holds handles only: the copies
/// belong to the scene tree and go with it. Main thread only.
class ObjectPool {
public:
    ObjectPool() = default;
    /// Makes `initialCount` copies of `original` at once, each put back hidden under `container`.
    ObjectPool(GameObject& original, int initialCount, Transform* container);

    /// The first idle copy in creation order, or a new copy when all are busy; it is switched
    /// on and marked busy. Null when the template is gone.
    GameObject* take();
    /// As take(), then the copy is given `parent`, keeping its local placement.
    GameObject* take(Transform* parent);
    /// Puts a busy copy back: under the container, switched off, idle. Giving back an idle
    /// copy changes nothing; an object the pool did not make is left alone (with a warning).
    void giveBack(GameObject* copy);

    /// Copies made so far (destroyed ones excluded).
    int size() const;
    /// Copies waiting hidden, and copies taken.
    int idleCount() const;
    int busyCount() const { return size() - idleCount(); }
    /// True when the pool made this object (and it still exists).
    bool owns(const GameObject* obj) const;

private:
    struct Entry {
        Ref<GameObject> object;
        bool busy = false;
    };
    GameObject* makeCopy();

    Ref<GameObject> original_;
    Ref<GameObject> container_;
    std::vector<Entry> entries_;
};

} // namespace engine
